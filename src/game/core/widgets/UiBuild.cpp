/*
 * Builds pop-up and notice layouts out of the small helpers in the header. BuildRoot makes the
 * inactive root, backdrop and panel that both frame kinds share; the other functions then hang
 * ribbons, buttons, rows and close buttons on the panel they are given. Positions are offsets from
 * an anchor on the parent, with y growing upwards, so a place below a top edge is negative.
 */
#include "game/core/widgets/UiBuild.h"

namespace ui_build {
namespace {

engine::RectTransform* Rect(engine::GameObject* go) {
    return go->AddComponent<engine::RectTransform>();
}

// The root stretched over `parent` with a clear backdrop, and the sliced panel in its middle.
Frame BuildRoot(const std::string& name, engine::Transform* parent, engine::Vector2 panelSize,
                const char* panelSprite) {
    Frame frame;
    frame.root = engine::GameObject::Create(name, parent);
    // Switched off before any component is added, so that a pop-up attached later does not wake
    // half configured.
    frame.root->SetActive(false);
    Rect(frame.root)->Stretch();
    frame.backdrop = frame.root->AddComponent<engine::Image>();
    // Starts fully transparent; AttachPopUp later hands this image to the pop-up as the one that
    // fades.
    frame.backdrop->color = engine::Color(0, 0, 0, 0);

    engine::GameObject* panel = engine::GameObject::Create("Panel", frame.root->transform());
    frame.panel = Rect(panel);
    frame.panel->SetSizeDelta(panelSize);
    AddImage(panel, panelSprite, kWhite, true);
    return frame;
}

} // namespace

engine::RectTransform* AddCard(engine::Transform* root, const std::string& name,
                               engine::Vector2 panelSize, const std::string& title) {
    engine::GameObject* panel = engine::GameObject::Create(name, root);
    auto* rect = Rect(panel);
    rect->SetSizeDelta(panelSize);
    AddImage(panel, "Panel", kWhite, true);
    AddRibbon(rect, title);
    return rect;
}

void AddRibbon(engine::RectTransform* panel, const std::string& title) {
    // The ribbon straddles the card's top edge.
    engine::GameObject* header = engine::GameObject::Create("Header", panel->transform());
    // Anchored to the top centre with its middle 10 units below the edge: at a height of 130, it
    // reaches 55 above the edge and 75 below.
    Place(header, {0.5f, 1}, {560, 130}, {0, -10});
    AddImage(header, "Panel_Header", kWhite, true)->raycastTarget = false;
    engine::GameObject* titleGo = engine::GameObject::Create("TitleText", header->transform());
    Rect(titleGo)->Stretch();
    Bold(AddText(titleGo, title, 58, kWhite));
}

Frame BuildPopUpFrame(const std::string& name, engine::Transform* parent, engine::Vector2 panelSize,
                      const std::string& title) {
    auto frame = BuildRoot(name, parent, panelSize, "Panel");
    AddRibbon(frame.panel, title);
    return frame;
}

engine::Button* AddButton(engine::RectTransform* panel, const std::string& name,
                          const std::string& sprite, engine::Vector2 size, engine::Vector2 pos,
                          const std::string& label) {
    // The anchor is the panel's bottom centre, so a pos of {180, 120} puts the button's middle 180
    // right of centre and 120 above the bottom edge.
    engine::Button* button = PlateButton(panel->transform(), name, sprite, size, pos, {0.5f, 0});
    engine::GameObject* labelGo = engine::GameObject::Create("Label", button->transform());
    auto* labelRect = Rect(labelGo);
    labelRect->Stretch();
    // Raising the bottom edge by 8 moves the centred text up by 4.
    labelRect->SetOffsetMin({10, 8}); // the button art has a darker lip at its bottom
    Bold(AddText(labelGo, label, 46, kWhite));
    return button;
}

ToggleRow AddToggleRow(engine::RectTransform* panel, const std::string& name, float y,
                       const std::string& glyph, const std::string& label) {
    ToggleRow row;
    // The caller gives y as a positive distance down from the top, hence the minus: y = 200
    // becomes an anchored position of -200.
    engine::GameObject* go = Child(panel->transform(), name, {800, 140}, {0, -y}, {0.5f, 1});
    auto* plate = AddImage(go, "Panel_Row", kWhite, true);
    row.button = go->AddComponent<engine::Button>();
    row.button->targetGraphic = plate;

    engine::GameObject* icon = Child(go->transform(), "Icon", {84, 84}, {80, 0}, {0, 0.5f});
    AddImage(icon, glyph, kTextColor)->raycastTarget = false;
    engine::GameObject* labelGo = engine::GameObject::Create("Label", go->transform());
    auto* labelRect = Rect(labelGo);
    labelRect->Stretch();
    // The icon is centred at 80 and 84 wide, so it ends at 122; starting the label at 150 leaves a
    // gap of 28.
    labelRect->SetOffsetMin({150, 0});
    // The switch pictures are centred 115 from the right edge and 166 wide, so they begin 198 from
    // it; an inset of 215 keeps the label 17 clear of them.
    labelRect->SetOffsetMax({-215, 0});
    AddText(labelGo, label, 46, kTextColor, engine::TextAnchor::MiddleLeft);

    // Only one of the two pictures shows at a time; the pop-up picks it.
    auto addSwitch = [&](const char* objectName, const char* sprite) {
        engine::GameObject* s = Child(go->transform(), objectName, {166, 90}, {-115, 0}, {1, 0.5f});
        AddImage(s, sprite)->raycastTarget = false;
        return s;
    };
    row.onObject = addSwitch("On", "Toggle_On");
    row.offObject = addSwitch("Off", "Toggle_Off");
    return row;
}

NoticeFrame BuildNoticeFrame(const std::string& name, engine::Transform* parent,
                             engine::Vector2 panelSize) {
    NoticeFrame frame;
    // BuildRoot returns a plain Frame, so just the base part is assigned here and content is
    // filled in below.
    static_cast<Frame&>(frame) = BuildRoot(name, parent, panelSize, kNoticePanelSprite);

    engine::GameObject* content =
        engine::GameObject::Create("ContentText", frame.panel->transform());
    auto* contentRect = Rect(content);
    contentRect->SetAnchors({0, 0}, {1, 1});
    // The bottom inset leaves room for the buttons: those of AddNoticeButton are centred at 110
    // and 120 high, so they end at 170, 20 below the message.
    contentRect->SetOffsetMin({60, 190});
    contentRect->SetOffsetMax({-60, -70});
    frame.content = AddText(content, "", 44);
    return frame;
}

engine::Button* AddNoticeButton(engine::RectTransform* panel, const std::string& name, float x,
                                const std::string& label, engine::Text** labelText) {
    // Buttons are 320 wide, so a pair needs x values more than 320 apart: -180 and 180 leave a gap
    // of 40.
    engine::Button* button =
        PlateButton(panel->transform(), name, kNoticeButtonSprite, {320, 120}, {x, 110}, {0.5f, 0});
    engine::GameObject* labelGo = engine::GameObject::Create("Label", button->transform());
    Rect(labelGo)->Stretch();
    engine::Text* text = Bold(AddText(labelGo, label, 42));
    // The out parameter is optional, for a caller that wants to change the caption later.
    if (labelText)
        *labelText = text;
    return button;
}

engine::Button* AddCloseButton(engine::RectTransform* panel) {
    engine::GameObject* go =
        Child(panel->transform(), "CloseButton", {100, 100}, {-20, -20}, {1, 1});
    auto* image = AddImage(go, kCloseBackSprite);
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    // The cross is a white glyph, so it sits on a coloured button of its own.
    engine::GameObject* glyph = engine::GameObject::Create("Glyph", go->transform());
    auto* glyphRect = Rect(glyph);
    glyphRect->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size is relative to the parent: 100 - 36 gives a glyph of 64.
    glyphRect->SetSizeDelta({-36, -36});
    // The glyph lets taps through to the plate, which is the button's target graphic.
    AddImage(glyph, kCloseSprite)->raycastTarget = false;
    return button;
}

} // namespace ui_build
