#include "game/lobby/popups/UI_PopUp_Setting.h"

#include <utility>

#include "engine/services/Preferences.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/VarList.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/player/M_DataManager.h"
#include "game/player/saves/C_OnGoingOnceGame.h"

namespace {

void ShowMarks(const engine::Ref<engine::GameObject>& on,
               const engine::Ref<engine::GameObject>& off, bool isOn) {
    if (auto* go = on.get())
        go->SetActive(isOn);
    if (auto* go = off.get())
        go->SetActive(!isOn);
}

// The volumes go through the sound manager so the players change at once; without one
// (a scene built for tests or tools) the choice is still stored.
void StoreSFXVolume(float volume) {
    if (auto* sound = M_SoundManager::Instance())
        sound->ChangeSFXVolume(volume);
    else
        engine::Preferences::SetFloat(M_SoundManager::kSFXVolumePreference, volume);
}

void StoreBGMVolume(float volume) {
    if (auto* sound = M_SoundManager::Instance())
        sound->ChangeBGMVolume(volume);
    else
        engine::Preferences::SetFloat(M_SoundManager::kBGMVolumePreference, volume);
}

} // namespace

UI_PopUp_Setting::UI_PopUp_Setting()
    : removeOnGoingGame([] { C_OnGoingOnceGame().RemoveOnGoingGame(); }) {}

bool UI_PopUp_Setting::IsOnSFX() {
    if (auto* sound = M_SoundManager::Instance())
        return sound->IsOnSFX();
    return engine::Preferences::GetFloat(M_SoundManager::kSFXVolumePreference, 1.0f) > 0.0f;
}

bool UI_PopUp_Setting::IsOnBGM() {
    if (auto* sound = M_SoundManager::Instance())
        return sound->IsOnBGM();
    return engine::Preferences::GetFloat(M_SoundManager::kBGMVolumePreference, VarList::bgmVolume) >
           0.0f;
}

bool UI_PopUp_Setting::IsOnColorBlindMode() {
    if (auto* data = M_DataManager::Instance())
        return data->IsOnColorBlindMode();
    return engine::ProtectedPreferences::GetBool(M_DataManager::colorBlindModeKey, false);
}

void UI_PopUp_Setting::OpenPopUp(const std::any& sendData) {
    isClose = false;
    UI_PopUp::OpenPopUp(sendData);
    ShowToggles();
}

void UI_PopUp_Setting::ShowToggles() {
    ShowMarks(sfxOnObject, sfxOffObject, IsOnSFX());
    ShowMarks(bgmOnObject, bgmOffObject, IsOnBGM());
    ShowMarks(colorBlindModeOnObject, colorBlindModeOffObject, IsOnColorBlindMode());
}

void UI_PopUp_Setting::OnOffSfx() {
    const bool isOn = !IsOnSFX();
    StoreSFXVolume(isOn ? 1.0f : 0.0f);
    ShowMarks(sfxOnObject, sfxOffObject, isOn);
}

void UI_PopUp_Setting::OnOffBgm() {
    const bool isOn = !IsOnBGM();
    StoreBGMVolume(isOn ? VarList::bgmVolume : 0.0f);
    ShowMarks(bgmOnObject, bgmOffObject, isOn);
}

void UI_PopUp_Setting::OnOffColorBlindMode() {
    const bool isOn = !IsOnColorBlindMode();
    if (auto* data = M_DataManager::Instance())
        data->SetIsOnColorBlindMode(isOn);
    else
        engine::ProtectedPreferences::SetBool(M_DataManager::colorBlindModeKey, isOn);
    ShowMarks(colorBlindModeOnObject, colorBlindModeOffObject, isOn);
    using VarnelLibrary::EventSystem::EventManager;
    EventManager* events = EventManager::Instance();
    ERR_RETURN_IF(!events, "No event bus; the blocks in play keep their pictures");
    events->PostNotification<EVENT_TYPE::CHANGE_COLOR_BLIND_MODE>(this, isOn);
}

void UI_PopUp_Setting::ClickLobbyFromMainGame() {
    auto* popUps = S_PopUpController::Instance();
    if (!popUps)
        return;
    engine::Ref<UI_PopUp_Setting> self = this;
    popUps->OpenPopUp("ButtonNotice", ButtonNoticeData(Translate::Text("포기확인텍스트"),
                                                       Translate::Text("확인"), [self] {
                                                           if (auto* popUp = self.get())
                                                               popUp->GiveUp();
                                                       }));
}

void UI_PopUp_Setting::GiveUp() {
    // Copies: leaving may load another scene, which destroys this pop-up.
    std::function<void()> remove = removeOnGoingGame;
    std::function<void()> leave = goLobbyFromMainGame;
    // Without the local save gone the lobby would resume the game just given up.
    if (remove)
        remove();
    if (leave)
        leave();
    else
        Debug::LogWarning("UI_PopUp_Setting: no way back to the lobby is set.");
}

void UI_PopUp_Setting::ClickLobbyFromQuestGame() {
    std::function<void()> leave = goLobbyFromQuestGame;
    if (leave)
        leave();
    else
        Debug::LogWarning("UI_PopUp_Setting: no way back to the lobby is set.");
}

void UI_PopUp_Setting::ClickContinue() {
    if (isClose)
        return;
    isClose = true;
    ClosePopUp();
}
