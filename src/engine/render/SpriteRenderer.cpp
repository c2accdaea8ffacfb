/*
 * Works out where a sprite lies in the world. The size comes from the explicit value, the catalog
 * or a unit square; WorldCorners transforms it and WorldBounds encloses the corners. BoundsKey
 * condenses the inputs of that chain so the visibility pass can reuse an earlier answer.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/SpriteCatalog.h"

#include <algorithm>
#include <bit>

namespace engine {

Vector2 SpriteRenderer::size() const {
    // One positive component is enough, so {2, 0} is returned as it stands.
    if (hasExplicitSize())
        return size_;
    if (!sprite.empty())
        if (auto info = SpriteCatalog::Current().Find(sprite))
            if (info->pixelsPerUnit > 0 && info->pixelSize.x > 0 && info->pixelSize.y > 0)
                return info->pixelSize / info->pixelsPerUnit;
    return {1, 1};
}

std::optional<std::uint64_t> SpriteRenderer::BoundsKey() const {
    std::uint64_t h = transform()->worldVersion();
    // Multiplying after each xor makes the order count: the same values mixed in another order
    // give a different key.
    auto mix = [&h](std::uint64_t v) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    // The raw explicit size goes in, avoiding a catalog search; sizes taken from the sprite are
    // followed through the name counter and catalog version below.
    mix(std::bit_cast<std::uint64_t>(size_));
    // A compare of the name is cheaper than hashing it each pass.
    if (sprite != keyedSprite_) {
        keyedSprite_ = sprite;
        ++spriteChanges_;
    }
    mix(spriteChanges_);
    mix(static_cast<std::uint64_t>(gameObject()->layer()));
    mix(SpriteCatalog::Current().version());
    return h;
}

void SpriteRenderer::WorldCorners(Vector3 out[4]) const {
    Vector2 s = size() * 0.5f;
    Matrix4 m = transform()->localToWorldMatrix();
    out[0] = m.MultiplyPoint3x4({-s.x, -s.y, 0});
    out[1] = m.MultiplyPoint3x4({-s.x, s.y, 0});
    out[2] = m.MultiplyPoint3x4({s.x, s.y, 0});
    out[3] = m.MultiplyPoint3x4({s.x, -s.y, 0});
}

bool SpriteRenderer::WorldBounds(Vector3& lo, Vector3& hi) const {
    Vector3 c[4];
    WorldCorners(c);
    lo = hi = c[0];
    for (auto& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return true;
}

} // namespace engine
