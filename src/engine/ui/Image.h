#pragma once
// A sprite drawn in the element's rect: simple (stretched, optionally keeping the sprite's
// aspect), sliced (nine-slice, the front end stretches the middle) or filled (a horizontal,
// vertical or radial share of the picture, for gauges and timers).
#include "engine/ui/Graphic.h"

#include <string>
#include <vector>

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
    // 2 top, 3 left.
    std::string sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v); // clamped to 0..1

    // Sprite's size in pixels when the catalog knows it.
    bool SpriteSize(Vector2& out) const;
    // Rect size = the sprite's pixel size (no change for an unknown sprite).
    void SetNativeSize();
    // The drawn rect inside `rect` (the whole rect unless preserveAspect shrinks it).
    Rect DrawRect(const Rect& rect) const;

    // The filled share as triangles, each vertex in 0..1 of the drawn rect (also its UV).
    std::vector<Vector2> FillTriangles() const;

    float preferredWidth() const override;
    float preferredHeight() const override;

private:
    float fillAmount_ = 1.0f;
};

} // namespace engine
