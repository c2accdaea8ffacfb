/*
 * Measures a text through TextLayout and keeps the results until an input changes. Each result is
 * stored with a copy of the inputs it was made from, and Fresh compares that copy with the present
 * fields, so the public fields can be set freely without a call to mark them changed.
 */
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

Text::Inputs Text::Current(Vector2 box) const {
    return Inputs{TextMetrics::Current().version(), text, settings(), box};
}

// The metrics version is part of the key, so changed font measuring drops old results even when
// the text is the same.
bool Text::Fresh(const std::optional<Inputs>& made, Vector2 box) const {
    // Cheap fields first; the content last.
    return made && made->box == box && made->metrics == TextMetrics::Current().version() &&
           made->settings == settings() && made->text == text;
}

const TextLayoutResult& Text::Layout() const {
    RectTransform* rt = rectTransform();
    Vector2 box = rt ? rt->rect().size() : Vector2{};
    if (!Fresh(layoutMadeFrom_, box)) {
        // Overwrites the object that earlier calls returned by reference, so callers should not
        // hold on to it across changes.
        layout_ = TextLayout::Layout(text, settings(), box);
        layoutMadeFrom_ = Current(box);
    }
    return layout_;
}

float Text::preferredWidth() const {
    const Vector2 key{0, 0}; // unwrapped
    if (!Fresh(sizeMadeFrom_[0], key)) {
        size_[0] = TextLayout::PreferredSize(text, settings());
        sizeMadeFrom_[0] = Current(key);
    }
    return size_[0].x;
}

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    float width = rt ? rt->rect().width : 0;
    // A rect without width gives key 0, which PreferredSize takes as no wrapping. Width and height
    // have separate slots, so asking for both does not make them evict each other.
    const Vector2 key{width > 0 ? width : 0, 0};
    if (!Fresh(sizeMadeFrom_[1], key)) {
        size_[1] = TextLayout::PreferredSize(text, settings(), key.x);
        sizeMadeFrom_[1] = Current(key);
    }
    return size_[1].y;
}

} // namespace engine
