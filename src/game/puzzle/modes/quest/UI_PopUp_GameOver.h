#pragma once
#include <any>
#include <functional>
#include <string>

#include "engine/ui/Text.h"
#include "game/backend/loading/LoadingCoverHooks.h"
#include "game/core/UI_PopUp.h"

// "GameOver": the end of a quest whose board ran out before the mission was done. It
// saves the consolation coins behind the loading cover and shows itself once they are
// saved; a failed save offers a retry (which stages the coins anew) instead. Its lobby
// button leads back to the lobby.
class UI_PopUp_GameOver : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "GameOver";

    // Its scene text holds "&x", which the opening replaces by the coins.
    engine::Ref<engine::Text> gainCoinText;
    // The scene's way back to the lobby (the interface controller's).
    std::function<void()> goLobby;

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClickGoLobby();

    bool IsSaving() const { return saving_; }
    bool IsSaved() const { return saved_; }

    // Builds the pop-up (button "LobbyButton") below `parent`, which must lie under the
    // scene's S_PopUpController and a canvas.
    static UI_PopUp_GameOver* Create(engine::Transform* parent);

protected:
    void Awake() override;

private:
    void SaveCoins();
    void OnSaved();
    void OnFailed();

    std::string coinTextTemplate_;
    LoadingCoverHooks coverHooks_;
    bool saving_ = false;
    bool saved_ = false;
};
