/*
 * Builds the common parts of a pop-up out of engine objects. BuildFrame comes first and returns
 * the root, backdrop and card; AddButton and AddToggleRow then hang their controls on that card,
 * and each hands back what the caller needs for binding taps or switching pictures. Nothing is
 * stored here between calls, so the caller keeps the returned pointers and activates the root once
 * its own component is ready.
 */
#include "game/lobby/popups/PopUpLayout.h"

#include "game/core/widgets/UiBuild.h"

namespace popup_layout {
namespace {

const engine::Color kTextColor{0.29f, 0.2f, 0.13f, 1};
const engine::Color kWhite{1, 1, 1, 1};

engine::RectTransform* Rect(engine::GameObject* go) {
    return go->AddComponent<engine::RectTransform>();
}

using ui_build::Place;

// The white tint leaves the sprite's own colours as drawn; a caller that wants another tint sets
// it on the returned image.
engine::Image* AddImage(engine::GameObject* go, const std::string& sprite, bool sliced) {
    return ui_build::AddImage(go, sprite, engine::Color(1, 1, 1, 1), sliced);
}

} // namespace

// Starts every text in the dark brown, so titles and button labels recolour the result to white
// afterwards. Being out of raycasts, a label does not catch the tap meant for the plate behind it.
engine::Text* AddText(engine::GameObject* go, const std::string& text, int size,
                      engine::TextAnchor alignment) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = kTextColor;
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

Frame BuildFrame(const std::string& name, engine::Transform* parent, engine::Vector2 panelSize,
                 const std::string& title) {
    Frame frame;
    frame.root = engine::GameObject::Create(name, parent);
    frame.root->SetActive(false);
    Rect(frame.root)->Stretch();
    frame.backdrop = frame.root->AddComponent<engine::Image>();
    // Fully clear as built; the dimming has to be applied later through frame.backdrop.
    frame.backdrop->color = engine::Color(0, 0, 0, 0);

    engine::GameObject* panel = engine::GameObject::Create("Panel", frame.root->transform());
    frame.panel = Rect(panel);
    frame.panel->SetSizeDelta(panelSize);
    AddImage(panel, "Panel", true);

    // The ribbon straddles the card's top edge.
    engine::GameObject* header = engine::GameObject::Create("Header", panel->transform());
    // Anchored to the card's top centre: 130 high with its centre 10 below the edge, the ribbon
    // reaches 55 above the card and 75 into it.
    Place(header, {0.5f, 1}, {560, 130}, {0, -10});
    AddImage(header, "Panel_Header", true)->raycastTarget = false;
    engine::GameObject* titleGo = engine::GameObject::Create("TitleText", header->transform());
    Rect(titleGo)->Stretch();
    auto* titleText = AddText(titleGo, title, 58, engine::TextAnchor::MiddleCenter);
    titleText->color = kWhite;
    titleText->fontStyle = engine::Text::FontStyle::Bold;
    return frame;
}

engine::Button* AddButton(engine::RectTransform* panel, const std::string& name,
                          const std::string& sprite, engine::Vector2 pos, engine::Vector2 size,
                          const std::string& label) {
    engine::GameObject* go = engine::GameObject::Create(name, panel->transform());
    // The y of `pos` counts upwards from the card's bottom edge, so a 130 high button at y 120
    // covers 55 to 185.
    Place(go, {0.5f, 0}, size, pos);
    auto* image = AddImage(go, sprite, true);
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;

    engine::GameObject* labelGo = engine::GameObject::Create("Label", go->transform());
    auto* labelRect = Rect(labelGo);
    labelRect->Stretch();
    // Only the lower left corner moves, which shifts the label's centre 5 right and 4 up.
    labelRect->SetOffsetMin({10, 8}); // the button art has a darker lip at its bottom
    auto* text = AddText(labelGo, label, 46, engine::TextAnchor::MiddleCenter);
    text->color = kWhite;
    text->fontStyle = engine::Text::FontStyle::Bold;
    return button;
}

ToggleRow AddToggleRow(engine::RectTransform* panel, const std::string& name, float y,
                       const std::string& glyph, const std::string& label) {
    ToggleRow row;
    engine::GameObject* go = engine::GameObject::Create(name, panel->transform());
    // `y` grows downwards for the caller and is negated for the anchor. Rows are 140 high, so
    // their `y` values must differ by at least 140 to avoid overlap.
    Place(go, {0.5f, 1}, {800, 140}, {0, -y});
    auto* plate = AddImage(go, "Panel_Row", true);
    row.button = go->AddComponent<engine::Button>();
    row.button->targetGraphic = plate;

    engine::GameObject* icon = engine::GameObject::Create("Icon", go->transform());
    Place(icon, {0, 0.5f}, {84, 84}, {80, 0});
    auto* iconImage = AddImage(icon, glyph, false);
    iconImage->color = kTextColor;
    iconImage->raycastTarget = false;

    engine::GameObject* labelGo = engine::GameObject::Create("Label", go->transform());
    auto* labelRect = Rect(labelGo);
    labelRect->Stretch();
    // In the 800 wide row the label runs from 150 to 585, between the icon (38 to 122) and the
    // switch (602 to 768).
    labelRect->SetOffsetMin({150, 0});
    labelRect->SetOffsetMax({-215, 0});
    AddText(labelGo, label, 46, engine::TextAnchor::MiddleLeft);

    // Only one of the two pictures shows at a time; the pop-up picks it.
    auto addSwitch = [&](const char* objectName, const char* sprite) {
        engine::GameObject* s = engine::GameObject::Create(objectName, go->transform());
        // Both pictures get the same place and neither is switched off here, so they overlap until
        // the row's owner sets them.
        Place(s, {1, 0.5f}, {166, 90}, {-115, 0});
        AddImage(s, sprite, false)->raycastTarget = false;
        return s;
    };
    row.onObject = addSwitch("On", "Toggle_On");
    row.offObject = addSwitch("Off", "Toggle_Off");
    return row;
}

} // namespace popup_layout
