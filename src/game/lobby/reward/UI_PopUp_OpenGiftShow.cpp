/*
 * Plays the gift animation and then hands control on. Awake lets the open event lead to OpenPopUp,
 * which takes the callback out of the data, starts the tweens and runs Show. Show waits for
 * kShowSeconds, runs the callback and closes the pop-up.
 */
#include "game/lobby/reward/UI_PopUp_OpenGiftShow.h"

#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/GiftMotion.h"

void UI_PopUp_OpenGiftShow::Awake() {
    UI_PopUp::Awake();
    onOpenEventWithData.Subscribe([this](const std::any& data) { OpenPopUp(data); });
}

void UI_PopUp_OpenGiftShow::OpenPopUp(const std::any& sendData) {
    std::function<void()> callback;
    // The pointer form of any_cast gives null for empty or other data instead of throwing, so the
    // callback just stays empty.
    if (const auto* data = std::any_cast<OpenGiftShowData>(&sendData))
        callback = data->callback;
    isNowOpen = true;
    gameObject()->SetActive(true);
    if (engine::Graphic* back = popUpBackImage.get()) {
        engine::Tween::Kill(back);
        engine::Tween::Fade(back, kBackdropAlpha, kDuration).SetTarget(back);
    }
    if (engine::Transform* panel = popUpTrans.get())
        panel->SetLocalScale(engine::Vector3::one());
    StartCoroutine(gift_motion::TurnGlow(glowTrans));
    if (engine::Transform* gift = giftImageTrans.get()) {
        // The gift trembles harder and harder until it opens.
        engine::Tween::Kill(gift);
        gift->SetLocalScale(engine::Vector3::one());
        engine::Tween::PunchRotation(gift, engine::Vector3(0, 0, 18), kShowSeconds, 14, 1.0f);
        engine::Tween::Scale(gift, engine::Vector3(1.25f, 1.25f, 1.25f), kShowSeconds)
            .SetEase(engine::Ease::InQuad);
    }
    // Show takes the callback by value, so it lives in the coroutine after OpenPopUp has returned.
    StartCoroutine(Show(std::move(callback)));
}

engine::Routine UI_PopUp_OpenGiftShow::Show(std::function<void()> callback) {
    if (auto* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::GachaReady, 1.0f, false);
    co_await engine::WaitForSeconds{kShowSeconds};
    if (auto* sound = M_SoundManager::Instance())
        sound->StopSFX(SFX::GachaReady);
    // Runs before ClosePopUp, so what it opens is requested while the gift is still active.
    if (callback)
        callback();
    ClosePopUp();
}

void UI_PopUp_OpenGiftShow::ClosePopUp() {
    isNowOpen = false;
    gameObject()->SetActive(false);
}
