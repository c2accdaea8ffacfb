#pragma once
// A box in 3D (centre and size in local units, oriented and scaled with the transform) that 3D
// ray casts hit.
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"

namespace engine {

struct Ray;

class BoxCollider : public Component {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};
    bool isTrigger = false;

    // Distance along the ray to the entry point (0 when the origin is inside); false on a miss.
    bool Raycast(const Ray& ray, float maxDistance, float& distance, Vector3& point,
                 Vector3& normal) const;

private:
    ComponentRegistry<BoxCollider>::Entry registryEntry_{this};
};

} // namespace engine
