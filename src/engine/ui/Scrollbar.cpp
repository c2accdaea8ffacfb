/*
 * Turns a value and a size into the handle's anchors on its track; a value that really changes is
 * reported after the handle has moved.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

void Scrollbar::SetValue(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == value_)
        return;
    value_ = value;
    UpdateHandle();
    onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float size) {
    size_ = std::clamp(size, 0.0f, 1.0f);
    UpdateHandle();
}

void Scrollbar::UpdateHandle() {
    RectTransform* handle = handleRect.get();
    if (!handle)
        return;
    // The handle's start along the track: the free length times the value.
    float start = (1 - size_) * value_;
    bool reversed = direction == Direction::TopToBottom || direction == Direction::RightToLeft;
    // Directions that count from the far end mirror the start: size 0.2 and value 0.25 give 0.2,
    // mirrored to 0.6.
    if (reversed)
        start = 1 - size_ - start;
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    if (vertical)
        handle->SetAnchors({0, start}, {1, start + size_});
    else
        handle->SetAnchors({start, 0}, {start + size_, 1});
    // With zero offsets the handle fills exactly the span between its anchors.
    handle->SetOffsetMin({0, 0});
    handle->SetOffsetMax({0, 0});
}

} // namespace engine
