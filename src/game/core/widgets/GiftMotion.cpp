/*
 * Runs the motions as endless coroutines that give control back to the engine between steps.
 */
#include "game/core/widgets/GiftMotion.h"

namespace gift_motion {

engine::Routine TurnGlow(engine::Ref<engine::Transform> glow) {
    while (true) {
        // Looked up anew each frame, so a glow that is gone is skipped.
        if (engine::Transform* t = glow.get())
            t->Rotate(engine::Vector3(0, 0, -10.0f * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
}

engine::Routine SwingGift(engine::Ref<engine::Transform> gift, float restAngle, float punchAngle,
                          bool waitFirst) {
    if (engine::Transform* t = gift.get())
        t->SetLocalEulerAngles(engine::Vector3(0, 0, restAngle));
    if (waitFirst)
        co_await engine::NextFrame{};
    while (true) {
        if (engine::Transform* t = gift.get()) {
            // Ends any tween still on the gift, so a new punch does not add to an unfinished one.
            engine::Tween::Kill(t);
            engine::Tween::PunchRotation(t, engine::Vector3(0, 0, punchAngle), 0.5f, 8, 1.0f);
        }
        co_await engine::WaitForSeconds{2.0f};
    }
}

} // namespace gift_motion
