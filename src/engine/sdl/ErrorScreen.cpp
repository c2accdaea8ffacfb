/*
 * Lays out a static full-screen message as UI objects: a canvas, a background image stretched over
 * it, and rows of text placed by their distance from the top. Each row is a rect from Band with a
 * Text added by AddText, so placement and styling stay separate. The objects belong to the active
 * scene and no pointer to them is kept, so the scene must be current before the call.
 */
#include "engine/sdl/ErrorScreen.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::sdl {
namespace {

// A rect spanning the parent's width between two heights measured from its top, in canvas
// units, inset by `margin` on the sides.
RectTransform* Band(const std::string& name, Transform* parent, float top, float height,
                    float margin) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    // Both anchors sit on the parent's top edge, so offsets run down as negative y: the title's
    // top of 110 and height of 220 give a lower edge at -330 and an upper edge at -110.
    rt->SetOffsetMin({margin, -top - height});
    rt->SetOffsetMax({-margin, -top});
    return rt;
}

Text* AddText(RectTransform* rt, const std::string& content, int size, Color color, bool bold) {
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = content;
    t->fontSize = size;
    t->color = color;
    t->alignment = TextAnchor::UpperLeft;
    t->fontStyle = bold ? Text::FontStyle::Bold : Text::FontStyle::Normal;
    t->supportRichText = false; // file names and messages are shown as they are
    t->raycastTarget = false;
    return t;
}

} // namespace

void BuildErrorScreen(const std::string& title, const std::string& message, bool windowed) {
    GameObject* canvasGo = GameObject::CreateWith<RectTransform>("Error Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->referenceResolution = {1080, 1920};
    canvas->matchWidthOrHeight = 0.5f;
    Transform* root = canvasGo->transform();

    GameObject* backGo = GameObject::CreateWith<RectTransform>("Background", root);
    auto* back = static_cast<RectTransform*>(backGo->transform());
    back->SetAnchors({0, 0}, {1, 1});
    back->SetOffsetMin({0, 0});
    back->SetOffsetMax({0, 0});
    auto* fill = backGo->AddComponent<Image>();
    fill->color = kErrorScreenBackground;
    fill->raycastTarget = false;

    // Long titles and long lists of broken rows still fit: smaller letters before cut lines.
    Text* head = AddText(Band("Title", root, 110, 220, 70), title, 64,
                         Color::FromBytes(0xFF, 0x8A, 0x80), true);
    head->resizeTextForBestFit = true;
    head->resizeTextMinSize = 40;
    head->resizeTextMaxSize = 64;
    // The message covers 360 to 1700 from the top, which leaves 40 units before the hint starts at
    // 1740.
    Text* body = AddText(Band("Message", root, 360, 1340, 70), message, 38,
                         Color::FromBytes(0xF2, 0xF2, 0xF2), false);
    body->resizeTextForBestFit = true;
    body->resizeTextMinSize = 22;
    body->resizeTextMaxSize = 38;
    // Without a window there is nothing to close, so the hint is left out.
    if (windowed)
        AddText(Band("Hint", root, 1740, 100, 70), "Close the window to quit.", 36,
                Color::FromBytes(0xA8, 0xB0, 0xC0), false);
}

} // namespace engine::sdl
