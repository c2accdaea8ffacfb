#pragma once
// The one light of a mesh pass: it shines along its transform's forward axis. A face facing it
// gets ambient + intensity of its vertex colours, a face turned away the ambient part only.
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"

namespace engine {

class DirectionalLight : public Component {
public:
    float intensity = 0.55f;
    float ambient = 0.5f;

    // The first enabled light on an active object, or null (faces then show their colours).
    static DirectionalLight* main();
    // Unit vector the light travels along, in world space.
    Vector3 direction() const;
    // Brightness factor of a face with the world normal `n` (unit length).
    float Shade(Vector3 n) const;

private:
    ComponentRegistry<DirectionalLight>::Entry registryEntry_{this};
};

} // namespace engine
