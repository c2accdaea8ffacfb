#pragma once
// Draws the live particles of the ParticleSystem on its object, each as a square sprite.
#include "engine/render/Renderer.h"

#include <string>

namespace engine {

class ParticleSystem;

class ParticleSystemRenderer : public Renderer {
public:
    std::string sprite; // empty: the material's texture, else a plain disc for the front end
    ParticleSystem* system() const;
    bool WorldBounds(Vector3& min, Vector3& max) const override;
};

} // namespace engine
