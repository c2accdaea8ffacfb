/*
 * Saves a finished game's result, then shows it and leads on to a retry, a video reward or the
 * lobby. OpenPopUp copies the game's totals, StageResult writes them as one batch, and the card
 * appears when OnResultSaved runs; a failure leads to a notice that stages the same copies again.
 * The buttons stay dead until resultSaved_ is set, and the payingHeart_, leaving_ and
 * adsRewarding_ flags keep their requests from overlapping. The amounts held before the save are
 * kept so that the way to the lobby can count up from them.
 */
#include "game/puzzle/modes/result/UI_PopUp_GameResult.h"

#include "game/core/CustomUtil.h"
#include "game/core/widgets/KeyGauge.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/VarList.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/PopUpMotion.h"
#include "game/core/widgets/UI_AssetGainShow.h"
#include "game/marketing/M_AdsManager.h"
#include "game/marketing/SingularEventData.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/puzzle/modes/once/S_UIController_OnceGame.h"

namespace {

using engine::Transform;
using engine::Vector3;
using VarnelLibrary::EventSystem::EventManager;

// The colour kinds of today's list in the order they are looked for, with the colour whose
// pops they count (index into Result::colorCount).
struct ColorKind {
    AchievementKind kind;
    BlockType color;
};
// The order matters twice: StageResult stops at the first kind found in today's list, and the
// position is also the index of the count, so Red at 1 reads colorCount[1].
constexpr ColorKind kColorKinds[] = {
    {AchievementKind::BlueBlockSameTimePop, BlockType::Blue},
    {AchievementKind::RedBlockSameTimePop, BlockType::Red},
    {AchievementKind::YellowBlockSameTimePop, BlockType::Yellow},
    {AchievementKind::GreemBlockSameTimePop, BlockType::Green},
    {AchievementKind::PurpleBlockSameTimePop, BlockType::Purple},
};

using popup_motion::Axis;
using popup_motion::Collapse;
using popup_motion::Grow;
using popup_motion::GrowDefault;

// This and the helpers below skip an unset reference, so a layout that lacks a part still runs.
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go)
        go->SetActive(active);
}

void SetActive(const engine::Ref<Transform>& t, bool active) {
    if (t)
        t->gameObject()->SetActive(active);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text)
        text->text = value;
}

void PlaySfx(SFX sfx) {
    if (M_SoundManager* sound = M_SoundManager::Instance())
        sound->PlaySFX(sfx);
}

bool IsPlayingSfx(SFX sfx) {
    const M_SoundManager* sound = M_SoundManager::Instance();
    return sound && sound->IsPlayingSFX(sfx);
}

// Linear from → to at `t`, truncated; exactly `to` from t = 1 on, so a count-up of any
// size always reaches its end.
int CountAt(int from, int to, float t) {
    if (t >= 1.0f)
        return to;
    // From 100 to 250 at t = 0.5 this gives 175; from 0 to 3 it gives 1, as 1.5 is cut. A negative
    // t counts as 0. Working in double keeps to - from from overflowing an int.
    return static_cast<int>(from + (static_cast<double>(to) - from) * std::max(t, 0.0f));
}

std::string KeyCountText(int keys) {
    return key_gauge::Text(keys);
}

// The endless wobble of a counting text.
void PunchForever(Transform* t) {
    // With -1 loops the tween does not end by itself; whoever starts it has to kill it through its
    // target, as PunchedCountUp does.
    engine::Tween::PunchScale(t, Vector3(0.2f, 0.2f, 0.2f), 0.1f, 1, 1.0f)
        .SetLoops(-1)
        .SetTarget(t);
}

} // namespace

// ---- creation and listeners -------------------------------------------------------------

void UI_PopUp_GameResult::Awake() {
    UI_PopUp::Awake();
    if (engine::Image* cover = tutorialCoverImage.get())
        cover->SetAlpha(0);
    SetActive(tutorialGoLobbyPanel, false);
    SetActive(tutorialPanel, false);
    SetText(adsRewardCoinMultiplyValueText,
            std::to_string(VarList::gameResultAdsCoinRewardMultiply));
    // The width at this moment stands for a full gauge. It has to be read before ShowKeyGauge
    // first resizes the bar, or later ratios would apply to an already shortened one.
    if (engine::Image* gauge = keyAmountGauge.get())
        if (engine::RectTransform* rect = gauge->rectTransform())
            firstKeyGaugeWidth = rect->rect().width;
    if (Transform* heart = useHeartIcon.get())
        useHeartIconStart_ = heart->localPosition();
    // Collected once and reused: GoLobby fades these graphics in, and OnDisable puts them back to
    // invisible.
    gainShowGraphics_.clear();
    if (Transform* panel = gainShowPanel.get())
        for (engine::Graphic* g :
             panel->gameObject()->GetComponentsInChildren<engine::Graphic>(true))
            gainShowGraphics_.emplace_back(g);
    CollapseAll();
}

void UI_PopUp_GameResult::OnEnable() {
    EventManager* events = EventManager::Instance();
    ERR_RETURN_IF(!events, "No event bus; the result hears no video reward and no currency");
    // Both listeners are removed again in OnDisable, so each enable adds one pair and a disabled
    // card hears neither event.
    events->AddListener<EVENT_TYPE::COMPLETE_REWARD_ADS>(this, &UI_PopUp_GameResult::OnEvent);
    events->AddListener<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(this, &UI_PopUp_GameResult::OnEvent);
}

void UI_PopUp_GameResult::OnDisable() {
    if (EventManager* events = EventManager::Instance()) {
        events->RemoveListener<EVENT_TYPE::COMPLETE_REWARD_ADS>(this,
                                                                &UI_PopUp_GameResult::OnEvent);
        events->RemoveListener<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(this,
                                                                &UI_PopUp_GameResult::OnEvent);
    }
    for (const auto& ref : gainShowGraphics_) {
        // The fade is killed before the alpha is reset; a fade still running would go on writing
        // its own alpha over the zero.
        if (engine::Graphic* g = ref.get()) {
            engine::Tween::Kill(g);
            g->SetAlpha(0);
        }
    }
    SetActive(coverImage, false);
    // EnableShow switches the layout on again once the reward list starts to grow.
    if (engine::HorizontalLayoutGroup* layout = rewardListLayoutGroup.get())
        layout->SetEnabled(false);
    CollapseAll();
    StopAllCoroutines();
}

// Covers each part that EnableShow grows, in both the new-record and the ordinary variant. A part
// added to the reveal belongs here as well, or it would stand at full size before its turn.
void UI_PopUp_GameResult::CollapseAll() {
    for (Transform* t : {topHeaderTrans.get(), lineTrans.get()})
        Collapse(t, Axis::Width);
    for (Transform* t :
         {newRecordBackImageTrans.get(), newRecordHeaderTextTrans.get(), scoreHeaderTextTrans.get(),
          scoreHeaderTextTrans_notNewRecord.get(), bestScoreHeaderTextTrans.get(),
          scoreTextTrnas.get(), scoreTextTrnas_notNewRecord.get(), bestScoreTextTrans.get(),
          getRewardHeaderTextTrans.get(), rewardListTrans.get()})
        Collapse(t, Axis::Height);
    for (Transform* t : {newRecordBackEffectTrans.get(), retryButton.get(), lobbyButton.get(),
                         heartObject.get(), adsButton.get()})
        Collapse(t, Axis::Uniform);
}

// The payload type picks the overload, one for video rewards and one for currencies; the event
// type is still compared, since another event could carry the same payload.
void UI_PopUp_GameResult::OnEvent(EVENT_TYPE eventType, engine::Object*,
                                  const RewardAdsType& type) {
    if (eventType == EVENT_TYPE::COMPLETE_REWARD_ADS)
        AdsReward(type);
}

void UI_PopUp_GameResult::OnEvent(EVENT_TYPE eventType, engine::Object*, const AssetType& type) {
    if (eventType == EVENT_TYPE::UPDATE_ASSET_AMOUNT)
        UpdateAssetAmount(type);
}

// Without a screen set, the game counts as an ordinary one.
bool UI_PopUp_GameResult::IsTutorial() const {
    const S_UIController_OnceGame* screen = ui.get();
    return screen && screen->isTutorial;
}

// ---- the result batch -------------------------------------------------------------------

void UI_PopUp_GameResult::OpenPopUp(const std::any&) {
    // One result per game: the flow opens this once; a second opening would add the
    // game's coins and keys twice. A failed batch is resent through its notice only.
    if (resultTaken_)
        return;
    // These checks come before resultTaken_ is set, so an opening that stops here leaves the
    // result untaken and can be repeated.
    C_DBUser* user = M_DataManager::CurrentUser();
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!user || !assets) {
        Debug::LogError("UI_PopUp_GameResult: no player record to write the result into.");
        return;
    }
    const S_FlowController_OnceGame* game = flow.get();
    ERR_RETURN_IF(!game, "no flow controller set (flow); no result to write");

    SetActive(tutorialGoLobbyPanel, IsTutorial());

    heartAmountInOpenPopUp = assets->nowHeart;
    SetText(heartAmountText, std::to_string(heartAmountInOpenPopUp));
    // Read before anything is staged: these are the amounts without this game's gains, and CoinCor
    // and KeyCor later start counting from them.
    const int coins = assets->nowCoin;
    const int keys = assets->nowKey;
    SetText(coinAmountText, std::to_string(coins));
    SetText(keyAmountText, KeyCountText(keys));
    ShowKeyGauge(static_cast<float>(keys), true);

    // The totals are copied out of the flow controller so that a resend works from the same
    // numbers, without asking the game again.
    result_ = Result{};
    result_.score = game->NowTotalScore();
    result_.coin = game->NowTotalCoin();
    result_.key = game->NowTotalKey();
    result_.popBlockCount = game->PopBlockCount();
    // A colour that has no entry in the game's counts keeps the value it got from the fresh
    // Result.
    for (std::size_t i = 0; i < std::size(kColorKinds); ++i)
        if (const SecureInt* n = game->PopColorBlockCount().Find(kColorKinds[i].color))
            result_.colorCount[i] = *n;
    beforeCoinAmount = coins;
    beforeKeyAmount = keys;
    gainCoinAmount = result_.coin;
    gainKeyAmount = result_.key;

    const std::string score = CustomUtil::FormatGrouped(result_.score);
    SetText(scoreText, score);
    SetText(scoreText_NotNewRecord, score);
    SetText(coinText, std::to_string(gainCoinAmount));
    SetText(keyText, std::to_string(result_.key));

    // Strictly greater, so 5000 against a record of 5000 is no new record. The answer is kept in a
    // field because staging the new top score, a resend and the reveal all need the same one.
    isBestScore_ = result_.score > int(user->topScore);
    SetText(bestScoreText, isBestScore_ ? score : CustomUtil::FormatGrouped(user->topScore));
    resultTaken_ = true;
    StageResult();
}

// Writes top score, achievements, coins and keys as one batch. The calls that pass false with no
// callback just stage their change; the key update comes last, passes true and carries the
// callbacks for the whole batch. A new write therefore has to go before it.
void UI_PopUp_GameResult::StageResult() {
    C_DBUser* user = M_DataManager::CurrentUser();
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!user || !assets)
        return;
    // Set until one of the two answers arrives, so that RetryResultSave cannot stage a second
    // batch beside this one.
    savingResult_ = true;

    if (isBestScore_)
        user->UpdateTopScore(result_.score, nullptr, false);

    // Progress is read from memory at each staging: a failed batch left it unchanged, so a
    // resent batch carries the same values.
    const std::vector<AchievementKind> today =
        user->dailyAchievementData ? user->dailyAchievementData->dailyAchievementList
                                   : std::vector<AchievementKind>{};
    auto inToday = [&](AchievementKind kind) {
        return std::find(today.begin(), today.end(), kind) != today.end();
    };
    // The update takes the new total, not the gain: a stored progress of 40 and 25 popped blocks
    // stage 65. A kind without a record is skipped, and the rest of the batch still goes out.
    auto advance = [&](AchievementKind kind, int n) {
        M_DataManager* data = M_DataManager::Instance();
        const C_AchievementData* record = data ? data->achievementList.Find(kind) : nullptr;
        if (!record)
            return;
        user->UpdateAchievement(kind, record->NowProcessIndex(), record->NowProcessValue() + n,
                                nullptr, false);
    };
    if (inToday(AchievementKind::PlayMainGame))
        advance(AchievementKind::PlayMainGame, 1);
    if (inToday(AchievementKind::BlockPop))
        advance(AchievementKind::BlockPop, result_.popBlockCount);
    // At most one colour kind advances per game. If today's list held both Blue and Red, Blue
    // would be found first and Red would stay as it is.
    for (std::size_t i = 0; i < std::size(kColorKinds); ++i) {
        if (inToday(kColorKinds[i].kind)) {
            advance(kColorKinds[i].kind, result_.colorCount[i]);
            break;
        }
    }

    // Hooked before the requests go out; OnResultSaved and OnResultFailed each unhook, so either
    // answer ends it.
    coverHooks_.Hook();
    assets->UpdateAssetAmount(AssetType::Coin, SecureInt(gainCoinAmount), true, nullptr, false);
    engine::Ref<UI_PopUp_GameResult> self = this;
    // The callbacks hold a checked reference instead of a bare this, as the answer may come after
    // the pop-up is gone.
    assets->UpdateAssetAmount(
        AssetType::Key, SecureInt(result_.key), true,
        [self] {
            if (UI_PopUp_GameResult* p = self.get())
                p->OnResultSaved();
        },
        true,
        [self] {
            if (UI_PopUp_GameResult* p = self.get())
                p->OnResultFailed();
        });
}

void UI_PopUp_GameResult::OnResultSaved() {
    savingResult_ = false;
    resultSaved_ = true;
    // The stored ongoing game is dropped only now that its result is saved. Removing it earlier
    // would lose the game if the batch failed.
    if (C_DBUser* user = M_DataManager::CurrentUser(); user && user->onGoingOnceGameData)
        user->onGoingOnceGameData->RemoveOnGoingGame();
    // The base class opens the card here and not in OpenPopUp, so the player sees no result before
    // it is saved. The routines are started after this, since they need an active object.
    UI_PopUp::OpenPopUp({});
    PlaySfx(SFX::Reward);
    StartCoroutine(EnableShow(isBestScore_));
    StartCoroutine(RotateStageBackEffect());
    // A tutorial game sends no play event; its own event goes out in ClickGoLobby.
    if (!IsTutorial()) {
        M_DataManager* data = M_DataManager::Instance();
        if (data && data->singularEventData)
            data->singularEventData->SendEvent_Play();
    }
    coverHooks_.Unhook();
}

void UI_PopUp_GameResult::OnResultFailed() {
    // Nothing reached the record; the local save stays, so the game is not lost.
    savingResult_ = false;
    coverHooks_.Unhook();
    S_PopUpController* popUps = S_PopUpController::Instance();
    if (!popUps)
        return;
    engine::Ref<UI_PopUp_GameResult> self = this;
    // Without close: put away, it would leave the player on the ended board.
    popUps->OpenPopUp("ButtonNotice", std::any(ButtonNoticeData::WithoutClose(
                                          Translate::Text(kSaveFailedTextKey),
                                          Translate::Text(kSaveRetryButtonKey), [self] {
                                              if (UI_PopUp_GameResult* p = self.get())
                                                  p->RetryResultSave();
                                          })));
}

void UI_PopUp_GameResult::RetryResultSave() {
    // A repeated press on the notice, or one after a success, would otherwise add the game's coins
    // and keys a second time.
    if (savingResult_ || resultSaved_)
        return;
    StageResult();
}

void UI_PopUp_GameResult::ShowKeyGauge(float keys, bool updateShown) {
    engine::Image* gauge = keyAmountGauge.get();
    if (!gauge)
        return;
    // The ratio is applied to the full width from Awake: at 300 wide, a ratio of 0.5 gives 150.
    // The height stays. With updateShown false the width changes but the gauge stays shown or
    // hidden as it was.
    const float ratio = key_gauge::Ratio(keys);
    if (engine::RectTransform* rect = gauge->rectTransform())
        rect->SetSizeDelta({firstKeyGaugeWidth * ratio, rect->sizeDelta().y});
    if (updateShown)
        gauge->gameObject()->SetActive(ratio > 0);
}

void UI_PopUp_GameResult::UpdateAssetAmount(AssetType assetType) {
    // Coin and key changes are ignored on purpose of the display: their texts keep the old amounts
    // until the count-up on the way to the lobby.
    if (assetType != AssetType::Heart)
        return;
    if (const C_AssetData* assets = M_DataManager::CurrentAssets()) {
        heartAmountInOpenPopUp = assets->nowHeart;
        SetText(heartAmountText, std::to_string(heartAmountInOpenPopUp));
    }
}

// ---- reveal -----------------------------------------------------------------------------

engine::Routine UI_PopUp_GameResult::EnableShow(bool isBestScore) {
    // Both variants share the start and the end, and differ in the middle. The retry and video
    // buttons grow at about 1.3 s with a new record and 0.9 s without; the heart and lobby button
    // follow 0.05 s later.
    co_await engine::WaitForSeconds{0.1f};
    Grow(topHeaderTrans.get());
    co_await engine::WaitForSeconds{0.1f};

    // The two score layouts exclude each other, so both are switched here, before either grows;
    // the one not chosen stays inactive.
    SetActive(newRecordPanel, isBestScore);
    SetActive(scoreTextTrnas, isBestScore);
    SetActive(scoreHeaderTextTrans, isBestScore);
    SetActive(scoreTextTrnas_notNewRecord, !isBestScore);
    SetActive(scoreHeaderTextTrans_notNewRecord, !isBestScore);
    if (isBestScore) {
        Grow(newRecordBackImageTrans.get());
        co_await engine::WaitForSeconds{0.2f};
        GrowDefault(newRecordBackEffectTrans.get());
        co_await engine::WaitForSeconds{0.1f};
        Grow(newRecordHeaderTextTrans.get());
        co_await engine::WaitForSeconds{0.1f};
        Grow(scoreHeaderTextTrans.get());
        co_await engine::WaitForSeconds{0.1f};
        Grow(scoreTextTrnas.get());
        co_await engine::WaitForSeconds{0.1f};
    } else {
        Grow(scoreHeaderTextTrans_notNewRecord.get());
        co_await engine::WaitForSeconds{0.1f};
        Grow(scoreTextTrnas_notNewRecord.get());
        co_await engine::WaitForSeconds{0.1f};
    }
    Grow(bestScoreHeaderTextTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    Grow(bestScoreTextTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    Grow(lineTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    Grow(getRewardHeaderTextTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    Grow(rewardListTrans.get());
    if (engine::HorizontalLayoutGroup* layout = rewardListLayoutGroup.get())
        layout->SetEnabled(true);
    co_await engine::WaitForSeconds{0.1f};
    Grow(retryButton.get());
    Grow(adsButton.get());
    co_await engine::WaitForSeconds{0.05f};
    Grow(heartObject.get());
    Grow(lobbyButton.get());
    // The rest is the tutorial's hint, which waits until the buttons have had time to grow.
    if (!IsTutorial())
        co_return;
    co_await engine::WaitForSeconds{0.3f};
    SetActive(tutorialPanel, true);
    if (engine::Image* cover = tutorialCoverImage.get()) {
        engine::Tween::Kill(cover);
        engine::Tween::Fade(cover, 0.4f, 0.1f).SetTarget(cover);
    }
}

engine::Routine UI_PopUp_GameResult::RotateStageBackEffect() {
    // Ends with the pop-up: routines stop when its object goes inactive.
    while (true) {
        // Scaling by the frame time makes this 10 degrees a second at any frame rate, so a full
        // turn takes 36 seconds. The reference is read anew each frame because the object may go
        // away in between.
        if (Transform* t = newRecordBackEffectTrans.get())
            t->Rotate(Vector3(0, 0, -10.0f * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
}

// ---- retry ------------------------------------------------------------------------------

void UI_PopUp_GameResult::ClickRetry() {
    // One press pays one heart; nothing once the player is on the way out.
    if (!resultSaved_ || payingHeart_ || leaving_)
        return;
    // Without a loading controller there is no connection check, and the press goes on.
    S_LoadingPanelController* loading = S_LoadingPanelController::Instance();
    if (loading && !loading->CheckInternet())
        return;
    engine::Ref<UI_PopUp_GameResult> self = this;
    // The first callback pays when a heart is there; the second sends the player to "BuyHeart" and
    // leaves this card's flags untouched, so retry works again afterwards.
    C_AssetData::CheckAsset(
        AssetType::Heart, 1,
        [self] {
            UI_PopUp_GameResult* p = self.get();
            C_AssetData* assets = M_DataManager::CurrentAssets();
            if (!p || !assets)
                return;
            // Set before the request, so that a second press or a lobby button does nothing while
            // the payment is under way.
            p->payingHeart_ = true;
            p->coverHooks_.Hook();
            assets->UpdateAssetAmount(
                AssetType::Heart, SecureInt(-1), true,
                [self] {
                    UI_PopUp_GameResult* q = self.get();
                    if (!q)
                        return;
                    q->payingHeart_ = false;
                    // Set in the same step that clears payingHeart_, leaving no gap in which a
                    // button could start another way out. It stays set, as the scene is about to
                    // be left.
                    q->leaving_ = true;
                    q->coverHooks_.Unhook();
                    q->StartCoroutine(q->Retry());
                },
                true,
                [self] {
                    // Nothing was spent; the button can be pressed again.
                    UI_PopUp_GameResult* q = self.get();
                    if (!q)
                        return;
                    q->payingHeart_ = false;
                    q->coverHooks_.Unhook();
                });
        },
        [] {
            if (S_PopUpController* popUps = S_PopUpController::Instance())
                popUps->OpenPopUp("BuyHeart");
        });
}

engine::Routine UI_PopUp_GameResult::Retry() {
    SetText(heartAmountText, std::to_string(heartAmountInOpenPopUp - 1));
    SetActive(coverImage, true);
    PlaySfx(SFX::BlockPop);
    if (Transform* heart = useHeartIcon.get()) {
        // Ends tweens left on the icon before the punch and the rise start; both new ones carry
        // the same target, so one kill reaches both.
        engine::Tween::Kill(heart);
        engine::Tween::PunchScale(heart, Vector3(0.1f, 0.1f, 0.1f), 0.2f, 1, 1.0f).SetTarget(heart);
        engine::Tween::LocalMoveY(heart, heart->localPosition().y + 100.0f, 1.0f).SetTarget(heart);
    }
    // The rise takes 1 s. The fade starts at 0.7 s and lasts 0.3 s, so both finish together, just
    // before the screen is told to retry.
    co_await engine::WaitForSeconds{0.7f};
    if (Transform* heart = useHeartIcon.get())
        if (auto* image = heart->gameObject()->GetComponent<engine::Image>())
            engine::Tween::Fade(image, 0.0f, 0.3f).SetTarget(image);
    co_await engine::WaitForSeconds{0.3f};
    if (S_UIController_OnceGame* screen = ui.get())
        screen->ClickRetry();
    else
        guard::LogFailure("!screen", "no interface set (ui); the retry goes nowhere");
}

// ---- rewarded video ---------------------------------------------------------------------

void UI_PopUp_GameResult::ClickShowAds() {
    // This just starts the video. The reward is paid in AdsReward, when the completion event
    // arrives.
    if (!resultSaved_ || adsRewarding_ || adsRewardGranted_ || leaving_)
        return;
    if (M_AdsManager* ads = M_AdsManager::Instance())
        ads->ShowRewardAds(RewardAdsType::AddictionalGameReward);
}

void UI_PopUp_GameResult::AdsReward(RewardAdsType rewardAdsType) {
    // Other screens' rewards are theirs; checked first so they never raise the overlay here.
    if (rewardAdsType != RewardAdsType::AddictionalGameReward)
        return;
    // A reward that arrives offline is dropped.
    S_LoadingPanelController* loading = S_LoadingPanelController::Instance();
    if (loading && !loading->CheckInternet())
        return;
    // One grant per card: a reward already granted or in flight is not paid again.
    if (!resultSaved_ || adsRewarding_ || adsRewardGranted_)
        return;
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!assets)
        return;
    // Blocks a second grant while this one is being saved. Success turns it into
    // adsRewardGranted_, which shuts the video off for good; failure clears it.
    adsRewarding_ = true;
    coverHooks_.Hook();
    // Staged without a callback; the coin update below sends both, so keys and coins succeed or
    // fail together.
    assets->UpdateAssetAmount(AssetType::Key, SecureInt(VarList::gameResultAdsKeyRewardPlus), true,
                              nullptr, false);
    engine::Ref<UI_PopUp_GameResult> self = this;
    // The game's own coins are already saved, so just the extra share is added. With 120 coins and
    // a multiplier of 3 this adds 240, which makes the 360 that GainAdsCoinReward counts up to.
    assets->UpdateAssetAmount(
        AssetType::Coin, SecureInt(gainCoinAmount * (VarList::gameResultAdsCoinRewardMultiply - 1)),
        true,
        [self] {
            UI_PopUp_GameResult* p = self.get();
            if (!p)
                return;
            p->adsRewarding_ = false;
            p->adsRewardGranted_ = true;
            // The two counts run side by side on different texts. They read gainCoinAmount and
            // gainKeyAmount, which the grant leaves unchanged.
            p->StartCoroutine(p->GainAdsCoinReward());
            p->StartCoroutine(p->GainAdsKeyReward());
            if (Transform* t = p->adsButton.get())
                if (auto* button = t->gameObject()->GetComponent<engine::Button>())
                    button->SetInteractable(false);
            p->coverHooks_.Unhook();
        },
        true,
        [self] {
            // Nothing was granted; the video button stays usable.
            if (UI_PopUp_GameResult* p = self.get()) {
                p->adsRewarding_ = false;
                p->coverHooks_.Unhook();
            }
        });
}

engine::Routine UI_PopUp_GameResult::GainAdsCoinReward() {
    const int from = gainCoinAmount;
    const int to = from * VarList::gameResultAdsCoinRewardMultiply;
    PlaySfx(SFX::Reward);
    float timer = 0;
    // The lambda may refer to the local timer because this routine stays suspended, with its
    // locals alive, until the count ends. The timer is in seconds and CountAt finishes at 1, so
    // any amount takes about one second.
    co_await PunchedCountUp(coinText.get(), from, to, [this, from, to, &timer](int) {
        timer += engine::Time::deltaTime();
        // Asked every frame, so the sound is started again only after it has run out instead of
        // piling up.
        if (!IsPlayingSfx(SFX::ScoreUp))
            PlaySfx(SFX::ScoreUp);
        return CountAt(from, to, timer);
    });
}

engine::Routine UI_PopUp_GameResult::GainAdsKeyReward() {
    const int from = gainKeyAmount;
    // One key per frame: from 2 with a bonus of 3 the text shows 3, 4 and 5. The bonus must not be
    // negative, as counting upwards would then miss the end.
    co_await PunchedCountUp(keyText.get(), from, from + VarList::gameResultAdsKeyRewardPlus,
                            [](int shown) { return shown + 1; });
}

// Shared by both counts; `next` turns the shown number into the following one. The loop ends on
// equality, so `next` has to land exactly on `to`. When from equals to, the text is left as it is
// and just the scaling plays.
engine::Routine UI_PopUp_GameResult::PunchedCountUp(engine::Text* text, int from, int to,
                                                    std::function<int(int shown)> next) {
    if (!text)
        co_return;
    Transform* t = text->transform();
    engine::Tween::Kill(t);
    engine::Tween::Scale(t, 1.1f, 0.1f).SetTarget(t);
    co_await engine::WaitForSeconds{0.1f};
    PunchForever(t);
    int shown = from;
    while (shown != to) {
        shown = next(shown);
        text->text = std::to_string(shown);
        co_await engine::NextFrame{};
    }
    // The wobble has no end of its own and may be stopped in mid-swing, so the scale is set to a
    // fixed 1.1 afterwards.
    engine::Tween::Kill(t);
    t->SetLocalScale(Vector3(1.1f, 1.1f, 1.1f));
}

// ---- the way to the lobby ---------------------------------------------------------------

void UI_PopUp_GameResult::ClickGoLobby() {
    // A heart payment in flight blocks the lobby too; otherwise its answer would start the retry
    // while the player is already leaving.
    if (!resultSaved_ || payingHeart_ || leaving_)
        return;
    leaving_ = true;
    if (IsTutorial()) {
        M_DataManager* data = M_DataManager::Instance();
        if (data && data->singularEventData)
            data->singularEventData->SendEvent_Tutorial(SingularEventTutorialType::Home);
    }
    StartCoroutine(GoLobby());
}

void UI_PopUp_GameResult::ClickGoLobbyTutorial() {
    // The same test as in ClickGoLobby, made first so that the panel does not vanish on a press
    // that would then lead nowhere.
    if (!resultSaved_ || payingHeart_ || leaving_)
        return;
    SetActive(tutorialGoLobbyPanel, false);
    ClickGoLobby();
}

engine::Routine UI_PopUp_GameResult::GoLobby() {
    PlaySfx(SFX::ButtonClick);
    SetActive(coverImage, true);
    for (const auto& ref : gainShowGraphics_) {
        if (engine::Graphic* g = ref.get()) {
            engine::Tween::Kill(g);
            engine::Tween::Fade(g, 1.0f, 0.4f).SetTarget(g);
        }
    }
    co_await engine::WaitForSeconds{0.4f};

    PlaySfx(SFX::Reward);
    // Takes `count` icons from the pool at the source and sends each towards its aim. It stops at
    // the first icon the pool cannot give; the counting below goes on regardless, as the icons are
    // decoration.
    auto fly = [this](AssetType type, int count, Transform* from, Transform* aim) {
        engine::ObjectPool* pool = assetGainShowPool.get();
        if (!pool || !from)
            return;
        const Vector3 start = from->position();
        for (int i = 0; i < count; ++i) {
            engine::GameObject* go = pool->Get(start, engine::Quaternion::identity());
            if (!go)
                return;
            if (auto* icon = go->GetComponent<UI_AssetGainShow>())
                icon->Init(type, start, aim);
        }
    };
    fly(AssetType::Coin, kCoinIconCount, coinCreateTrans.get(), coinAimTrans.get());
    fly(AssetType::Key, kKeyIconCount, keyCreateTrans.get(), keyAimTrans.get());
    co_await engine::WaitForSeconds{0.8f};

    // The key count is started alongside and not awaited. Each count takes about half a second,
    // and the pause after CoinCor gives the keys time to finish even when the coins did not change
    // and CoinCor returned at once.
    StartCoroutine(KeyCor());
    co_await CoinCor();
    co_await engine::WaitForSeconds{0.5f};
    if (S_UIController_OnceGame* screen = ui.get())
        screen->ClickGoLobby();
    else
        guard::LogFailure("!screen", "no interface set (ui); the way to the lobby goes nowhere");
}

engine::Routine UI_PopUp_GameResult::CoinCor() {
    const int from = beforeCoinAmount;
    const C_AssetData* assets = M_DataManager::CurrentAssets();
    // The target is the amount held now, so a video reward granted meanwhile is included. Without
    // asset data it equals the start, and the loop ends on its first test.
    const int to = assets ? int(assets->nowCoin) : from;
    int shown = from;
    float timer = 0;
    while (true) {
        if (shown == to) {
            SetText(coinAmountText, std::to_string(to));
            co_return;
        }
        timer += engine::Time::deltaTime();
        // Doubling the timer makes the count last half a second: from 100 to 120, after 0.25 s t
        // is 0.5 and the text shows 110.
        shown = CountAt(from, to, timer * 2);
        SetText(coinAmountText, std::to_string(shown));
        co_await engine::NextFrame{};
    }
}

engine::Routine UI_PopUp_GameResult::KeyCor() {
    const int from = beforeKeyAmount;
    const C_AssetData* assets = M_DataManager::CurrentAssets();
    // As with the coins, the count runs from the amount before this game to the one held now.
    const int to = assets ? int(assets->nowKey) : from;
    int shown = from;
    float timer = 0;
    while (true) {
        if (shown == to) {
            SetText(keyAmountText, KeyCountText(to));
            // The gauge ends on the final count too, and shows once keys are held.
            ShowKeyGauge(static_cast<float>(to), to > 0);
            co_return;
        }
        timer += engine::Time::deltaTime();
        shown = CountAt(from, to, timer * 2);
        SetText(keyAmountText, KeyCountText(shown));
        // False leaves the visibility alone during the count, so a gauge hidden at zero keys
        // appears with the final call above.
        ShowKeyGauge(static_cast<float>(shown), false);
        co_await engine::NextFrame{};
    }
}
