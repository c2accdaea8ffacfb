/*
 * Times the hiding anew at each activation, using the length Awake worked out, so a reused object
 * hides again.
 */
#include "game/puzzle/board/O_DisableParticle.h"

void O_DisableParticle::Awake() {
    if (mainParticle)
        durationTime = mainParticle->main.duration + mainParticle->main.startLifetime.constant;
}

void O_DisableParticle::OnEnable() {
    StartCoroutine(HideCor(durationTime));
}

engine::Routine O_DisableParticle::HideCor(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    gameObject()->SetActive(false);
}
