#pragma once
// What a UI or render component implements so tweens can drive it. Implementers should be
// Components, so a tween on them dies with them.
#include "engine/Math.h"

namespace engine {

class IAlphaTarget {
public:
    virtual ~IAlphaTarget() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
};

class IRectSizeTarget {
public:
    virtual ~IRectSizeTarget() = default;
    virtual Vector2 GetRectSize() const = 0;
    virtual void SetRectSize(Vector2 size) = 0;
};

} // namespace engine
