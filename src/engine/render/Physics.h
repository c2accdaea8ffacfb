#pragma once
// 3D ray casts against BoxCollider on active objects whose layer is in the mask.
#include "engine/Math.h"
#include "engine/render/Camera.h"

#include <limits>
#include <vector>

namespace engine {

class BoxCollider;
class Transform;

struct RaycastHit {
    BoxCollider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Transform* transform() const;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics {
public:
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit; false (hit cleared) on a miss.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);
};

} // namespace engine
