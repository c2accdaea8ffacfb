/*
 * Shows the price it was opened with and, on confirm, stages the parts of the purchase before a
 * single tower call whose two callbacks end the attempt. The copied data feeds the labels, the
 * staging and the work after success, so it must stay unchanged while a save runs. saving_ blocks
 * a second confirm from the first tap until Completed or Failed clears it. refilled_ and
 * heartsBeforeRefill_ carry what Failed needs to undo the heart refill.
 */
#include "game/tower/model/UI_PopUp_CreateModelRoom.h"

#include <string>

#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/tower/popups/PurchaseSteps.h"
#include "game/tower/records/C_AlreadyCreatedGridData.h"
#include "game/tower/view/O_Tower.h"

using Bus = VarnelLibrary::EventSystem::EventManager;

namespace {

void Post(engine::Object* sender, AssetType type) {
    if (Bus* bus = Bus::Instance())
        bus->PostNotification<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(sender, type);
}

void SetText(const engine::Ref<engine::Text>& text, int value) {
    if (text)
        text->text = std::to_string(value);
}

} // namespace

void UI_PopUp_CreateModelRoom::Awake() {
    UI_PopUp::Awake();
    // The price arrives type-erased with the open event and goes straight to the override below.
    onOpenEventWithData.Subscribe([this](const std::any& d) { OpenPopUp(d); });
}

void UI_PopUp_CreateModelRoom::OpenPopUp(const std::any& sendData) {
    // The pointer form of any_cast gives null for an empty or differently typed value instead of
    // throwing, so a call with the default argument stops here.
    const auto* sent = std::any_cast<CreateModelRoomData>(&sendData);
    ERR_RETURN_IF(!sent, "CreateModelRoom opened without its data");
    data = *sent;
    if (wallUseAssetImage)
        if (const S_ResourceTable* table = S_ResourceTable::Instance())
            wallUseAssetImage->sprite =
                data.wallUseAssetType == AssetType::Coin ? table->coinSprite : table->gemSprite;
    SetText(wallPriceText, data.wallPrice);
    SetText(furnitureCoinPriceText, data.furnitureCoinPrice);
    SetText(furnitureGemPriceText, data.furnitureGemPrice);
    if (furnitureGemPriceObject)
        furnitureGemPriceObject->SetActive(data.furnitureGemPrice > 0);
    // The base opens the pop-up last, after the texts and the icon hold the new values.
    UI_PopUp::OpenPopUp(sendData);
}

void UI_PopUp_CreateModelRoom::ClickButton() {
    S_LoadingPanelController* loading = S_LoadingPanelController::Instance();
    // Without a loading controller the network test is skipped and the purchase goes on.
    if (saving_ || (loading && !loading->CheckInternet()))
        return;
    C_DBUser* user = M_DataManager::CurrentUser();
    C_AssetData* assets = M_DataManager::CurrentAssets();
    // Everything the staging dereferences is tested up front, so a missing record cannot stop it
    // halfway.
    if (!user || !assets || !user->alreadyCreatedGridData || !user->inventory || !tower)
        return;
    saving_ = true;
    coverHooks_.Hook();
    // The list of ever-built places changes only after the save: read it before staging.
    const bool refill = data.wallUseAssetType == AssetType::Coin &&
                        !user->alreadyCreatedGridData->IsAlreadyCreatedGrid(data.grid);
    user->alreadyCreatedGridData->UpdateAlreadyCreatedGridData(data.grid, nullptr, false);
    engine::Ref<UI_PopUp_CreateModelRoom> self = this;
    refilled_ = refill;
    // The returned heart count is kept for Failed. The callback runs the gain effect only if the
    // pop-up still exists.
    if (refill)
        heartsBeforeRefill_ = purchase_steps::StageHeartRefill(this, [self](int gained) {
            UI_PopUp_CreateModelRoom* p = self.get();
            IAssetGainShow* show = p ? p->assetGainShow.get() : nullptr;
            if (show && p->heartCreatePos)
                show->CreateAssetGainShow(AssetType::Heart, p->heartCreatePos->position(), gained);
        });
    purchase_steps::StageAchievementStep(this, AchievementKind::CollectFurniture,
                                         static_cast<int>(data.requiredBuyFurnitureList.size()));
    for (const auto& [id, copies] : data.requiredBuyFurnitureList) {
        // id refers into data's list, so the callback takes its own copy of the number.
        const int itemId = id;
        user->inventory->UpdateInventory(
            itemId, copies,
            [self, itemId] {
                if (Bus* bus = Bus::Instance())
                    bus->PostNotification<EVENT_TYPE::BUY_FURNITURE>(self.get(), itemId);
            },
            false);
    }
    const int coins = data.CoinTotal(), gems = data.GemTotal();
    // A total of zero stages no payment. Only coins also count towards an achievement.
    if (coins > 0) {
        purchase_steps::StageAchievementStep(this, AchievementKind::UseCoin, coins);
        assets->UpdateAssetAmount(
            AssetType::Coin, SecureInt(-coins), true, [self] { Post(self.get(), AssetType::Coin); },
            false);
    }
    if (gems > 0)
        assets->UpdateAssetAmount(
            AssetType::Gem, SecureInt(-gems), true, [self] { Post(self.get(), AssetType::Gem); },
            false);
    // Comes after all the staging, because this write is what sends it.
    tower->CompleteEditModelRoom(
        [self] {
            if (UI_PopUp_CreateModelRoom* p = self.get())
                p->Completed();
        },
        [self] {
            if (UI_PopUp_CreateModelRoom* p = self.get())
                p->Failed();
        });
}

void UI_PopUp_CreateModelRoom::Completed() {
    saving_ = false;
    refilled_ = false;
    // The panel's callback leaves the edit and slides the strip away before the pop-up closes.
    if (data.callback)
        data.callback();
    if (M_DataManager* manager = M_DataManager::Instance())
        if (manager->GetTutorialProgress() == TutorialProgress::CreateRoom && onTutorialBuild)
            onTutorialBuild();
    ClosePopUp();
    if (M_SoundManager* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::Purchase);
    // Every copy of the model room stands in the tower now.
    if (C_DBUser* user = M_DataManager::CurrentUser(); user && user->inventory)
        for (const auto& [id, copies] : data.modelRoomFurnitureList)
            user->inventory->UpdateAvailableItemCount(id, -static_cast<int>(copies));
    coverHooks_.Unhook();
}

void UI_PopUp_CreateModelRoom::Failed() {
    // Cleared so the player can confirm again from the pop-up that is still open.
    saving_ = false;
    coverHooks_.Unhook();
    // The stored count belongs to this attempt only when it staged a refill; otherwise it may be
    // left from an earlier one.
    if (refilled_)
        purchase_steps::RestoreHearts(this, heartsBeforeRefill_);
    refilled_ = false;
}
