/*
 * Two kinds of coroutine share the work: one loop takes a glow from the pool at a fixed interval,
 * and each glow taken gets its own coroutine that moves it. Passes can therefore overlap when a
 * crossing lasts longer than the interval.
 */
#include "game/core/widgets/UI_GlowEffect.h"

void UI_GlowEffect::OnEnable() {
    StartCoroutine(TriggerCor());
}

engine::Routine UI_GlowEffect::TriggerCor() {
    co_await engine::NextFrame{};
    for (;;) {
        if (glowTransPool && glowLeftPos && glowRightPos) {
            engine::GameObject* glow = glowTransPool->Get();
            if (glow) {
                glow->transform()->SetLocalPosition(glowLeftPos->localPosition());
                glow->transform()->SetLocalScale({1, 1, 1});
                StartCoroutine(GlowCor(glow));
            }
        }
        co_await engine::WaitForSeconds{triggerTermTime};
    }
}

engine::Routine UI_GlowEffect::GlowCor(engine::Ref<engine::GameObject> glow) {
    while (glow && glowRightPos &&
           glow->transform()->localPosition().x < glowRightPos->localPosition().x) {
        // Frame time scales the step: at moveSpeed 50, a gap of 100 units takes about 2 seconds.
        engine::Vector3 p = glow->transform()->localPosition();
        p.x += moveSpeed * engine::Time::deltaTime();
        glow->transform()->SetLocalPosition(p);
        co_await engine::NextFrame{};
    }
    if (glow)
        glow->SetActive(false);
}
