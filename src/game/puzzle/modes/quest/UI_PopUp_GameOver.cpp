/*
 * Holds the window back until the coins are saved: OpenPopUp fills the text and starts SaveCoins,
 * and the answer comes back to OnSaved, which shows the window, or to OnFailed, which offers
 * another SaveCoins. saving_ and saved_ steer all of it, so that one game-over pays once.
 */
#include "game/puzzle/modes/quest/UI_PopUp_GameOver.h"

#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/VarList.h"
#include "game/player/M_DataManager.h"
#include "game/player/C_AssetData.h"
#include "game/core/sound/M_SoundManager.h"

void UI_PopUp_GameOver::Awake() {
    UI_PopUp::Awake();
    // Kept as the scene set it, so every opening fills the same template.
    if (gainCoinText)
        coinTextTemplate_ = gainCoinText->text;
}

void UI_PopUp_GameOver::OpenPopUp(const std::any&) {
    // A repeated opening during or after the save would pay the coins again. A failed save leaves
    // both flags false, so a new opening may try again.
    if (saving_ || saved_)
        return;
    if (gainCoinText) {
        std::string text = coinTextTemplate_;
        const std::string coins = std::to_string(VarList::questDefaultCoinRewardAmount);
        // The search resumes behind the inserted digits: with 50 coins and "&x" at 4, it goes on
        // from 6.
        for (std::size_t at = text.find("&x"); at != std::string::npos;
             at = text.find("&x", at + coins.size()))
            text.replace(at, 2, coins);
        gainCoinText->text = text;
    }
    SaveCoins();
}

void UI_PopUp_GameOver::SaveCoins() {
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!assets) {
        Debug::LogError("GameOver has no player record to give the coins to");
        return;
    }
    // Flag and cover are set before the request, so an answer arriving within the call still finds
    // them to undo.
    saving_ = true;
    coverHooks_.Hook();
    engine::Ref<UI_PopUp_GameOver> self = this;
    assets->UpdateAssetAmount(
        AssetType::Coin, SecureInt(VarList::questDefaultCoinRewardAmount), true,
        [self] {
            if (auto* p = self.get())
                p->OnSaved();
        },
        true,
        [self] {
            if (auto* p = self.get())
                p->OnFailed();
        });
}

void UI_PopUp_GameOver::OnSaved() {
    saving_ = false;
    if (saved_)
        return;
    saved_ = true;
    coverHooks_.Unhook();
    // Calls the base directly, since this class's own override would return at once now that
    // saved_ is set.
    UI_PopUp::OpenPopUp({});
    if (auto* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::Failed, 1.0f, false);
}

void UI_PopUp_GameOver::OnFailed() {
    // Nothing reached the record; the player may try again, else the board would stay
    // ended with nothing to press (the back key does nothing here).
    saving_ = false;
    coverHooks_.Unhook();
    Debug::LogWarning("The quest's coins were not saved; the player is offered a retry");
    S_PopUpController* popUps = S_PopUpController::Instance();
    if (!popUps)
        return;
    engine::Ref<UI_PopUp_GameOver> self = this;
    popUps->OpenPopUp("ButtonNotice", std::any(ButtonNoticeData::SaveRetry([self] {
                          auto* p = self.get();
                          // The retry may be pressed after another save has begun or succeeded, so
                          // both flags are tested again.
                          if (p && !p->saving_ && !p->saved_)
                              p->SaveCoins();
                      })));
}

void UI_PopUp_GameOver::ClickGoLobby() {
    if (auto* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::ButtonClick, 1.0f, false);
    if (goLobby)
        goLobby();
}
