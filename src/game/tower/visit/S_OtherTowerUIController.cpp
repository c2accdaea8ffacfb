/*
 * Drives the visit scene's cover, name and back button: Start launches a coroutine that clears the
 * cover after a delay, while a press of the button goes out through backToLobby.
 */
#include "game/tower/visit/S_OtherTowerUIController.h"

#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/FadeCover.h"

void S_OtherTowerUIController::Start() {
    StartCoroutine(ShowRoutine());
}

engine::Routine S_OtherTowerUIController::ShowRoutine() {
    co_await engine::WaitForSeconds{kShowDelay};
    ControlActiveFadeImage(false);
}

void S_OtherTowerUIController::SetUserNameText(const std::string& userName) {
    if (engine::Text* text = userNameText.get())
        text->text = userName;
}

void S_OtherTowerUIController::ControlActiveFadeImage(bool isActive,
                                                      std::function<void()> callback) {
    FadeCover(fadeImage.get(), isActive, kFadeSeconds, std::move(callback));
}

void S_OtherTowerUIController::ClickBackToLobby() {
    if (M_SoundManager* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::ButtonClick);
    // Until the visit has set the target, a press just makes its sound.
    if (backToLobby)
        backToLobby();
}
