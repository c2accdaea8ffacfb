#include "engine/ui/Text.h"

#include "engine/ui/RectTransform.h"

namespace engine {

TextSettings Text::settings() const {
    TextSettings s;
    s.fontSize = fontSize;
    s.bold = fontStyle == FontStyle::Bold;
    s.richText = supportRichText;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    s.bestFit = resizeTextForBestFit;
    s.bestFitMinSize = resizeTextMinSize;
    s.bestFitMaxSize = resizeTextMaxSize;
    return s;
}

TextLayoutResult Text::Layout() const {
    RectTransform* rt = rectTransform();
    Vector2 box = rt ? rt->rect().size() : Vector2{};
    return TextLayout::Layout(text, settings(), box);
}

float Text::preferredWidth() const {
    return TextLayout::PreferredSize(text, settings()).x;
}

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    float width = rt ? rt->rect().width : 0;
    return TextLayout::PreferredSize(text, settings(), width > 0 ? width : 0).y;
}

} // namespace engine
