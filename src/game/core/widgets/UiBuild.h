#pragma once
// The widget kit: what scene builders and pop-up layouts (`<Class>Layout.cpp`) use to lay out
// interface objects in code. Sizes are canvas units of the 1080x1920 layout.
//
// One argument order throughout: the parent (or the object), the name, the size before the
// position, then the look: a sprite or a text with its font size, the colour, and last the
// slicing or the alignment. Colours default to white for pictures and to the game's dark
// brown for texts.
//
//   auto frame = ui_build::BuildPopUpFrame("Exit", popUps, {820, 560}, Translate::Text("종료"));
//   Transform* panel = frame.panel->transform();
//   ui_build::Picture(panel, "Icon", "Icon_Heart", {90, 90}, {0, 120});
//   ui_build::Label(panel, "Caption", Translate::Text("보상"), 46, {700, 70}, {0, 20});
//   engine::Button* quit = ui_build::AddButton(frame.panel, "QuitButton", "Button_Red",
//                                              {320, 130}, {180, 120}, Translate::Text("종료"));
//   auto* popUp = ui_build::AttachPopUp<UI_PopUp_Exit>(frame, "Exit");
//   ui_build::OnClick(quit, popUp, &UI_PopUp_Exit::ClickQuit);
//   frame.root->SetActive(true); // the pop-up wakes
//
// Pictures and labels made by `Picture` and `Label` let taps through to what lies under them;
// `AddImage` leaves the image a raycast target, as a button's plate needs.
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ui_build {

inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kTextColor{0.29f, 0.2f, 0.13f, 1}; // the game's dark brown

// ---- on an object ---------------------------------------------------------------------

// Gives `go` a rect of `size` at `pos` from a single anchor point.
inline engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchor,
                                    engine::Vector2 size, engine::Vector2 pos) {
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(pos);
    return rect;
}

inline engine::Image* AddImage(engine::GameObject* go, const std::string& sprite,
                               engine::Color color = kWhite, bool sliced = false) {
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    if (sliced)
        image->type = engine::Image::Type::Sliced;
    return image;
}

// A text that lets taps through to what lies under it.
inline engine::Text* AddText(engine::GameObject* go, const std::string& text, int size,
                             engine::Color color = kTextColor,
                             engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

inline engine::Text* Bold(engine::Text* text) {
    text->fontStyle = engine::Text::FontStyle::Bold;
    return text;
}

// ---- new children -----------------------------------------------------------------------

// A child of `parent` placed by `Place` (centred on `pos` unless another anchor is given).
inline engine::GameObject* Child(engine::Transform* parent, const std::string& name,
                                 engine::Vector2 size, engine::Vector2 pos,
                                 engine::Vector2 anchor = {0.5f, 0.5f}) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    Place(go, anchor, size, pos);
    return go;
}

// A centred picture that lets taps through.
inline engine::Image* Picture(engine::Transform* parent, const std::string& name,
                              const std::string& sprite, engine::Vector2 size, engine::Vector2 pos,
                              engine::Color color = kWhite, bool sliced = false) {
    engine::Image* image = AddImage(Child(parent, name, size, pos), sprite, color, sliced);
    image->raycastTarget = false;
    return image;
}

// A centred text in a box of `box`.
inline engine::Text* Label(engine::Transform* parent, const std::string& name,
                           const std::string& text, int size, engine::Vector2 box,
                           engine::Vector2 pos, engine::Color color = kTextColor,
                           engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    return AddText(Child(parent, name, box, pos), text, size, color, align);
}

// A sliced plate that is a button; its pictures and texts are the caller's.
inline engine::Button* PlateButton(engine::Transform* parent, const std::string& name,
                                   const std::string& plate, engine::Vector2 size,
                                   engine::Vector2 pos, engine::Vector2 anchor = {0.5f, 0.5f}) {
    engine::GameObject* go = Child(parent, name, size, pos, anchor);
    engine::Image* image = AddImage(go, plate, kWhite, true);
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    return button;
}

// A glyph button (close, skill, back) on a round plate.
inline engine::Button* IconButton(engine::Transform* parent, const std::string& name,
                                  const std::string& plate, const std::string& glyph,
                                  engine::Vector2 pos) {
    engine::Button* button = PlateButton(parent, name, plate, {120, 120}, pos);
    Picture(button->transform(), "Glyph", glyph, {70, 70}, {0, 4});
    return button;
}

// Runs `action` (a member function or a callable taking T&) on `target` at each click while
// the target lives; the button never keeps it alive.
template <class T, class Action> void OnClick(engine::Button* button, T* target, Action action) {
    engine::Ref<T> ref = target;
    button->onClick.AddListener([ref, action] {
        if (T* t = ref.get())
            std::invoke(action, *t);
    });
}

// ---- pop-up frames ---------------------------------------------------------------------

// A pop-up's root (stretched over the pop-up layer), its dimming backdrop and its panel.
struct Frame {
    engine::GameObject* root = nullptr; // inactive until the pop-up component is set up
    engine::Image* backdrop = nullptr;  // on the root
    engine::RectTransform* panel = nullptr;
};

// Adds the pop-up component (a `UI_PopUp`) to the frame's root with its id, the panel that
// scales and the backdrop that fades. The root is still inactive: the pop-up wakes when the
// caller activates it.
template <class PopUp> PopUp* AttachPopUp(const Frame& frame, const std::string& popUpId) {
    auto* popUp = frame.root->AddComponent<PopUp>();
    popUp->popUpId = popUpId;
    popUp->popUpTrans = frame.panel;
    popUp->popUpBackImage = frame.backdrop;
    return popUp;
}

// ---- the pop-up card ------------------------------------------------------------------
// The look of the settings, quit, start, result and heart pop-ups: a dimming backdrop over the
// whole screen, a centred cream card with a ribbon title, rows and coloured buttons.

// The root (stretched over `parent`), its backdrop, and the card with the title on top.
// The root stays inactive so the caller can configure the pop-up before it wakes.
Frame BuildPopUpFrame(const std::string& name, engine::Transform* parent, engine::Vector2 panelSize,
                      const std::string& title);

// Another card of the same look under a frame's root (a pop-up with several panels), and the
// ribbon title alone.
engine::RectTransform* AddCard(engine::Transform* root, const std::string& name,
                               engine::Vector2 panelSize, const std::string& title);
void AddRibbon(engine::RectTransform* panel, const std::string& title);

// A sliced button of `size` centred on `pos` from the panel's bottom centre, with a white bold
// label.
engine::Button* AddButton(engine::RectTransform* panel, const std::string& name,
                          const std::string& sprite, engine::Vector2 size, engine::Vector2 pos,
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

// ---- the notice panel -------------------------------------------------------------------
// The look of the notices: a full-screen dimming backdrop, a centred rounded panel with a
// message and buttons below it.

inline constexpr const char* kNoticePanelSprite = "Panel";
inline constexpr const char* kNoticeButtonSprite = "Button_Yellow";
inline constexpr const char* kCloseSprite = "Glyph_Close";
inline constexpr const char* kCloseBackSprite = "Button_Red";

struct NoticeFrame : Frame {
    engine::Text* content = nullptr;
};

// The root (named `name`, stretched over `parent`), its backdrop, the panel and the message
// text. The root is left inactive so the caller can add and configure the pop-up component
// before its creation hook runs.
NoticeFrame BuildNoticeFrame(const std::string& name, engine::Transform* parent,
                             engine::Vector2 panelSize);

// A yellow button with a centred label at the bottom of the panel, offset by `x`.
engine::Button* AddNoticeButton(engine::RectTransform* panel, const std::string& name, float x,
                                const std::string& label, engine::Text** labelText = nullptr);

// A round close button at the panel's top-right corner.
engine::Button* AddCloseButton(engine::RectTransform* panel);

} // namespace ui_build
