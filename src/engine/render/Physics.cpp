/*
 * Casts a ray at the registered box colliders by brute force and sorts what it meets; the
 * single-hit query takes the front of that same list.
 */
#include "engine/render/Physics.h"

#include "engine/GameObject.h"
#include "engine/render/BoxCollider.h"

#include <algorithm>

namespace engine {

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    // A unit direction makes distances world lengths whatever length the caller passed. A zero
    // direction stays near zero and yields no hits.
    Ray r{ray.origin, ray.direction.normalized()};
    if (r.direction.sqrMagnitude() < 1e-12f)
        return hits;
    for (BoxCollider* c : ComponentRegistry<BoxCollider>::Find()) {
        if (!c->enabled() || !(layerMask & (1 << c->gameObject()->layer())))
            continue;
        RaycastHit h;
        if (c->Raycast(r, maxDistance, h.distance, h.point, h.normal)) {
            h.collider = c;
            hits.push_back(h);
        }
    }
    // Stable, so boxes at equal distance keep their registry order and Raycast picks the same one
    // each time.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    auto hits = RaycastAll(ray, maxDistance, layerMask);
    hit = hits.empty() ? RaycastHit{} : hits.front();
    return !hits.empty();
}

} // namespace engine
