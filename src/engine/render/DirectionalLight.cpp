/*
 * Finds the light of a pass and turns a face's angle to it into a brightness factor.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/Transform.h"

#include <algorithm>

namespace engine {

DirectionalLight* DirectionalLight::main() {
    for (DirectionalLight* l : ComponentRegistry<DirectionalLight>::Find())
        if (l->enabled())
            return l;
    return nullptr;
}

Vector3 DirectionalLight::direction() const {
    return transform()->TransformDirection(Vector3::forward()).normalized();
}

float DirectionalLight::Shade(Vector3 n) const {
    // A face toward the light has a negative dot product; head-on the defaults give 0.5 + 0.55 =
    // 1.05, so the factor can pass 1.
    const float lit = std::max(0.0f, -Vector3::Dot(n, direction()));
    return ambient + intensity * lit;
}

} // namespace engine
