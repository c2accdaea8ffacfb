/*
 * Gives a mesh-drawing component its world box, a change key for that box, and flat colours picked
 * by face normal. The box and the key both start from the mesh held by the MeshFilter on the same
 * object, while the two colour helpers are static and depend on the material alone.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

#include <algorithm>
#include <cmath>

namespace engine {

const Mesh* MeshRenderer::mesh() const {
    const MeshFilter* f = GetComponent<MeshFilter>();
    return f ? f->sharedMesh.get() : nullptr;
}

bool MeshRenderer::WorldBounds(Vector3& lo, Vector3& hi) const {
    const Mesh* m = mesh();
    if (!m || m->vertices.empty())
        return false;
    const Vector3 a = m->boundsMin(), b = m->boundsMax();
    const Matrix4& w = transform()->localToWorldMatrix();
    // A rotation can make any corner the extreme one, so all eight are transformed. The bits of k
    // choose the corner: k = 5 takes b.x, a.y, b.z.
    for (int k = 0; k < 8; ++k) {
        Vector3 p =
            w.MultiplyPoint3x4({(k & 1) ? b.x : a.x, (k & 2) ? b.y : a.y, (k & 4) ? b.z : a.z});
        if (k == 0) {
            lo = hi = p;
            continue;
        }
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return true;
}

std::optional<std::uint64_t> MeshRenderer::BoundsKey() const {
    std::uint64_t h = 0x51ED270B27A8F3C1ull;
    auto mix = [&h](std::uint64_t v) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    // A missing mesh still gives a key, from a null address and version 0.
    const Mesh* m = mesh();
    mix(reinterpret_cast<std::uintptr_t>(m));
    mix(m ? m->version() : 0);
    mix(transform()->worldVersion());
    mix(static_cast<std::uint64_t>(gameObject()->layer()));
    return h;
}

bool MeshRenderer::UsesFaceColors(const Material* m) {
    return m && m->HasProperty("_Color1_F");
}

Color MeshRenderer::FaceColor(const Material& m, Vector3 n) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Ties go to z, then x, so a zero normal takes "_Color1_F"; (0.6, 0.8, 0) takes "_Color1_T".
    if (az >= ax && az >= ay)
        return m.GetColor(n.z >= 0 ? "_Color1_F" : "_Color1_D");
    if (ax >= ay)
        return m.GetColor(n.x >= 0 ? "_Color1_R" : "_Color1_L");
    return m.GetColor(n.y >= 0 ? "_Color1_T" : "_Color1_B");
}

} // namespace engine
