/*
 * Draws one milestone of a score track and pays out its reward. A row's state follows from its
 * target, the player's best score and the last target already claimed. Init stores the record and
 * sets pictures and amounts, then leaves the state marks and the best-score marker to
 * UpdateRewardButton, which can run again on its own once the player record has changed.
 * ClickReward checks the state afresh, moves the claimed target forward and grants the reward
 * through a call that takes success and failure callbacks. Success posts an event on which the
 * other rows can redraw.
 */
#include "game/lobby/achievements/UI_AchievementElementBestScore.h"

#include <algorithm>
#include <string>

#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/board/ItemType.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"

using VarnelLibrary::EventSystem::EventManager;

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.get())
        g->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& ref, const std::string& text, bool shown) {
    if (engine::Text* t = ref.get()) {
        t->text = text;
        t->gameObject()->SetActive(shown);
    }
}

// The result is a reference, so the fallback has to be a static map that outlives the call. With
// that empty map StateOf finds no next milestone, and nothing becomes claimable.
const std::map<int, C_AchievementDataBestScore>& Table() {
    static const std::map<int, C_AchievementDataBestScore> empty;
    const M_DataManager* data = M_DataManager::Instance();
    return data ? data->achievementBestScoreList : empty;
}

// A missing player counts as a best of 0, and as a claimed score of 0 below, so rows can be drawn
// before a record exists.
int TopScore() {
    const C_DBUser* user = M_DataManager::CurrentUser();
    return user ? static_cast<int>(user->topScore) : 0;
}

int GainedRewardScore() {
    const C_DBUser* user = M_DataManager::CurrentUser();
    return user ? static_cast<int>(user->gainedRewardScore) : 0;
}

} // namespace

// Reaching a target is not enough: it must also be the first one above the last claim. With
// targets 1000, 3000 and 5000, a claimed score of 1000 and a best of 6000, the rows read Claimed,
// Claimable and NotYet. The 5000 row opens only after 3000 has been claimed.
UI_AchievementElementBestScore::State
UI_AchievementElementBestScore::StateOf(int target, int topScore, int gainedRewardScore,
                                        const std::map<int, C_AchievementDataBestScore>& table) {
    if (target <= gainedRewardScore)
        return State::Claimed;
    // upper_bound skips a key equal to the claimed score, so this is the lowest target still
    // unpaid, or end() when all are paid.
    const auto next = table.upper_bound(gainedRewardScore);
    const bool isNext = next != table.end() && next->first == target;
    return isNext && topScore >= target ? State::Claimable : State::NotYet;
}

// Measures progress inside this row's own span. With before 1000 and target 3000, a best of 1500
// gives 500 / 2000 = 0.25 and an end cap; 3000 or more gives 1 without a cap, and anything under
// 1000 gives 0 without a cap.
float UI_AchievementElementBestScore::GaugeRatio(int topScore, int before, int target, bool* tail) {
    float ratio = 0;
    bool part = false;
    if (topScore >= target) {
        // Testing target > before keeps the division below from ever having a zero or negative
        // divisor.
        ratio = 1;
    } else if (topScore >= before && target > before) {
        ratio = static_cast<float>(topScore - before) / static_cast<float>(target - before);
        part = true;
    }
    if (tail)
        *tail = part;
    return ratio;
}

// The laid-out width is taken as the full gauge. It must be read before Init resizes the gauge,
// because every later width is a share of this value.
void UI_AchievementElementBestScore::Awake() {
    if (engine::RectTransform* gauge = gaugeFrontImageRectTrans.get())
        firstGaugeWidth = gauge->sizeDelta().x;
}

engine::Transform* UI_AchievementElementBestScore::Init(const C_AchievementDataBestScore* data,
                                                        bool isTail, int lastTarget) {
    // Clearing the record for the tail makes UpdateRewardButton and ClickReward return early on
    // that row.
    achievementData = isTail ? nullptr : data;
    const int top = TopScore();
    engine::RectTransform* gauge = gaugeFrontImageRectTrans.get();
    // A null record is drawn like the tail: no target, no reward marks and a gauge of zero width.
    // The marker and end cap appear once the best has reached lastTarget.
    if (isTail || !data) {
        if (engine::Text* text = topScoreText.get())
            text->text = std::to_string(top);
        SetShown(rewardButton, false);
        SetShown(rewardYet, false);
        SetShown(rewardComplete, false);
        if (engine::Text* text = targetScoreText.get())
            text->gameObject()->SetActive(false);
        if (gauge)
            gauge->SetSizeDelta({0, gauge->sizeDelta().y});
        SetShown(gaugeTail, top >= lastTarget);
        SetShown(topScoreObject, top >= lastTarget);
        return nullptr;
    }
    const S_ResourceTable* table = S_ResourceTable::Instance();
    if (data->rewardType == AchievementRewardType::Coin ||
        data->rewardType == AchievementRewardType::Gem) {
        const std::string sprite = !table ? std::string()
                                   : data->rewardType == AchievementRewardType::Coin
                                       ? table->coinSprite
                                       : table->gemSprite;
        // The same picture goes into every slot, since any of the state marks may be the one
        // shown. The two lists may differ in length, hence the bound check before the item picture
        // at the same index is hidden.
        for (std::size_t i = 0; i < assetImage.size(); ++i) {
            if (engine::Image* image = assetImage[i].get()) {
                image->gameObject()->SetActive(true);
                image->sprite = sprite;
            }
            if (i < itemImage.size())
                if (engine::Image* image = itemImage[i].get())
                    image->gameObject()->SetActive(false);
        }
        const std::string amount = std::to_string(data->rewardAmount);
        SetText(rewardButtonAmountText, amount, true);
        SetText(rewardYetAmountText, amount, true);
        SetText(rewardCompleteAmountText, amount, true);
    } else if (data->rewardType == AchievementRewardType::Item) {
        const std::string sprite =
            table ? table->InGameItemPicture(static_cast<ItemType>(data->rewardItemId)) : "";
        for (std::size_t i = 0; i < itemImage.size(); ++i) {
            if (i < assetImage.size())
                if (engine::Image* image = assetImage[i].get())
                    image->gameObject()->SetActive(false);
            if (engine::Image* image = itemImage[i].get()) {
                image->gameObject()->SetActive(true);
                image->sprite = sprite; // kept in its box: at native size it covers the button
            }
        }
        // Item rewards are drawn without an amount, so the texts that coin and gem rows fill are
        // switched off here.
        for (const auto* text :
             {&rewardButtonAmountText, &rewardYetAmountText, &rewardCompleteAmountText})
            if (engine::Text* t = text->get())
                t->gameObject()->SetActive(false);
    }
    if (engine::Text* text = targetScoreText.get())
        text->text = std::to_string(data->targetScore);
    // Needs achievementData, which was set at the top, because the state is computed from the
    // stored record and not from the argument.
    engine::Transform* focus = UpdateRewardButton();
    bool tail = false;
    const float ratio = GaugeRatio(top, data->beforeTargetScore, data->targetScore, &tail);
    // Scaled from the saved full width, not the current one, so repeated calls don't shrink the
    // gauge further: a width of 200 at ratio 0.25 gives 50 each time.
    if (gauge)
        gauge->SetSizeDelta({firstGaugeWidth * ratio, gauge->sizeDelta().y});
    SetShown(gaugeTail, tail);
    return focus;
}

// Recomputes the state from the current player record, so it can be called whenever a claim may
// have changed it. Pictures, amounts and gauge stay as Init left them.
engine::Transform* UI_AchievementElementBestScore::UpdateRewardButton() {
    const C_AchievementDataBestScore* data = achievementData;
    if (!data)
        return nullptr;
    const int top = TopScore();
    const State state = StateOf(data->targetScore, top, GainedRewardScore(), Table());
    SetShown(rewardButton, state == State::Claimable);
    SetShown(rewardYet, state == State::NotYet);
    SetShown(rewardComplete, state == State::Claimed);
    // The lower bound is exclusive and the upper inclusive: a best of exactly 1000 puts the marker
    // in the row that ends at 1000, not in the one that starts there.
    const bool marker = data->beforeTargetScore < top && top <= data->targetScore;
    SetShown(topScoreObject, marker);
    if (marker)
        if (engine::Text* text = topScoreText.get())
            text->text = std::to_string(top);
    // NotYet also covers a milestone whose score is reached but which waits behind an unpaid one,
    // so such a row can be the scroll target too.
    engine::GameObject* yet = rewardYet.get();
    return yet && state == State::NotYet ? yet->transform() : nullptr;
}

void UI_AchievementElementBestScore::ClickReward() {
    const C_AchievementDataBestScore* data = achievementData;
    if (claiming_ || !store_kit::Online() || !data)
        return;
    store_kit::Play(SFX::ButtonClick);
    const AchievementRewardType type = data->rewardType;
    if (type != AchievementRewardType::Coin && type != AchievementRewardType::Gem &&
        type != AchievementRewardType::Item)
        return;
    C_DBUser* user = M_DataManager::CurrentUser();
    // This check comes before claiming_ is set and the cover hooked, so returning here leaves
    // nothing to release.
    ERR_RETURN_IF(!user || !user->assetData || !user->addItemCount,
                  "no player record for the best-score claim");
    // The button is only drawn for the next milestone reached; the record decides anyway.
    if (StateOf(data->targetScore, user->topScore, user->gainedRewardScore, Table()) !=
        State::Claimable) {
        // A button that no longer matches the record is redrawn instead of paid.
        UpdateRewardButton();
        return;
    }
    // Blocks further clicks on this row until one of the callbacks below clears it.
    claiming_ = true;
    Cover().Hook();
    // Runs before the reward call, so the rows that redraw after success already see this target
    // as claimed.
    user->UpdateGainedRewardScore(data->targetScore, nullptr, false);
    // The callbacks may arrive after the row is destroyed, so they hold a reference they can test
    // rather than a bare this. The type and item id are copied for the same reason.
    engine::Ref<UI_AchievementElementBestScore> self = this;
    auto paid = [self, type, itemId = data->rewardItemId] {
        UI_AchievementElementBestScore* row = self.get();
        if (!row)
            return;
        row->claiming_ = false;
        SetShown(row->rewardButton, false);
        SetShown(row->rewardYet, false);
        SetShown(row->rewardComplete, true);
        if (type == AchievementRewardType::Item) {
            store_kit::Play(SFX::Reward);
            store_kit::OpenPopUp("GainInGameItem", std::any(static_cast<ItemType>(itemId)));
        } else if (IAssetGainShow* show = row->assetGainShow.get()) {
            // The icons start from the button's place; its transform is still readable although
            // the button has just been hidden.
            engine::GameObject* button = row->rewardButton.get();
            const engine::Vector3 from =
                button ? button->transform()->position() : row->transform()->position();
            show->CreateAssetGainShow(type == AchievementRewardType::Coin ? AssetType::Coin
                                                                          : AssetType::Gem,
                                      from, kFlyingIcons);
        }
        // Claiming one milestone can open the next. After 3000 is paid with a best of 6000, the
        // 5000 row turns from NotYet to Claimable when the list handles this event.
        if (EventManager* events = EventManager::Instance())
            events->PostNotification<EVENT_TYPE::UPDATE_ACHIEVEMENT_BEST_SCORE_REWARD_BUTTON>(
                row, NoParam{});
        row->Cover().Unhook();
        C_DBUser::UpdatePossibleAchievementRewardAlarm();
    };
    auto failed = [self] {
        if (UI_AchievementElementBestScore* row = self.get()) {
            row->claiming_ = false;
            row->Cover().Unhook();
        }
    };
    // Both calls receive the same two callbacks, because claiming_ and the cover are released only
    // there.
    if (type == AchievementRewardType::Item)
        user->addItemCount->UpdateAddictionalCount(static_cast<ItemType>(data->rewardItemId), paid,
                                                   true, failed);
    else
        user->assetData->UpdateAssetAmount(type == AchievementRewardType::Coin ? AssetType::Coin
                                                                               : AssetType::Gem,
                                           data->rewardAmount, true, paid, true, failed);
}
