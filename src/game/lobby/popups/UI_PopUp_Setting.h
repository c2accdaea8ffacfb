#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "game/core/UI_PopUp.h"

// The puzzle scenes' settings: effect sound, music and colour-blind mode switches, a
// continue button, and a way out of the game (give up in the one-off game, leave in the
// quest game). Every switch reads and writes the device's stored settings at once.
class UI_PopUp_Setting : public UI_PopUp {
public:
    enum class Variant { OnceGame, QuestGame };

    engine::Ref<engine::GameObject> bgmOnObject;
    engine::Ref<engine::GameObject> bgmOffObject;
    engine::Ref<engine::GameObject> sfxOnObject;
    engine::Ref<engine::GameObject> sfxOffObject;
    engine::Ref<engine::GameObject> colorBlindModeOnObject;
    engine::Ref<engine::GameObject> colorBlindModeOffObject;
    bool isClose = false; // the continue button was used in this opening

    // Scene hooks. Giving up first removes the device's unfinished one-off game (by
    // default the stored "onGoingOnceGame"), then leaves for the lobby through the scene's
    // interface controller; the quest scene sets its own way back.
    std::function<void()> removeOnGoingGame;
    std::function<void()> goLobbyFromMainGame;
    std::function<void()> goLobbyFromQuestGame;

    UI_PopUp_Setting();

    void OpenPopUp(const std::any& sendData = {}) override;

    void OnOffSfx();
    void OnOffBgm();
    // Also tells the board (CHANGE_COLOR_BLIND_MODE with the new value) so its colour
    // blocks change their pictures at once.
    void OnOffColorBlindMode();
    // Asks for confirmation in "ButtonNotice"; only the confirm button gives the game up.
    void ClickLobbyFromMainGame();
    void ClickLobbyFromQuestGame();
    void ClickContinue();

    // The stored settings, as the switches show them.
    static bool IsOnSFX();
    static bool IsOnBGM();
    static bool IsOnColorBlindMode();

    // Builds the pop-up (rows "SfxRow", "BgmRow", "ColorBlindModeRow"; buttons
    // "ContinueButton" and "GiveUpButton" or "LeaveButton") below `parent`, which must lie
    // under the scene's S_PopUpController and a canvas.
    static UI_PopUp_Setting* Create(engine::Transform* parent, const std::string& popUpId,
                                    Variant variant = Variant::OnceGame);

private:
    void ShowToggles();
    void GiveUp();
};
