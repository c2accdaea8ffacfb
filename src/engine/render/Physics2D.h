#pragma once
// 2D queries against BoxCollider2D on active objects whose layer is in the mask. A ray with a
// zero direction tests the origin point alone, as the board's tap test does.
#include "engine/Math.h"

#include <limits>
#include <vector>

namespace engine {

class BoxCollider2D;
class Transform;

struct RaycastHit2D {
    BoxCollider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    Transform* transform() const;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    // Every layer but "Ignore Raycast" (layer 2).
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit (ties: the collider nearest the viewer, lower z; then creation order).
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Infinity,
                                int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                                float distance = Infinity,
                                                int layerMask = DefaultRaycastLayers);
    static BoxCollider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
    static std::vector<BoxCollider2D*> OverlapPointAll(Vector2 point,
                                                       int layerMask = DefaultRaycastLayers);
};

} // namespace engine
