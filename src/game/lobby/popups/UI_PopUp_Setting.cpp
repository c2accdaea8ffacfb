/*
 * Runs the puzzle scenes' settings pop-up: switches that write through to the stored settings, and
 * the ways out of a game. Leaving goes through the function hooks, so the class itself knows no
 * scene; the scene must set the hook for its variant, or the tap only logs a warning. Giving up
 * passes through a confirmation pop-up first, whose callback leads to GiveUp.
 */
#include "game/lobby/popups/UI_PopUp_Setting.h"

#include <utility>

#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/lobby/popups/SettingStore.h"
#include "game/player/saves/C_OnGoingOnceGame.h"

using setting_store::ShowMarks;

// Only the removal hook has a default; the save object is created when the hook runs, not when the
// pop-up is built.
UI_PopUp_Setting::UI_PopUp_Setting()
    : removeOnGoingGame([] { C_OnGoingOnceGame().RemoveOnGoingGame(); }) {}

bool UI_PopUp_Setting::IsOnSFX() {
    return setting_store::IsOnSFX();
}
bool UI_PopUp_Setting::IsOnBGM() {
    return setting_store::IsOnBGM();
}
bool UI_PopUp_Setting::IsOnColorBlindMode() {
    return setting_store::IsOnColorBlindMode();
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
    ShowMarks(sfxOnObject, sfxOffObject, setting_store::FlipSFX());
}

void UI_PopUp_Setting::OnOffBgm() {
    ShowMarks(bgmOnObject, bgmOffObject, setting_store::FlipBGM());
}

void UI_PopUp_Setting::OnOffColorBlindMode() {
    // The flip and the marks come before the event bus check, so without a bus the setting is
    // still changed and only the notification is dropped.
    const bool isOn = setting_store::FlipColorBlindMode();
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
    // The confirmation runs later, when this pop-up may be gone. The callback therefore holds a
    // Ref and checks it, not a bare this.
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
    // Copied for the same reason as in GiveUp. No save is removed on this way out.
    std::function<void()> leave = goLobbyFromQuestGame;
    if (leave)
        leave();
    else
        Debug::LogWarning("UI_PopUp_Setting: no way back to the lobby is set.");
}

void UI_PopUp_Setting::ClickContinue() {
    // A second tap in the same opening is ignored; OpenPopUp clears the flag for the next one.
    if (isClose)
        return;
    isClose = true;
    ClosePopUp();
}
