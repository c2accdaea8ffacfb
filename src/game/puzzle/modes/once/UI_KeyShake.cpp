/*
 * Runs an endless loop from each enable: wait, drop the old tween on the transform cached in
 * Awake, start a new one.
 */
#include "game/puzzle/modes/once/UI_KeyShake.h"

void UI_KeyShake::Awake() {
    rectTrans = transform();
}

void UI_KeyShake::OnEnable() {
    StartCoroutine(ShakeCor());
}

engine::Routine UI_KeyShake::ShakeCor() {
    for (;;) {
        co_await engine::WaitForSeconds{kInterval};
        if (engine::Transform* t = rectTrans.get()) {
            engine::Tween::Kill(t);
            engine::Tween::Scale(t, kScale, kGrowSeconds);
        }
    }
}
