#pragma once
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The shared look of the notices: a full-screen dimming backdrop, a centred rounded panel
// with a message and buttons below it. Sizes are in canvas units of the 1080x1920 layout.
namespace notice_layout {

inline constexpr const char* kPanelSprite = "Panel";
inline constexpr const char* kButtonSprite = "Button_Yellow";
inline constexpr const char* kCloseSprite = "Glyph_Close";
inline constexpr const char* kCloseBackSprite = "Button_Red";

struct Parts {
    engine::GameObject* root = nullptr; // inactive until the pop-up component is set up
    engine::Image* backdrop = nullptr;  // on the root
    engine::RectTransform* panel = nullptr;
    engine::Text* content = nullptr;
};

// The root (named `name`, stretched over `parent`), its backdrop, the panel and the
// message text. The root is left inactive so the caller can add and configure the
// pop-up component before its creation hook runs.
Parts BuildFrame(const std::string& name, engine::Transform* parent, engine::Vector2 panelSize);

// A yellow button with a centred label at the bottom of the panel, offset by `x`.
engine::Button* AddButton(engine::RectTransform* panel, const std::string& name, float x,
                          const std::string& label, engine::Text** labelText = nullptr);

// A round close button at the panel's top-right corner.
engine::Button* AddCloseButton(engine::RectTransform* panel);

} // namespace notice_layout
