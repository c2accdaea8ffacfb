/*
 * Gives the store's screens and cards their shared steps, looking up the singletons at call time
 * so that a scene without one of them still works. Purchases go through the player record in
 * stages: changes made with a false save flag wait there until a later change is made with a true
 * one. StageCoinPack does both halves itself, while StageFurnitureAchievements only stages and
 * leaves the save to its caller. The video cover is the one part with state, and its shown_ flag
 * decides who lowers the loading panel.
 */
#include "game/store/shop/StoreKit.h"

#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/VarList.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"

using VarnelLibrary::EventSystem::EventManager;

namespace store_kit {

bool Online() {
    S_LoadingPanelController* loading = S_LoadingPanelController::Instance();
    return !loading || loading->CheckInternet();
}

void Play(SFX sfx) {
    if (M_SoundManager* sound = M_SoundManager::Instance())
        sound->PlaySFX(sfx, 1, false);
}

void OpenPopUp(const std::string& popUpId, const std::any& data) {
    S_PopUpController* popUps = S_PopUpController::Instance();
    ERR_RETURN_IF(!popUps, "no pop-up controller to open " + popUpId);
    if (data.has_value())
        popUps->OpenPopUp(popUpId, data);
    else
        popUps->OpenPopUp(popUpId);
}

void PostAssetAmount(engine::Object* sender, AssetType type) {
    EventManager* events = EventManager::Instance();
    ERR_RETURN_IF(!events, "No event bus; the bars keep the old amount");
    events->PostNotification<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(sender, type);
}

void Confirm(const char* contentKey, std::function<void()> onConfirm) {
    OpenPopUp("ButtonNotice",
              std::any(ButtonNoticeData(Translate::Text(contentKey), Translate::Text("확인"),
                                        std::move(onConfirm))));
}

namespace {

// The new value is the current one plus `add` at the same step index: 40 with an `add` of 300 is
// written as 340. The callback holds `kind` by value because it can run long after this call has
// returned.
void StageStep(C_DBUser& user, AchievementKind kind, int add) {
    M_DataManager* data = M_DataManager::Instance();
    const C_AchievementData* record = data ? data->achievementList.Find(kind) : nullptr;
    ERR_RETURN_IF(!record, "no achievement record for the purchase");
    user.UpdateAchievement(
        kind, record->NowProcessIndex(), record->NowProcessValue() + add,
        [kind] {
            if (EventManager* events = EventManager::Instance())
                events->PostNotification<EVENT_TYPE::UPDATE_ACHIEVEMENT_PROCESS>(nullptr, kind);
        },
        false);
}

} // namespace

void StageFurnitureAchievements(int coinsPaid) {
    C_DBUser* user = M_DataManager::CurrentUser();
    ERR_RETURN_IF(!user, "no player record for the purchase's achievements");
    if (coinsPaid > 0)
        StageStep(*user, AchievementKind::UseCoin, coinsPaid);
    StageStep(*user, AchievementKind::CollectFurniture, 1);
}

bool StageCoinPack(int index, std::function<void()> onSaved, std::function<void()> onFailed) {
    // Both tables are tested because both are indexed below; a pack needs a price as well as an
    // amount.
    if (index < 0 || index >= static_cast<int>(VarList::assetStoreCoinAmount.size()) ||
        index >= static_cast<int>(VarList::assetStoreCoinPrice.size()))
        return false;
    C_AssetData* assets = M_DataManager::CurrentAssets();
    ERR_RETURN_IF(!assets, "no player record for the coin pack", false);
    const auto i = static_cast<std::size_t>(index);
    // The price goes first and unsaved, so the save made by the coin step carries both. With a
    // price of 30 and an amount of 500, -30 gems and +500 coins are written together.
    assets->UpdateAssetAmount(AssetType::Gem, SecureInt(-VarList::assetStoreCoinPrice[i]), true,
                              nullptr, false);
    assets->UpdateAssetAmount(AssetType::Coin, SecureInt(VarList::assetStoreCoinAmount[i]), true,
                              std::move(onSaved), true, std::move(onFailed));
    return true;
}

void VideoCover::Show(engine::Component& host, float seconds) {
    // Ending the earlier cover first keeps two timers from running, where the older one would
    // lower the newer cover too soon.
    End(host);
    cor_ = host.StartCoroutine(Wait(seconds));
}

engine::Routine VideoCover::Wait(float seconds) {
    if (S_LoadingPanelController* loading = S_LoadingPanelController::Instance())
        loading->ActiveLoadingPanel();
    shown_ = true;
    co_await engine::WaitForSeconds{seconds};
    // Cleared before the panel goes down, so a later End finds nothing to lower.
    shown_ = false;
    if (S_LoadingPanelController* loading = S_LoadingPanelController::Instance())
        loading->InactiveLoadingPanel();
}

void VideoCover::End(engine::Component& host) {
    // Stopping the routine skips its last lines, so the panel has to be lowered here if it was
    // already up. A repeated call does nothing.
    if (cor_.IsRunning())
        host.StopCoroutine(cor_);
    cor_ = {};
    if (!shown_)
        return;
    shown_ = false;
    if (S_LoadingPanelController* loading = S_LoadingPanelController::Instance())
        loading->InactiveLoadingPanel();
}

} // namespace store_kit
