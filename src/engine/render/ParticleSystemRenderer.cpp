/*
 * Finds the particle system on the same object and encloses its live particles in one world box,
 * the bounds by which the renderer is judged visible.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/GameObject.h"
#include "engine/render/ParticleSystem.h"

#include <algorithm>

namespace engine {

ParticleSystem* ParticleSystemRenderer::system() const {
    return GetComponent<ParticleSystem>();
}

bool ParticleSystemRenderer::WorldBounds(Vector3& lo, Vector3& hi) const {
    ParticleSystem* ps = system();
    if (!ps || ps->particles().empty())
        return false;
    bool first = true;
    for (const Particle& p : ps->particles()) {
        Vector3 w = ps->WorldPosition(p);
        float r = ps->CurrentSize(p) * 0.5f;
        // The square grows in x and y only, so size 2 at (5, 1, 3) spans 4 to 6, 0 to 2 and z 3 to
        // 3.
        Vector3 a{w.x - r, w.y - r, w.z}, b{w.x + r, w.y + r, w.z};
        if (first) {
            lo = a;
            hi = b;
            first = false;
        } else {
            lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
            hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
        }
    }
    return true;
}

} // namespace engine
