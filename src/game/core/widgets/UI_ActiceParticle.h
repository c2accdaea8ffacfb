#pragma once
#include "engine/Engine.h"

// Shows a particle object when an animation reaches its event.
class UI_ActiceParticle : public engine::Component {
public:
    engine::Ref<engine::GameObject> particle;

    void ActiveParticle();
};
