/*
 * Sets up a pooled pop effect's colours, pieces and lifetime, then deactivates it when its time is
 * over. Activation starts a hide timer, and Init replaces it once the settings for this burst are
 * known, so at most one timer, kept in hide_, is pending.
 */
#include "game/puzzle/board/O_PopBlockParticle.h"

#include "game/puzzle/board/IBoardEffects.h"
#include "game/puzzle/board/PopTimeline.h"

void O_PopBlockParticle::Awake() {
    // Starting values for the timer that OnEnable starts before any Init has run.
    particleLiveTime = 0.7f;
    durationTime = mainParticle ? mainParticle->main.duration : 0.0f;
}

void O_PopBlockParticle::OnEnable() {
    // The pool activates the effect before the board sets it up; Init times the
    // hiding again, so a reused effect never hides by its previous burst's length.
    RestartHide();
}

void O_PopBlockParticle::Init(BlockType blockType, int popCountIndex) {
    const PopParticleSettings s = PopParticleFor(blockType, popCountIndex);
    IBoardEffects& effects = BoardEffects();
    const engine::Color colour = effects.PopParticleColor(s.colour, s.colourType);

    if (blockPieceParticle) {
        // Set both ways, because a reused effect keeps the state its last burst left.
        blockPieceParticle->gameObject()->SetActive(s.pieces);
        if (s.pieces)
            blockPieceParticle->SetSharedMaterial(effects.PopPieceMaterial(s.colour, s.colourType));
    }
    if (mainParticle)
        mainParticle->main.startColor = engine::MinMaxGradient(colour);
    if (backParticle) {
        // The glow keeps its own alpha.
        const float alpha = backParticle->main.startColor.color.a;
        backParticle->main.startColor =
            engine::MinMaxGradient(engine::Color{colour.r, colour.g, colour.b, alpha});
    }

    particleLiveTime = s.lifetime;
    if (mainParticle) {
        durationTime = mainParticle->main.duration;
        mainParticle->main.startLifetime.multiplier = particleLiveTime;
        mainParticle->emission.rateOverTime.multiplier = s.emission;
    }
    // An inactive effect gets no timer here; OnEnable starts one when it is activated, with the
    // values just set.
    if (gameObject()->activeInHierarchy())
        RestartHide();
}

void O_PopBlockParticle::RestartHide() {
    // A leftover timer would hide the new burst too early.
    if (hide_.IsRunning())
        StopCoroutine(hide_);
    hide_ = StartCoroutine(HideCor(HideDelay()));
}

engine::Routine O_PopBlockParticle::HideCor(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    gameObject()->SetActive(false);
}
