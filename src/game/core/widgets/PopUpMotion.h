#pragma once
// The grow-in and collapse moves the pop-ups' reveal sequences are made of.
#include "engine/Engine.h"

namespace popup_motion {

inline constexpr float kGrowSeconds = 0.3f;

enum class Axis { Width, Height, Uniform };

// Stops what the element is doing and scales it back to full size, with `ease`.
inline void Grow(engine::Transform* t, engine::Ease ease = engine::Ease::OutBack) {
    if (!t)
        return;
    engine::Tween::Kill(t);
    engine::Tween::Scale(t, engine::Vector3::one(), kGrowSeconds).SetEase(ease).SetTarget(t);
}

// The same with the tweens' default ease.
inline void GrowDefault(engine::Transform* t) {
    if (!t)
        return;
    engine::Tween::Kill(t);
    engine::Tween::Scale(t, engine::Vector3::one(), kGrowSeconds).SetTarget(t);
}

// Stops the element's tweens and flattens it at once on `axis`, ready to grow in again.
inline void Collapse(engine::Transform* t, Axis axis) {
    if (!t)
        return;
    engine::Tween::Kill(t);
    engine::Vector3 s = t->localScale();
    switch (axis) {
    case Axis::Width:
        s.x = 0;
        break;
    case Axis::Height:
        s.y = 0;
        break;
    case Axis::Uniform:
        s = engine::Vector3::zero();
        break;
    }
    t->SetLocalScale(s);
}

} // namespace popup_motion
