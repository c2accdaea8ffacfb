#pragma once
#include <any>
#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ObjectPool.h"
#include "engine/ui/Text.h"
#include "game/backend/loading/LoadingCoverHooks.h"
#include "game/core/AssetType.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/UI_PopUp.h"
#include "game/core/data/AchievementEnums.h"
#include "game/marketing/RewardAdsType.h"

class S_FlowController_OnceGame;
class S_UIController_OnceGame;

// "GameResult": the end of a one-off game. Opening writes the game's result into the
// player record as one batch (a beaten best score, today's achievement progress, the
// coins and keys); only once that batch is confirmed does it drop the device's save of the
// unfinished game and show itself. A failed batch offers to send it again. From the card
// the player can watch a video for more coins and a key, pay a heart to play again, or go
// back to the lobby while the earned coins and keys fly into the counters.
//
// Reads the game's totals from the flow controller and changes scene through the interface
// controller, both linked by the scene builder.
class UI_PopUp_GameResult : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "GameResult";
    // Offered when the result batch fails or times out.
    static constexpr const char* kSaveFailedTextKey = "결과저장실패텍스트";
    static constexpr const char* kSaveRetryButtonKey = "재시도";
    static constexpr int kCoinIconCount = 10;
    static constexpr int kKeyIconCount = 5;

    // --- scene links (set by the scene builder) ---
    engine::Ref<S_FlowController_OnceGame> flow;
    engine::Ref<S_UIController_OnceGame> ui;

    // --- scene references ---
    engine::Ref<engine::GameObject> tutorialGoLobbyPanel;
    engine::Ref<engine::Image> tutorialCoverImage;
    engine::Ref<engine::GameObject> tutorialPanel;
    engine::Ref<engine::ObjectPool> assetGainShowPool; // of UI_AssetGainShow icons
    engine::Ref<engine::Transform> gainShowPanel;
    engine::Ref<engine::GameObject> coverImage;
    engine::Ref<engine::Transform> keyCreateTrans, keyAimTrans, coinCreateTrans, coinAimTrans;
    engine::Ref<engine::Text> coinAmountText, keyAmountText;
    engine::Ref<engine::Image> keyAmountGauge;
    float firstKeyGaugeWidth = 0;
    engine::Ref<engine::Transform> newRecordPanel;
    engine::Ref<engine::Transform> topHeaderTrans, newRecordBackImageTrans,
        newRecordHeaderTextTrans, newRecordBackEffectTrans, scoreHeaderTextTrans,
        scoreHeaderTextTrans_notNewRecord, bestScoreHeaderTextTrans, scoreTextTrnas,
        scoreTextTrnas_notNewRecord, bestScoreTextTrans, lineTrans, getRewardHeaderTextTrans,
        rewardListTrans, retryButton, adsButton, lobbyButton, heartObject;
    engine::Ref<engine::Text> scoreText, scoreText_NotNewRecord, bestScoreText, coinText, keyText;
    engine::Ref<engine::HorizontalLayoutGroup> rewardListLayoutGroup;
    engine::Ref<engine::Text> adsRewardCoinMultiplyValueText;
    engine::Ref<engine::Text> heartAmountText;
    engine::Ref<engine::Transform> useHeartIcon;

    // --- state ---
    int gainCoinAmount = 0;
    int gainKeyAmount = 0;
    int beforeCoinAmount = 0;
    int beforeKeyAmount = 0;
    int heartAmountInOpenPopUp = 0;

    // Data ignored. Fills the card and sends the result batch; the card shows once the
    // batch is confirmed.
    void OpenPopUp(const std::any& sendData = {}) override;

    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const RewardAdsType& type);
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const AssetType& type);

    void ClickGoLobby();
    void ClickGoLobbyTutorial();
    void ClickRetry();
    void ClickShowAds();

    // Sends the same result batch again after a failed one.
    void RetryResultSave();

    engine::Routine EnableShow(bool isBestScore);
    engine::Routine RotateStageBackEffect();
    engine::Routine GoLobby();
    engine::Routine Retry();
    engine::Routine KeyCor();
    engine::Routine CoinCor();
    engine::Routine GainAdsKeyReward();
    engine::Routine GainAdsCoinReward();

    // True from the opening until the result batch is answered.
    bool IsSavingResult() const { return savingResult_; }
    // True once the result batch is confirmed (the card is shown).
    bool IsResultSaved() const { return resultSaved_; }
    bool IsBestScore() const { return isBestScore_; }
    bool IsPayingHeart() const { return payingHeart_; }
    bool IsAdsRewardGranted() const { return adsRewardGranted_; }

    // Builds the card (buttons "RetryButton", "AdsButton", "LobbyButton",
    // "TutorialLobbyButton") below `popUpsParent`, which must lie under the scene's
    // S_PopUpController and a canvas. Its root stays hidden until opened.
    static UI_PopUp_GameResult* Create(engine::Transform* popUpsParent);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // What the game earned, taken from the flow at the opening so a resent batch is the
    // same one.
    struct Result {
        int score = 0;
        int coin = 0;
        int key = 0;
        int popBlockCount = 0;
        int colorCount[5] = {}; // Blue, Red, Yellow, Green, Purple
    };

    // Counts `text` up from `from` to `to`, `next` giving each frame's value, while it
    // wobbles; it stays enlarged on the final value.
    engine::Routine PunchedCountUp(engine::Text* text, int from, int to,
                                   std::function<int(int shown)> next);
    void StageResult();
    void OnResultSaved();
    void OnResultFailed();
    void AdsReward(RewardAdsType rewardAdsType);
    void UpdateAssetAmount(AssetType assetType);
    void ShowKeyGauge(float keys, bool updateShown);
    void CollapseAll();
    bool IsTutorial() const;

    Result result_;
    bool isBestScore_ = false;
    bool resultTaken_ = false; // the game's result has been taken for its batch
    bool savingResult_ = false;
    bool resultSaved_ = false;
    bool payingHeart_ = false;
    bool adsRewarding_ = false;
    bool adsRewardGranted_ = false;
    bool leaving_ = false;
    std::vector<engine::Ref<engine::Graphic>> gainShowGraphics_;
    engine::Vector3 useHeartIconStart_;
    // Each save of the card hooks the loading cover anew; every answer takes it off.
    LoadingCoverHooks coverHooks_;
};
