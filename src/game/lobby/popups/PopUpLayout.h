#pragma once
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The look shared by the settings and quit pop-ups: a dimming backdrop over the whole
// screen, a centred cream card with a ribbon title, rows and coloured buttons. Sizes are
// canvas units of the 1080x1920 layout.
namespace popup_layout {

struct Frame {
    engine::GameObject* root = nullptr; // inactive until the pop-up component is set up
    engine::Image* backdrop = nullptr;  // on the root
    engine::RectTransform* panel = nullptr;
};

// The root (stretched over `parent`), its backdrop, and the card with the title on top.
// The root stays inactive so the caller can configure the pop-up before it wakes.
Frame BuildFrame(const std::string& name, engine::Transform* parent, engine::Vector2 panelSize,
                 const std::string& title);

// A text in the game's dark brown, not a raycast target.
engine::Text* AddText(engine::GameObject* go, const std::string& text, int size,
                      engine::TextAnchor alignment);

// A sliced button centred on (x, y) from the panel's bottom centre, with a white bold label.
engine::Button* AddButton(engine::RectTransform* panel, const std::string& name,
                          const std::string& sprite, engine::Vector2 pos, engine::Vector2 size,
                          const std::string& label);

// One switch row: a plate (the button), an icon, a label and the on/off switch pictures.
struct ToggleRow {
    engine::Button* button = nullptr;
    engine::GameObject* onObject = nullptr;
    engine::GameObject* offObject = nullptr;
};
// `y` is the row's centre measured from the panel's top.
ToggleRow AddToggleRow(engine::RectTransform* panel, const std::string& name, float y,
                       const std::string& glyph, const std::string& label);

} // namespace popup_layout
