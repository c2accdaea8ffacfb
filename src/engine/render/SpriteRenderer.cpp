#include "engine/render/SpriteRenderer.h"

#include "engine/Transform.h"
#include "engine/render/SpriteCatalog.h"

#include <algorithm>

namespace engine {

Vector2 SpriteRenderer::size() const {
    if (hasExplicitSize())
        return size_;
    if (!sprite.empty())
        if (auto info = SpriteCatalog::Current().Find(sprite))
            if (info->pixelsPerUnit > 0 && info->pixelSize.x > 0 && info->pixelSize.y > 0)
                return info->pixelSize / info->pixelsPerUnit;
    return {1, 1};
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
