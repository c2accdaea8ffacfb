#pragma once
// A box on the object's xy plane (offset and size in local units, turned and scaled with the
// transform) that 2D ray casts and point tests hit.
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"

#include <array>

namespace engine {

class BoxCollider2D : public Component {
public:
    Vector2 offset;
    Vector2 size{1, 1};
    bool isTrigger = false;

    // World corners on the xy plane: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> WorldCorners() const;
    bool OverlapPoint(Vector2 worldPoint) const;

private:
    ComponentRegistry<BoxCollider2D>::Entry registryEntry_{this};
};

} // namespace engine
