#include "game/puzzle/modes/result/UI_PopUp_GameResult.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Translate.h"
#include "game/core/VarList.h"
#include "game/core/widgets/UI_AssetGainShow.h"
#include "game/core/widgets/UiBuild.h"

// The result pop-up: the new-record banner, the score and best score, the rewards, the video,
// retry and lobby buttons, the counters the rewards fly to, and the tutorial's cover.

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using ui_build::Bold;
using ui_build::Child;
using ui_build::kTextColor;
using ui_build::kWhite;
using ui_build::Label;
using ui_build::Picture;
using ui_build::PlateButton;

// Deep amber: a bright yellow score would vanish on the cream card.
const Color kScoreAmber(0.78f, 0.33f, 0.0f, 1);
constexpr float kCardY = -40;    // the card's centre on the screen
constexpr float kButtonY = -540; // the retry and lobby buttons on the card

} // namespace

UI_PopUp_GameResult* UI_PopUp_GameResult::Create(engine::Transform* popUpsParent) {
    auto frame =
        ui_build::BuildPopUpFrame(kPopUpId, popUpsParent, {960, 1500}, Translate::Text("게임결과"));
    Transform* root = frame.root->transform();
    Transform* panel = frame.panel->transform();
    auto* popUp = ui_build::AttachPopUp<UI_PopUp_GameResult>(frame, kPopUpId);
    popUp->topHeaderTrans = panel->Find("Header");
    // Low enough to leave the counters at the top of the screen clear.
    frame.panel->SetAnchoredPosition({0, kCardY});

    // The new-record banner: a ribbon over a slowly turning glow.
    Transform* record = Child(panel, "NewRecordPanel", {900, 200}, {0, 520})->transform();
    popUp->newRecordPanel = record;
    popUp->newRecordBackEffectTrans = Picture(record, "NewRecordBackEffect", "Glow_Ray", {520, 520},
                                              {0, 0}, Color(1.0f, 0.9f, 0.45f, 0.55f))
                                          ->transform();
    popUp->newRecordBackImageTrans =
        Picture(record, "NewRecordBackImage", "Panel_Ribbon", {640, 120}, {0, 0}, kWhite, true)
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
    popUp->lineTrans =
        Picture(panel, "Line", "Gauge_Back", {800, 10}, {0, 80}, kWhite, true)->transform();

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
        return Bold(Label(row, "Amount", "0", 60, {180, 110}, {70, 0}, kTextColor,
                          engine::TextAnchor::MiddleLeft));
    };
    popUp->coinText = rewardRow("CoinReward", "Icon_Coin", popUp->coinCreateTrans);
    popUp->keyText = rewardRow("KeyReward", "Icon_Key", popUp->keyCreateTrans);

    // The video button: three times the coins and one more key.
    engine::Button* ads = PlateButton(panel, "AdsButton", "Button_Purple", {720, 150}, {0, -320});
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
        PlateButton(panel, "RetryButton", "Button_Green", {400, 150}, {-210, kButtonY});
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
        PlateButton(panel, "LobbyButton", "Button_Blue", {400, 150}, {210, kButtonY});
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
    Picture(gainAt, "KeyGaugeBack", "Gauge_Back", {340, 22}, {270, -34}, kWhite, true);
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
    Picture(hint->transform(), "HintBubble", "Panel", {760, 200}, {0, -360}, kWhite, true);
    Label(hint->transform(), "HintText", Translate::Text("결과튜토리얼텍스트"), 40, {700, 180},
          {0, -360});
    Picture(hint->transform(), "HintHand", "Tutorial_Hand", {140, 140},
            {300, kCardY + kButtonY - 120});
    popUp->tutorialPanel = hint;
    GameObject* tutorialLobby = Child(root, "TutorialGoLobbyPanel", {960, 1500}, {0, kCardY});
    engine::Button* tutorialButton = PlateButton(tutorialLobby->transform(), "TutorialLobbyButton",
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
