#pragma once
#include "engine/Engine.h"
#include "engine/render/ParticleSystem.h"

// A one-shot particle object that hides itself once its burst is over.
class O_DisableParticle : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> mainParticle;
    float durationTime = 0.0f; // the burst's duration plus its start lifetime

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine HideCor(float seconds);
};
