#include "game/puzzle/modes/result/UI_PopUp_GameResult.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/VarList.h"
#include "game/core/data/M_DataManager.h"
#include "game/core/record/C_AssetData.h"
#include "game/core/record/C_DBUser.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/PopUpMotion.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/assets/UI_AssetGainShow.h"
#include "game/lobby/popups/PopUpLayout.h"
#include "game/marketing/M_AdsManager.h"
#include "game/marketing/SingularEventData.h"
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
    return static_cast<int>(from + (static_cast<double>(to) - from) * std::max(t, 0.0f));
}

std::string KeyCountText(int keys) {
    return std::to_string(keys) + "/" + std::to_string(VarList::useKeyCount);
}

// The endless wobble of a counting text.
void PunchForever(Transform* t) {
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
    if (engine::Image* gauge = keyAmountGauge.get())
        if (engine::RectTransform* rect = gauge->rectTransform())
            firstKeyGaugeWidth = rect->rect().width;
    if (Transform* heart = useHeartIcon.get())
        useHeartIconStart_ = heart->localPosition();
    gainShowGraphics_.clear();
    if (Transform* panel = gainShowPanel.get())
        for (engine::Graphic* g :
             panel->gameObject()->GetComponentsInChildren<engine::Graphic>(true))
            gainShowGraphics_.emplace_back(g);
    CollapseAll();
}

void UI_PopUp_GameResult::OnEnable() {
    if (EventManager* events = EventManager::Instance()) {
        events->AddListener(EVENT_TYPE::COMPLETE_REWARD_ADS,
                            EventManager::OnEvent(this, &UI_PopUp_GameResult::OnEvent));
        events->AddListener(EVENT_TYPE::UPDATE_ASSET_AMOUNT,
                            EventManager::OnEvent(this, &UI_PopUp_GameResult::OnEvent));
    }
}

void UI_PopUp_GameResult::OnDisable() {
    if (EventManager* events = EventManager::Instance()) {
        events->RemoveListener(EVENT_TYPE::COMPLETE_REWARD_ADS,
                               EventManager::OnEvent(this, &UI_PopUp_GameResult::OnEvent));
        events->RemoveListener(EVENT_TYPE::UPDATE_ASSET_AMOUNT,
                               EventManager::OnEvent(this, &UI_PopUp_GameResult::OnEvent));
    }
    for (const auto& ref : gainShowGraphics_) {
        if (engine::Graphic* g = ref.get()) {
            engine::Tween::Kill(g);
            g->SetAlpha(0);
        }
    }
    SetActive(coverImage, false);
    if (engine::HorizontalLayoutGroup* layout = rewardListLayoutGroup.get())
        layout->SetEnabled(false);
    CollapseAll();
    StopAllCoroutines();
}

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

void UI_PopUp_GameResult::OnEvent(EVENT_TYPE eventType, engine::Object*, const std::any& param) {
    switch (eventType) {
    case EVENT_TYPE::COMPLETE_REWARD_ADS:
        if (const auto* type = std::any_cast<RewardAdsType>(&param))
            AdsReward(*type);
        break;
    case EVENT_TYPE::UPDATE_ASSET_AMOUNT:
        if (const auto* type = std::any_cast<AssetType>(&param))
            UpdateAssetAmount(*type);
        break;
    default:
        break;
    }
}

bool UI_PopUp_GameResult::IsTutorial() {
    const S_UIController_OnceGame* ui = S_UIController_OnceGame::Instance();
    return ui && ui->isTutorial;
}

// ---- the result batch -------------------------------------------------------------------

void UI_PopUp_GameResult::OpenPopUp(const std::any&) {
    // One result per game: the flow opens this once; a second opening would add the
    // game's coins and keys twice. A failed batch is resent through its notice only.
    if (resultTaken_)
        return;
    C_DBUser* user = M_DataManager::CurrentUser();
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!user || !assets) {
        Debug::LogError("UI_PopUp_GameResult: no player record to write the result into.");
        return;
    }

    SetActive(tutorialGoLobbyPanel, IsTutorial());

    heartAmountInOpenPopUp = assets->nowHeart;
    SetText(heartAmountText, std::to_string(heartAmountInOpenPopUp));
    const int coins = assets->nowCoin;
    const int keys = assets->nowKey;
    SetText(coinAmountText, std::to_string(coins));
    SetText(keyAmountText, KeyCountText(keys));
    ShowKeyGauge(static_cast<float>(keys), true);

    result_ = Result{};
    if (const S_FlowController_OnceGame* flow = S_FlowController_OnceGame::Instance()) {
        result_.score = flow->NowTotalScore();
        result_.coin = flow->NowTotalCoin();
        result_.key = flow->NowTotalKey();
        result_.popBlockCount = flow->PopBlockCount();
        for (std::size_t i = 0; i < std::size(kColorKinds); ++i)
            if (const SecureInt* n = flow->PopColorBlockCount().Find(kColorKinds[i].color))
                result_.colorCount[i] = *n;
    }
    beforeCoinAmount = coins;
    beforeKeyAmount = keys;
    gainCoinAmount = result_.coin;
    gainKeyAmount = result_.key;

    const std::string score = S_UIController_OnceGame::FormatGrouped(result_.score);
    SetText(scoreText, score);
    SetText(scoreText_NotNewRecord, score);
    SetText(coinText, std::to_string(gainCoinAmount));
    SetText(keyText, std::to_string(result_.key));

    isBestScore_ = result_.score > int(user->topScore);
    SetText(bestScoreText,
            isBestScore_ ? score : S_UIController_OnceGame::FormatGrouped(user->topScore));
    resultTaken_ = true;
    StageResult();
}

void UI_PopUp_GameResult::StageResult() {
    C_DBUser* user = M_DataManager::CurrentUser();
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!user || !assets)
        return;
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
    for (std::size_t i = 0; i < std::size(kColorKinds); ++i) {
        if (inToday(kColorKinds[i].kind)) {
            advance(kColorKinds[i].kind, result_.colorCount[i]);
            break;
        }
    }

    coverHooks_.Hook();
    assets->UpdateAssetAmount(AssetType::Coin, SecureInt(gainCoinAmount), true, nullptr, false);
    engine::Ref<UI_PopUp_GameResult> self = this;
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
    if (C_DBUser* user = M_DataManager::CurrentUser(); user && user->onGoingOnceGameData)
        user->onGoingOnceGameData->RemoveOnGoingGame();
    UI_PopUp::OpenPopUp({});
    PlaySfx(SFX::Reward);
    StartCoroutine(EnableShow(isBestScore_));
    StartCoroutine(RotateStageBackEffect());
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
    if (savingResult_ || resultSaved_)
        return;
    StageResult();
}

void UI_PopUp_GameResult::ShowKeyGauge(float keys, bool updateShown) {
    engine::Image* gauge = keyAmountGauge.get();
    if (!gauge)
        return;
    const float ratio = std::min(keys / static_cast<float>(VarList::useKeyCount), 1.0f);
    if (engine::RectTransform* rect = gauge->rectTransform())
        rect->SetSizeDelta({firstKeyGaugeWidth * ratio, rect->sizeDelta().y});
    if (updateShown)
        gauge->gameObject()->SetActive(ratio > 0);
}

void UI_PopUp_GameResult::UpdateAssetAmount(AssetType assetType) {
    if (assetType != AssetType::Heart)
        return;
    if (const C_AssetData* assets = M_DataManager::CurrentAssets()) {
        heartAmountInOpenPopUp = assets->nowHeart;
        SetText(heartAmountText, std::to_string(heartAmountInOpenPopUp));
    }
}

// ---- reveal -----------------------------------------------------------------------------

engine::Routine UI_PopUp_GameResult::EnableShow(bool isBestScore) {
    co_await engine::WaitForSeconds{0.1f};
    Grow(topHeaderTrans.get());
    co_await engine::WaitForSeconds{0.1f};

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
    S_LoadingPanelController* loading = S_LoadingPanelController::Instance();
    if (loading && !loading->CheckInternet())
        return;
    engine::Ref<UI_PopUp_GameResult> self = this;
    C_AssetData::CheckAsset(
        AssetType::Heart, 1,
        [self] {
            UI_PopUp_GameResult* p = self.get();
            C_AssetData* assets = M_DataManager::CurrentAssets();
            if (!p || !assets)
                return;
            p->payingHeart_ = true;
            p->coverHooks_.Hook();
            assets->UpdateAssetAmount(
                AssetType::Heart, SecureInt(-1), true,
                [self] {
                    UI_PopUp_GameResult* q = self.get();
                    if (!q)
                        return;
                    q->payingHeart_ = false;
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
        engine::Tween::Kill(heart);
        engine::Tween::PunchScale(heart, Vector3(0.1f, 0.1f, 0.1f), 0.2f, 1, 1.0f).SetTarget(heart);
        engine::Tween::LocalMoveY(heart, heart->localPosition().y + 100.0f, 1.0f).SetTarget(heart);
    }
    co_await engine::WaitForSeconds{0.7f};
    if (Transform* heart = useHeartIcon.get())
        if (auto* image = heart->gameObject()->GetComponent<engine::Image>())
            engine::Tween::Fade(image, 0.0f, 0.3f).SetTarget(image);
    co_await engine::WaitForSeconds{0.3f};
    if (S_UIController_OnceGame* ui = S_UIController_OnceGame::Instance())
        ui->ClickRetry();
}

// ---- rewarded video ---------------------------------------------------------------------

void UI_PopUp_GameResult::ClickShowAds() {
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
    adsRewarding_ = true;
    coverHooks_.Hook();
    assets->UpdateAssetAmount(AssetType::Key, SecureInt(VarList::gameResultAdsKeyRewardPlus), true,
                              nullptr, false);
    engine::Ref<UI_PopUp_GameResult> self = this;
    assets->UpdateAssetAmount(
        AssetType::Coin, SecureInt(gainCoinAmount * (VarList::gameResultAdsCoinRewardMultiply - 1)),
        true,
        [self] {
            UI_PopUp_GameResult* p = self.get();
            if (!p)
                return;
            p->adsRewarding_ = false;
            p->adsRewardGranted_ = true;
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
    co_await PunchedCountUp(coinText.get(), from, to, [this, from, to, &timer](int) {
        timer += engine::Time::deltaTime();
        if (!IsPlayingSfx(SFX::ScoreUp))
            PlaySfx(SFX::ScoreUp);
        return CountAt(from, to, timer);
    });
}

engine::Routine UI_PopUp_GameResult::GainAdsKeyReward() {
    const int from = gainKeyAmount;
    co_await PunchedCountUp(keyText.get(), from, from + VarList::gameResultAdsKeyRewardPlus,
                            [](int shown) { return shown + 1; });
}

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
    engine::Tween::Kill(t);
    t->SetLocalScale(Vector3(1.1f, 1.1f, 1.1f));
}

// ---- the way to the lobby ---------------------------------------------------------------

void UI_PopUp_GameResult::ClickGoLobby() {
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

    StartCoroutine(KeyCor());
    co_await CoinCor();
    co_await engine::WaitForSeconds{0.5f};
    if (S_UIController_OnceGame* ui = S_UIController_OnceGame::Instance())
        ui->ClickGoLobby();
}

engine::Routine UI_PopUp_GameResult::CoinCor() {
    const int from = beforeCoinAmount;
    const C_AssetData* assets = M_DataManager::CurrentAssets();
    const int to = assets ? int(assets->nowCoin) : from;
    int shown = from;
    float timer = 0;
    while (true) {
        if (shown == to) {
            SetText(coinAmountText, std::to_string(to));
            co_return;
        }
        timer += engine::Time::deltaTime();
        shown = CountAt(from, to, timer * 2);
        SetText(coinAmountText, std::to_string(shown));
        co_await engine::NextFrame{};
    }
}

engine::Routine UI_PopUp_GameResult::KeyCor() {
    const int from = beforeKeyAmount;
    const C_AssetData* assets = M_DataManager::CurrentAssets();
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
        ShowKeyGauge(static_cast<float>(shown), false);
        co_await engine::NextFrame{};
    }
}

// ---- view -------------------------------------------------------------------------------

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

const Color kWhite(1, 1, 1, 1);
// Deep amber: a bright yellow score would vanish on the cream card.
const Color kScoreAmber(0.78f, 0.33f, 0.0f, 1);
const Color kDarkText(0.29f, 0.2f, 0.13f, 1);
constexpr float kCardY = -40;    // the card's centre on the screen
constexpr float kButtonY = -540; // the retry and lobby buttons on the card

GameObject* Child(Transform* parent, const std::string& name, Vector2 size, Vector2 pos,
                  Vector2 anchor = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name, parent);
    ui_build::Place(go, anchor, size, pos);
    return go;
}

engine::Image* Picture(Transform* parent, const std::string& name, const std::string& sprite,
                       Vector2 size, Vector2 pos, bool sliced = false, Color color = kWhite) {
    engine::Image* image =
        ui_build::AddImage(Child(parent, name, size, pos), sprite, color, sliced);
    image->raycastTarget = false;
    return image;
}

engine::Text* Label(Transform* parent, const std::string& name, const std::string& text, int size,
                    Vector2 box, Vector2 pos, Color color = kDarkText,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    return ui_build::AddText(Child(parent, name, box, pos), text, size, color, align);
}

engine::Text* Bold(engine::Text* text) {
    text->fontStyle = engine::Text::FontStyle::Bold;
    return text;
}

// A sliced button centred on `pos` of `parent`.
engine::Button* MakeButton(Transform* parent, const std::string& name, const std::string& sprite,
                           Vector2 size, Vector2 pos) {
    GameObject* go = Child(parent, name, size, pos);
    engine::Image* image = ui_build::AddImage(go, sprite, kWhite, true);
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    return button;
}

} // namespace

UI_PopUp_GameResult* UI_PopUp_GameResult::Create(engine::Transform* popUpsParent) {
    auto frame =
        popup_layout::BuildFrame(kPopUpId, popUpsParent, {960, 1500}, Translate::Text("게임결과"));
    Transform* root = frame.root->transform();
    Transform* panel = frame.panel->transform();
    auto* popUp = frame.root->AddComponent<UI_PopUp_GameResult>();
    popUp->popUpId = kPopUpId;
    popUp->popUpTrans = frame.panel;
    popUp->popUpBackImage = frame.backdrop;
    popUp->isVertical = false;
    popUp->topHeaderTrans = panel->Find("Header");
    // Low enough to leave the counters at the top of the screen clear.
    frame.panel->SetAnchoredPosition({0, kCardY});

    // The new-record banner: a ribbon over a slowly turning glow.
    Transform* record = Child(panel, "NewRecordPanel", {900, 200}, {0, 520})->transform();
    popUp->newRecordPanel = record;
    popUp->newRecordBackEffectTrans = Picture(record, "NewRecordBackEffect", "Glow_Ray", {520, 520},
                                              {0, 0}, false, Color(1.0f, 0.9f, 0.45f, 0.55f))
                                          ->transform();
    popUp->newRecordBackImageTrans =
        Picture(record, "NewRecordBackImage", "Panel_Ribbon", {640, 120}, {0, 0}, true)
            ->transform();
    popUp->newRecordHeaderTextTrans =
        Bold(Label(record, "NewRecordHeaderText", Translate::Text("신기록"), 60, {600, 100}, {0, 4},
                   kWhite))
            ->transform();

    // The score, in the new-record variant (under the banner) and the plain one.
    popUp->scoreHeaderTextTrans =
        Label(panel, "ScoreHeaderText", Translate::Text("점수"), 44, {700, 70}, {0, 385})
            ->transform();
    popUp->scoreText = Bold(Label(panel, "ScoreText", "0", 100, {860, 130}, {0, 300}, kScoreAmber));
    popUp->scoreTextTrnas = popUp->scoreText->transform();
    popUp->scoreHeaderTextTrans_notNewRecord =
        Label(panel, "ScoreHeaderText_NotNewRecord", Translate::Text("점수"), 50, {700, 80},
              {0, 520})
            ->transform();
    popUp->scoreText_NotNewRecord =
        Bold(Label(panel, "ScoreText_NotNewRecord", "0", 120, {860, 150}, {0, 400}));
    popUp->scoreTextTrnas_notNewRecord = popUp->scoreText_NotNewRecord->transform();

    popUp->bestScoreHeaderTextTrans =
        Label(panel, "BestScoreHeaderText", Translate::Text("최고점수"), 40, {700, 60}, {0, 200})
            ->transform();
    popUp->bestScoreText = Label(panel, "BestScoreText", "0", 60, {700, 80}, {0, 140});
    popUp->bestScoreTextTrans = popUp->bestScoreText->transform();
    popUp->lineTrans = Picture(panel, "Line", "Gauge_Back", {800, 10}, {0, 80}, true)->transform();

    // Rewards of the game.
    popUp->getRewardHeaderTextTrans =
        Bold(Label(panel, "GetRewardHeaderText", Translate::Text("보상"), 46, {700, 70}, {0, 0}))
            ->transform();
    GameObject* list = Child(panel, "RewardList", {720, 150}, {0, -120});
    ui_build::AddImage(list, "Panel_Inner", kWhite, true)->raycastTarget = false;
    auto* layout = list->AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 40;
    layout->childAlignment = engine::TextAnchor::MiddleCenter;
    layout->SetEnabled(false);
    popUp->rewardListTrans = list->transform();
    popUp->rewardListLayoutGroup = layout;
    auto rewardRow = [&](const std::string& name, const std::string& icon,
                         engine::Ref<Transform>& iconAt) {
        Transform* row = Child(list->transform(), name, {300, 130}, {0, 0})->transform();
        iconAt = Picture(row, "Icon", icon, {110, 110}, {-85, 0})->transform();
        return Bold(Label(row, "Amount", "0", 60, {180, 110}, {70, 0}, kDarkText,
                          engine::TextAnchor::MiddleLeft));
    };
    popUp->coinText = rewardRow("CoinReward", "Icon_Coin", popUp->coinCreateTrans);
    popUp->keyText = rewardRow("KeyReward", "Icon_Key", popUp->keyCreateTrans);

    // The video button: three times the coins and one more key.
    engine::Button* ads = MakeButton(panel, "AdsButton", "Button_Purple", {720, 150}, {0, -320});
    popUp->adsButton = ads->transform();
    ui_build::OnClick(ads, popUp, &UI_PopUp_GameResult::ClickShowAds);
    Transform* adsAt = ads->transform();
    Picture(adsAt, "VideoIcon", "Icon_Video", {100, 100}, {-270, 0});
    Picture(adsAt, "CoinIcon", "Icon_Coin", {80, 80}, {-150, 0});
    Bold(Label(adsAt, "Times", "×", 50, {50, 90}, {-85, 0}, kWhite));
    popUp->adsRewardCoinMultiplyValueText =
        Bold(Label(adsAt, "MultiplyValue", "", 64, {80, 100}, {-35, 0}, kWhite));
    Picture(adsAt, "KeyIcon", "Icon_Key", {80, 80}, {110, 0});
    Bold(Label(adsAt, "KeyPlus", "+" + std::to_string(VarList::gameResultAdsKeyRewardPlus), 56,
               {120, 100}, {200, 0}, kWhite));

    // Retry pays the heart beside it; the lobby button leads home.
    engine::Button* retry =
        MakeButton(panel, "RetryButton", "Button_Green", {400, 150}, {-210, kButtonY});
    popUp->retryButton = retry->transform();
    ui_build::OnClick(retry, popUp, &UI_PopUp_GameResult::ClickRetry);
    Bold(Label(retry->transform(), "Label", Translate::Text("다시하기"), 50, {260, 110}, {40, 0},
               kWhite));
    Transform* heart = Child(panel, "HeartObject", {120, 120}, {-360, kButtonY})->transform();
    popUp->heartObject = heart;
    popUp->useHeartIcon =
        Picture(heart, "UseHeartIcon", "Icon_Heart", {110, 110}, {0, 0})->transform();
    popUp->heartAmountText =
        Bold(Label(heart, "HeartAmountText", "0", 44, {100, 70}, {0, -2}, kWhite));

    engine::Button* lobby =
        MakeButton(panel, "LobbyButton", "Button_Blue", {400, 150}, {210, kButtonY});
    popUp->lobbyButton = lobby->transform();
    ui_build::OnClick(lobby, popUp, &UI_PopUp_GameResult::ClickGoLobby);
    Picture(lobby->transform(), "Glyph", "Glyph_Home", {80, 80}, {-110, 0});
    Bold(Label(lobby->transform(), "Label", Translate::Text("로비"), 50, {220, 110}, {40, 0},
               kWhite));

    // The player's counters at the top of the screen, faded in on the way to the lobby;
    // the flying icons aim at their icons.
    GameObject* gain = Child(root, "GainShowPanel", {960, 130}, {0, -110}, {0.5f, 1});
    ui_build::AddImage(gain, "Panel_Dark", Color(1, 1, 1, 0.9f), true)->raycastTarget = false;
    Transform* gainAt = gain->transform();
    popUp->gainShowPanel = gainAt;
    popUp->coinAimTrans =
        Picture(gainAt, "CoinIcon", "Icon_Coin", {90, 90}, {-400, 0})->transform();
    popUp->coinAmountText = Bold(Label(gainAt, "CoinAmountText", "0", 48, {300, 90}, {-190, 0},
                                       kWhite, engine::TextAnchor::MiddleLeft));
    popUp->keyAimTrans = Picture(gainAt, "KeyIcon", "Icon_Key", {90, 90}, {40, 0})->transform();
    // The key count above a slim meter, on the dark plate, so the fill never lies under it.
    popUp->keyAmountText =
        Bold(Label(gainAt, "KeyAmountText", "0/10", 40, {340, 56}, {270, 18}, kWhite));
    Picture(gainAt, "KeyGaugeBack", "Gauge_Back", {340, 22}, {270, -34}, true);
    GameObject* fill = Child(gainAt, "KeyAmountGauge", {336, 18}, {102, -34});
    static_cast<engine::RectTransform*>(fill->transform())->SetPivot({0, 0.5f});
    popUp->keyAmountGauge = ui_build::AddImage(fill, "Gauge_Fill_Gold", kWhite, true);
    popUp->keyAmountGauge->raycastTarget = false;

    // The tutorial: a dimming cover with the hint, and a lobby button above them.
    GameObject* hint = Child(root, "TutorialPanel", {0, 0}, {0, 0});
    static_cast<engine::RectTransform*>(hint->transform())->Stretch();
    GameObject* dim = Child(hint->transform(), "TutorialCoverImage", {0, 0}, {0, 0});
    static_cast<engine::RectTransform*>(dim->transform())->Stretch();
    popUp->tutorialCoverImage = ui_build::AddImage(dim, "Shape_White", Color(0, 0, 0, 1));
    Picture(hint->transform(), "HintBubble", "Panel", {760, 200}, {0, -360}, true);
    Label(hint->transform(), "HintText", Translate::Text("결과튜토리얼텍스트"), 40, {700, 180},
          {0, -360});
    Picture(hint->transform(), "HintHand", "Tutorial_Hand", {140, 140},
            {300, kCardY + kButtonY - 120});
    popUp->tutorialPanel = hint;
    GameObject* tutorialLobby = Child(root, "TutorialGoLobbyPanel", {960, 1500}, {0, kCardY});
    engine::Button* tutorialButton = MakeButton(tutorialLobby->transform(), "TutorialLobbyButton",
                                                "Button_Yellow", {400, 150}, {210, kButtonY});
    ui_build::OnClick(tutorialButton, popUp, &UI_PopUp_GameResult::ClickGoLobbyTutorial);
    Picture(tutorialButton->transform(), "Glyph", "Glyph_Home", {80, 80}, {-110, 0});
    Bold(Label(tutorialButton->transform(), "Label", Translate::Text("로비"), 50, {220, 110},
               {40, 0}, kWhite));
    popUp->tutorialGoLobbyPanel = tutorialLobby;

    // Blocks every tap while the player is on the way out.
    GameObject* cover = Child(root, "CoverImage", {0, 0}, {0, 0});
    static_cast<engine::RectTransform*>(cover->transform())->Stretch();
    ui_build::AddImage(cover, "", Color(0, 0, 0, 0));
    popUp->coverImage = cover;

    GameObject* poolGo = Child(root, "AssetGainShowPool", {0, 0}, {0, 0});
    static_cast<engine::RectTransform*>(poolGo->transform())->Stretch();
    auto* pool = poolGo->AddComponent<engine::ObjectPool>();
    pool->prefab = &UI_AssetGainShow::MakeIcon;
    popUp->assetGainShowPool = pool;

    frame.root->SetActive(true);
    return popUp;
}
