/*
 * Builds the object tree of a notice out of rects, images, texts and buttons. BuildFrame comes
 * first, since its panel is the parent that AddButton and AddCloseButton need. Buttons are
 * anchored to the panel's edges, so they keep their place on panels of different sizes. Click
 * handlers are left to the caller, who gets each button back.
 */
#include "game/core/NoticeLayout.h"

namespace notice_layout {
namespace {

engine::RectTransform* Rect(engine::GameObject* go) {
    return go->AddComponent<engine::RectTransform>();
}

const engine::Color kTextColor{0.29f, 0.2f, 0.13f, 1};

} // namespace

Parts BuildFrame(const std::string& name, engine::Transform* parent, engine::Vector2 panelSize) {
    Parts parts;
    parts.root = engine::GameObject::Create(name, parent);
    parts.root->SetActive(false);
    Rect(parts.root)->Stretch();
    parts.backdrop = parts.root->AddComponent<engine::Image>();
    // Fully transparent at first, so the frame dims nothing until this colour is changed through
    // parts.backdrop.
    parts.backdrop->color = engine::Color(0, 0, 0, 0);

    engine::GameObject* panel = engine::GameObject::Create("Panel", parts.root->transform());
    parts.panel = Rect(panel);
    parts.panel->SetSizeDelta(panelSize);
    auto* panelImage = panel->AddComponent<engine::Image>();
    panelImage->sprite = kPanelSprite;
    panelImage->type = engine::Image::Type::Sliced;

    engine::GameObject* content = engine::GameObject::Create("ContentText", panel->transform());
    auto* contentRect = Rect(content);
    // Stretches with the panel, less 60 at each side, 190 at the bottom and 70 at the top: an
    // 800x600 panel leaves 680x340 for the text.
    contentRect->SetAnchors({0, 0}, {1, 1});
    contentRect->SetOffsetMin({60, 190});
    contentRect->SetOffsetMax({-60, -70});
    parts.content = content->AddComponent<engine::Text>();
    parts.content->fontSize = 44;
    parts.content->alignment = engine::TextAnchor::MiddleCenter;
    parts.content->color = kTextColor;
    parts.content->raycastTarget = false;
    return parts;
}

engine::Button* AddButton(engine::RectTransform* panel, const std::string& name, float x,
                          const std::string& label, engine::Text** labelText) {
    engine::GameObject* go = engine::GameObject::Create(name, panel->transform());
    auto* rect = Rect(go);
    // Anchored to the middle of the bottom edge, so x counts from the centre line. At 320 wide,
    // buttons at x -170 and 170 stand 20 apart.
    rect->SetAnchors({0.5f, 0}, {0.5f, 0});
    rect->SetSizeDelta({320, 120});
    rect->SetAnchoredPosition({x, 110});
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = kButtonSprite;
    image->type = engine::Image::Type::Sliced;
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;

    engine::GameObject* labelGo = engine::GameObject::Create("Label", go->transform());
    Rect(labelGo)->Stretch();
    auto* text = labelGo->AddComponent<engine::Text>();
    text->text = label;
    text->fontSize = 42;
    text->fontStyle = engine::Text::FontStyle::Bold;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = kTextColor;
    // Keeps the label from taking the pointer hit meant for the button image beneath it.
    text->raycastTarget = false;
    if (labelText)
        *labelText = text;
    return button;
}

engine::Button* AddCloseButton(engine::RectTransform* panel) {
    engine::GameObject* go = engine::GameObject::Create("CloseButton", panel->transform());
    auto* rect = Rect(go);
    rect->SetAnchors({1, 1}, {1, 1});
    rect->SetSizeDelta({100, 100});
    rect->SetAnchoredPosition({-20, -20});
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = kCloseBackSprite;
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    // The cross is a white glyph, so it sits on a coloured button of its own.
    engine::GameObject* glyph = engine::GameObject::Create("Glyph", go->transform());
    auto* glyphRect = Rect(glyph);
    glyphRect->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size is a difference from the parent's: 100 - 36 makes the glyph
    // 64 units a side.
    glyphRect->SetSizeDelta({-36, -36});
    auto* glyphImage = glyph->AddComponent<engine::Image>();
    glyphImage->sprite = kCloseSprite;
    glyphImage->raycastTarget = false;
    return button;
}

} // namespace notice_layout
