/*
 * Intersects a world ray with the box by taking the ray into local space, where the box is
 * axis-aligned, and clipping it against three pairs of faces. The outputs are written only on a
 * hit.
 */
#include "engine/render/BoxCollider.h"

#include "engine/Transform.h"
#include "engine/render/Camera.h"

#include <cmath>
#include <limits>

namespace engine {

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, float& distance, Vector3& point,
                          Vector3& normal) const {
    Matrix4 w2l = transform()->worldToLocalMatrix();
    Vector3 o = w2l.MultiplyPoint3x4(ray.origin);
    // The direction must not be normalised again: with its local length kept, t means the same
    // distance in both spaces and compares directly with maxDistance under any scale.
    Vector3 d = w2l.MultiplyVector(ray.direction);
    Vector3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to a pair of faces cannot cross them: it misses when it starts outside
        // them, otherwise this axis sets no limit.
        if (std::fabs(ds[a]) < 1e-12f) {
            if (os[a] < los[a] || os[a] > his[a])
                return false;
            continue;
        }
        float t1 = (los[a] - os[a]) / ds[a], t2 = (his[a] - os[a]) / ds[a];
        float sign = -1; // entering through the low face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        // The box is entered at the last of the three entry crossings, and that face gives the
        // normal. Entries at 2 and 5 with exits at 8 and 9 give a hit at 5.
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = a;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit)
            return false;
    }
    // A ray that starts inside the box does not hit it, as with the usual physics engines.
    if (enterAxis < 0 || tEnter < 0 || tEnter > maxDistance)
        return false;
    distance = tEnter;
    point = ray.GetPoint(tEnter);
    Vector3 nl{enterAxis == 0 ? enterSign : 0, enterAxis == 1 ? enterSign : 0,
               enterAxis == 2 ? enterSign : 0};
    // Normals transform with the inverse transpose.
    Vector3 nw{w2l(0, 0) * nl.x + w2l(1, 0) * nl.y + w2l(2, 0) * nl.z,
               w2l(0, 1) * nl.x + w2l(1, 1) * nl.y + w2l(2, 1) * nl.z,
               w2l(0, 2) * nl.x + w2l(1, 2) * nl.y + w2l(2, 2) * nl.z};
    normal = nw.normalized();
    return true;
}

} // namespace engine
