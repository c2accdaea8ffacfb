/*
 * Activates the cover before its fade starts, so that fading in from hidden can be seen, and
 * leaves hiding to the completion step.
 */
#include "game/core/widgets/FadeCover.h"

#include "engine/Engine.h"

void FadeCover(engine::Image* cover, bool isActive, float seconds, std::function<void()> callback) {
    if (!cover) {
        if (callback)
            callback();
        return;
    }
    cover->gameObject()->SetActive(true);
    engine::Tween::Kill(cover);
    engine::Ref<engine::Image> ref = cover;
    engine::Tween::Fade(cover, isActive ? 1.0f : 0.0f, seconds)
        .OnComplete([ref, isActive, callback = std::move(callback)] {
            // The cover may be gone by now; the callback does not depend on it.
            if (engine::Image* c = ref.get(); c && !isActive)
                c->gameObject()->SetActive(false);
            if (callback)
                callback();
        });
}
