#pragma once
// A sprite in the world: drawn `size` world units large centred on the object (scaled by the
// transform), tinted by colour and the material colour.
#include "engine/TweenTargets.h"
#include "engine/render/Renderer.h"

#include <string>

namespace engine {

class SpriteRenderer : public Renderer, public IColorTarget, public IAlphaTarget {
public:
    std::string sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;

    // World size before the transform's scale: explicit when set, otherwise the sprite's
    // pixel size over its pixels per unit, otherwise 1 x 1.
    Vector2 size() const;
    void SetSize(Vector2 s) { size_ = s; }
    bool hasExplicitSize() const { return size_.x > 0 || size_.y > 0; }

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }

    // The four world corners: bottom-left, top-left, top-right, bottom-right.
    void WorldCorners(Vector3 out[4]) const;
    bool WorldBounds(Vector3& min, Vector3& max) const override;
    // The world matrix, the size (explicit or the sprite's) and the layer.
    std::optional<std::uint64_t> BoundsKey() const override;

private:
    Vector2 size_{0, 0};
    // The sprite name the bounds key last saw, and how often it changed.
    mutable std::string keyedSprite_;
    mutable std::uint64_t spriteChanges_ = 0;
};

} // namespace engine
