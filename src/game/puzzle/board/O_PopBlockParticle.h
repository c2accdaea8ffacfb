#pragma once
#include "engine/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "game/core/board/BlockType.h"

// The burst a popped block leaves: a main burst, a backing glow and, for colour
// and one-hit blocks, flying pieces. Later blocks of a chain burst longer and
// denser. Pooled: it hides itself when done, which returns it to its pool.
class O_PopBlockParticle : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> mainParticle;
    engine::Ref<engine::ParticleSystem> backParticle;
    engine::Ref<engine::ParticleSystemRenderer> blockPieceParticle;

    float particleLiveTime = 0.7f; // lifetime of the burst's particles, seconds
    float durationTime = 0.0f;     // the main burst's duration

    // Sets the burst up for the popped block's type and its 1-based place in the
    // pop sequence, and times the hiding by these settings.
    void Init(BlockType blockType, int popCountIndex);

    // Seconds from the last (re)start of the hiding wait until the effect hides.
    float HideDelay() const { return particleLiveTime + durationTime; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void RestartHide();
    engine::Routine HideCor(float seconds);
    engine::Coroutine hide_;
};
