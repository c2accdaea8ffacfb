/*
 * Draws a quest reward once, saves it and then shows it page by page. OpenPopUp is the single
 * entry and acts by state: the first call runs InitReward and SaveReward, and later calls show a
 * page only once saved_ is set. OnSaved starts the gift show, whose callback opens this pop-up
 * again for the first page; ClickOk asks for the following ones. OnFailed leaves the drawn amounts
 * in their fields, so that SaveReward can run again with them. The isGained flags record which
 * pages are done.
 */
#include "game/lobby/reward/UI_PopUp_GainReward.h"

#include "game/core/M_GameManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/VarList.h"
#include "game/player/M_DataManager.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/lobby/reward/OpenGiftShowData.h"
#include "game/lobby/reward/QuestRewardDraw.h"

namespace {

constexpr float kFlashSeconds = 0.3f;

std::string WithAmount(const char* key, const std::string& x) {
    std::string text = Translate::Text(key);
    // The search goes on behind the inserted text, so a value that itself contains "&x" is not
    // replaced again and the loop ends.
    for (std::size_t at = text.find("&x"); at != std::string::npos;
         at = text.find("&x", at + x.size()))
        text.replace(at, 2, x);
    return text;
}

int OwnedCount(int itemId) {
    const C_DBUser* user = M_DataManager::CurrentUser();
    return user && user->inventory ? user->inventory->GetHaveItemCount(itemId) : 0;
}

} // namespace

// The furniture flag counts only together with isExistItemReward, because InitReward also sets it
// when there is no furniture. After the gem and coin pages of such a reward the result is 1 + 1 +
// 0 = 2.
int UI_PopUp_GainReward::PagesShown() const {
    return static_cast<int>(isGainedGemReward) + static_cast<int>(isGainedCoinReward) +
           static_cast<int>(isExistItemReward && isGainedItemReward);
}

int UI_PopUp_GainReward::GetRewardGemAmount() {
    return QuestRewardDraw::GemAmount();
}

int UI_PopUp_GainReward::GetRewardItemId() {
    C_DBUser* user = M_DataManager::CurrentUser();
    M_DataManager* data = M_DataManager::Instance();
    // Read before the flag is staged below, so the draw still sees the first mission as open.
    // Without a user it counts as done, which rules out the fixed piece.
    const bool firstDone = !user || user->isCompletedFirstMission;
    if (!firstDone) {
        // Goes out with the reward's save.
        user->UpdateIsCompletedFirstMission(nullptr, false);
        // Remembered so that SaveReward can stage the flag again after a failed save.
        stagedFirstMission_ = true;
    }
    static const OrderedTable<int, C_ItemStaticInfo> kNoItems;
    // Without a data manager the table is empty, so no item can be found and the id stays -1.
    const QuestRewardDraw::Furniture drawn =
        QuestRewardDraw::Item(firstDone, data ? data->itemStaticInfo : kNoItems, &OwnedCount);
    if (drawn.firstMission)
        if (M_GameManager* game = M_GameManager::Instance())
            game->isTurnRateUs = true;
    isExistItemReward = drawn.itemId >= 0;
    return drawn.itemId;
}

void UI_PopUp_GainReward::OpenPopUp(const std::any&) {
    if (!isInitReward) {
        InitReward();
        return;
    }
    // Until the save has succeeded, opening again neither draws nor shows anything.
    if (saved_)
        ShowNextPage();
}

void UI_PopUp_GainReward::InitReward() {
    if (fadeImage)
        fadeImage->gameObject()->SetActive(false);
    rewardGemAmount = GetRewardGemAmount();
    rewardItemId = GetRewardItemId();
    // Set before the save starts, so a reopening during the save or after a failure cannot draw a
    // second reward.
    isInitReward = true;
    // With no furniture its page counts as already shown.
    if (rewardItemId < 0)
        isGainedItemReward = true;
    SaveReward();
}

void UI_PopUp_GainReward::SaveReward() {
    C_DBUser* user = M_DataManager::CurrentUser();
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!user || !assets) {
        Debug::LogError("GainReward has no player record to give the reward to");
        return;
    }
    saving_ = true;
    coverHooks_.Hook();
    // A retry stages the same reward again: the flag of the first draw too.
    if (stagedFirstMission_ && !user->isCompletedFirstMission)
        user->UpdateIsCompletedFirstMission(nullptr, false);
    // The steps from here to the coins pass false and no callback; the gem update at the end
    // passes true and carries both callbacks. It has to stay last, or later changes would miss the
    // batch.
    if (rewardItemId >= 0) {
        if (user->inventory)
            user->inventory->UpdateInventory(rewardItemId, 1, nullptr, false);
        M_DataManager* data = M_DataManager::Instance();
        // Collecting furniture also moves its achievement on by one, from the value the record
        // holds now.
        if (const C_AchievementData* record =
                data ? data->achievementList.Find(AchievementKind::CollectFurniture) : nullptr)
            user->UpdateAchievement(AchievementKind::CollectFurniture, record->NowProcessIndex(),
                                    record->NowProcessValue() + 1, nullptr, false);
    }
    assets->UpdateAssetAmount(AssetType::Coin, SecureInt(VarList::questDefaultCoinRewardAmount),
                              true, nullptr, false);
    // The answer may come after the pop-up is gone. The callbacks hold a Ref and look it up again
    // instead of keeping a raw this.
    engine::Ref<UI_PopUp_GainReward> self = this;
    assets->UpdateAssetAmount(
        AssetType::Gem, SecureInt(rewardGemAmount), true,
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

void UI_PopUp_GainReward::OnSaved() {
    saving_ = false;
    if (saved_)
        return;
    // Must be set before the gift show opens: its callback comes back through OpenPopUp, which
    // shows a page only when saved_ is true.
    saved_ = true;
    coverHooks_.Unhook();
    S_PopUpController* popUps = S_PopUpController::Instance();
    if (!popUps)
        return;
    popUps->OpenPopUp("OpenGiftShow", std::any(OpenGiftShowData([] {
                          if (auto* p = S_PopUpController::Instance())
                              p->OpenPopUp(kPopUpId);
                      })));
}

void UI_PopUp_GainReward::OnFailed() {
    // Nothing reached the record and nothing is drawn again: the retry sends this reward.
    saving_ = false;
    coverHooks_.Unhook();
    Debug::LogWarning("The quest reward was not saved; the player is offered a retry");
    S_PopUpController* popUps = S_PopUpController::Instance();
    if (!popUps)
        return;
    engine::Ref<UI_PopUp_GainReward> self = this;
    popUps->OpenPopUp("ButtonNotice", std::any(ButtonNoticeData::SaveRetry([self] {
                          auto* p = self.get();
                          // The notice can outlive the pop-up, and its retry must not start a
                          // second save while one is running or after one has succeeded.
                          if (p && !p->saving_ && !p->saved_)
                              p->SaveReward();
                      })));
}

void UI_PopUp_GainReward::ShowPage(const std::string& sprite, const std::string& text,
                                   bool furniture, bool brand0) {
    if (auto* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::Reward, 1.0f, false);
    if (itemBackImage)
        itemBackImage->color = furniture && brand0 ? builderBrandBackColor : engine::Color::white();
    if (itemEffectObject)
        itemEffectObject->SetActive(false);
    if (engine::Image* flash = fadeImage.get()) {
        flash->gameObject()->SetActive(true);
        // A fade still running from the previous page would go on changing the alpha, so it ends
        // before the flash restarts at 1.
        engine::Tween::Kill(flash);
        flash->SetAlpha(1.0f);
        engine::Tween::Fade(flash, 0.0f, kFlashSeconds).SetTarget(flash);
    }
    // The picture fills the plate: the generated art's own size is an icon's.
    if (itemThumbnail)
        itemThumbnail->sprite = sprite;
    if (itemNameText)
        itemNameText->text = text;
    // The base class is named on purpose: a plain OpenPopUp would reach this class's override and
    // from there ShowNextPage again. It comes last, when the page's content is in place.
    UI_PopUp::OpenPopUp({});
}

void UI_PopUp_GainReward::ShowNextPage() {
    // One page per call, chosen by the first flag not yet set. With furniture, three calls show
    // gems, coins and the item; a fourth finds all flags set and does nothing.
    if (!isGainedGemReward) {
        ShowPage(gemRewardSprite,
                 WithAmount("미션클리어보석획득텍스트", std::to_string(rewardGemAmount)), false,
                 false);
        isGainedGemReward = true;
        return;
    }
    if (!isGainedCoinReward) {
        ShowPage(coinRewardSprite,
                 WithAmount("미션클리어코인획득텍스트",
                            std::to_string(VarList::questDefaultCoinRewardAmount)),
                 false, false);
        isGainedCoinReward = true;
        return;
    }
    if (isExistItemReward && !isGainedItemReward) {
        M_DataManager* data = M_DataManager::Instance();
        const C_ItemStaticInfo* info = data ? data->itemStaticInfo.Find(rewardItemId) : nullptr;
        // An item missing from the table still gets a name: id 12 looks up the text key "아이템12".
        const std::string name =
            info ? info->ItemName() : Translate::Text("아이템" + std::to_string(rewardItemId));
        ShowPage(C_ItemStaticInfo::ThumbnailName(rewardItemId), WithAmount("가구획득텍스트", name),
                 true, info && info->brandType == BrandType::Brand0);
        isGainedItemReward = true;
    }
}

void UI_PopUp_GainReward::ClickOk() {
    // leaving_ keeps a second press from calling goLobby twice; presses on a closed pop-up are
    // ignored.
    if (!isNowOpen || leaving_)
        return;
    if (isGainedGemReward && isGainedCoinReward && (!isExistItemReward || isGainedItemReward)) {
        leaving_ = true;
        if (goLobby)
            goLobby();
        return;
    }
    if (engine::Transform* panel = popUpTrans.get()) {
        // The panel's running tween ends first, so it cannot overwrite the collapsed scale from
        // which the next page opens.
        engine::Tween::Kill(panel);
        panel->SetLocalScale(CollapsedScale());
    }
    OpenPopUp({});
}
