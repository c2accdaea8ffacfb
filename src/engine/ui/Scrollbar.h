#pragma once
// A scroll bar: `value` 0..1 (for the bottom-to-top direction 1 is the top) and the handle's
// share of the track, `size` 0..1. The handle rect, when set, is anchored inside the track
// by both, so the bar draws what it holds.
//
//   scrollbar->SetSize(0.1f);
//   scrollbar->SetValue(1);   // the handle at the top
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Scrollbar : public Component {
public:
    enum class Direction { BottomToTop, TopToBottom, LeftToRight, RightToLeft };

    Direction direction = Direction::BottomToTop;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to 0..1; notifies when it changes.
    void SetValue(float value);
    float size() const { return size_; }
    void SetSize(float size); // clamped to 0..1

private:
    void UpdateHandle();
    float value_ = 0;
    float size_ = 0.2f;
};

} // namespace engine
