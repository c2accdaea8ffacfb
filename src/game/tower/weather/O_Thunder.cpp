/*
 * Plays lightning flashes at random intervals. The loop lives on a separate host object held in
 * thunderCor and asks for one flash after each wait, while the flash itself is a coroutine on the
 * thunder object that drives the cover's alpha. Both test their Refs after waiting, because the
 * scene may have gone meanwhile.
 */
#include "game/tower/weather/O_Thunder.h"

#include "engine/Random.h"
#include "engine/Tween.h"
#include "game/core/CoroutineHandler.h"

void O_Thunder::Start() {
    HideBolts();
}

void O_Thunder::HideBolts() {
    if (engine::GameObject* right = rightThunder.get())
        right->SetActive(false);
    if (engine::GameObject* left = leftThunder.get())
        left->SetActive(false);
}

void O_Thunder::HideFlash() {
    if (engine::SpriteRenderer* cover = thunderCoverRenderer.get())
        cover->gameObject()->SetActive(false);
    HideBolts();
}

// Calling this with true while a loop runs replaces it, so the wait before the first flash begins
// again.
void O_Thunder::ControlActiveThunder(bool isActive) {
    if (CoroutineHandler* host = thunderCor.get())
        host->Stop();
    thunderCor = nullptr;
    if (isActive)
        thunderCor = CoroutineHandler::Start_Coroutine(LoopThunderCor(this));
}

// Static and given a Ref because the host can outlive the thunder object; the loop then ends at
// its next wake-up.
engine::Routine O_Thunder::LoopThunderCor(engine::Ref<O_Thunder> thunder) {
    co_await engine::WaitForSecondsRealtime{kFirstWait};
    while (O_Thunder* t = thunder.get()) {
        t->ActiveThunder();
        const float gap = engine::Random::Range(kMinGap, kMaxGap);
        co_await engine::WaitForSecondsRealtime{gap};
    }
}

void O_Thunder::ActiveThunder() {
    if (!gameObject()->activeInHierarchy())
        return;
    const bool isRight = engine::Random::Range(0, 2) == 0;
    StartCoroutine(ShowThunder(isRight));
}

engine::Routine O_Thunder::ShowThunder(bool isRight) {
    engine::SpriteRenderer* cover = thunderCoverRenderer.get();
    if (!cover)
        co_return;
    cover->gameObject()->SetActive(true);
    if (engine::GameObject* right = rightThunder.get())
        right->SetActive(isRight);
    if (engine::GameObject* left = leftThunder.get())
        left->SetActive(!isRight);
    // A step is at least half the duration and is cut to what remains, which gives two pulses:
    // with duration 1, a first step of 0.6 leaves 0.4 for the second.
    const float shortest = 0.5f * thunderDuration, longest = 0.7f * thunderDuration;
    float elapsed = 0;
    while (true) {
        float step = engine::Random::Range(shortest, longest);
        if (step > thunderDuration - elapsed)
            step = thunderDuration - elapsed;
        // A fade still running on the cover would overwrite the bright alpha set next.
        engine::Tween::Kill(cover);
        cover->SetAlpha(kBright);
        // Holds the full brightness for one frame before the fade begins to lower it.
        co_await engine::NextFrame{};
        // The cover may have gone with its scene while this frame passed.
        if (!thunderCoverRenderer)
            co_return;
        elapsed += step;
        engine::Tween::Kill(cover);
        // The last pulse does not dim over its step but goes straight into the long fade-out.
        if (elapsed >= thunderDuration) {
            // The cover and the bolt go once the light has faded.
            engine::Ref<O_Thunder> self = this;
            engine::Tween::Fade(cover, 0, kFadeOut).OnComplete([self] {
                if (O_Thunder* t = self.get())
                    t->HideFlash();
            });
            co_return;
        }
        engine::Tween::Fade(cover, kDim, step);
        co_await engine::WaitForSeconds{step};
        if (!thunderCoverRenderer)
            co_return;
    }
}
