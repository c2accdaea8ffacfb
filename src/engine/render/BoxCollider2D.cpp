/*
 * Carries the box's corners to world x and y, and tests world points by undoing the same mapping.
 */
#include "engine/render/BoxCollider2D.h"

#include "engine/Transform.h"

#include <cmath>

namespace engine {

std::array<Vector2, 4> BoxCollider2D::WorldCorners() const {
    Matrix4 m = transform()->localToWorldMatrix();
    Vector2 h = size * 0.5f;
    const Vector3 local[4] = {{offset.x - h.x, offset.y - h.y, 0},
                              {offset.x - h.x, offset.y + h.y, 0},
                              {offset.x + h.x, offset.y + h.y, 0},
                              {offset.x + h.x, offset.y - h.y, 0}};
    std::array<Vector2, 4> out;
    for (int k = 0; k < 4; ++k)
        out[k] = m.MultiplyPoint3x4(local[k]).xy();
    return out;
}

bool BoxCollider2D::OverlapPoint(Vector2 p) const {
    // The point in the box's own xy plane: solve p = o + a*u + b*v.
    Matrix4 m = transform()->localToWorldMatrix();
    Vector2 o = m.MultiplyPoint3x4({0, 0, 0}).xy();
    Vector2 u = m.MultiplyVector({1, 0, 0}).xy();
    Vector2 v = m.MultiplyVector({0, 1, 0}).xy();
    // Near zero the two axes fall on one line, as for a box turned edge-on or scaled flat, and no
    // point counts as inside.
    float det = u.x * v.y - u.y * v.x;
    if (std::fabs(det) < 1e-12f)
        return false;
    float dx = p.x - o.x, dy = p.y - o.y;
    // Cramer's rule yields local units, so offset and size apply unscaled. With u = (2, 0), v =
    // (0, 2) and p one to the right of o, det is 4 and a is 0.5.
    float a = (dx * v.y - dy * v.x) / det, b = (u.x * dy - u.y * dx) / det;
    Vector2 h = size * 0.5f;
    return a >= offset.x - h.x && a <= offset.x + h.x && b >= offset.y - h.y && b <= offset.y + h.y;
}

} // namespace engine
