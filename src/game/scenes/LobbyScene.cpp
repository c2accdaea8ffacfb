#include "game/scenes/LobbyScene.h"

#include <string>

#include "engine/Engine.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/UI_PopUp_SimpleNotice.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/achievements/UI_PopUp_AchievementList.h"
#include "game/lobby/assets/S_AssetGainShowController.h"
#include "game/lobby/assets/UI_AssetPanel.h"
#include "game/lobby/popups/UI_PopUp_GainFurniture.h"
#include "game/lobby/popups/UI_PopUp_GainInGameItem.h"
#include "game/lobby/ranking/UI_PopUp_Ranking.h"
#include "game/login/popups/UI_PopUp_DuplicateLogin.h"
#include "game/login/popups/UI_PopUp_SetName.h"
#include "game/puzzle/modes/start/UI_PopUp_MainStart.h"
#include "game/puzzle/modes/start/UI_PopUp_QuestStart.h"
#include "game/store/assetless/UI_PopUp_Assetless.h"
#include "game/store/furniture/UI_PopUp_Furniture.h"
#include "game/store/heart/UI_PopUp_BuyHeart.h"
#include "game/store/shop/StoreFocusType.h"
#include "game/store/shop/UI_PopUp_Store.h"

namespace {

const engine::Color kWhite(1, 1, 1, 1);

using ui_build::AddImage;
using ui_build::AddText;
using ui_build::Place;

engine::Button* AddIconButton(engine::Transform* parent, const std::string& name,
                              const std::string& sprite, const std::string& glyph,
                              engine::Vector2 anchor, engine::Vector2 pos, float size) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    Place(go, anchor, {size, size}, pos);
    auto* image = AddImage(go, sprite, kWhite, true);
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    engine::GameObject* g = engine::GameObject::Create("Glyph", go->transform());
    Place(g, {0.5f, 0.5f}, {size * 0.6f, size * 0.6f}, {0, 0});
    AddImage(g, glyph, kWhite)->raycastTarget = false;
    return button;
}

} // namespace

S_LobbyUIController* BuildLobbyScene(engine::Transform* canvas) {
    engine::GameObject* root = engine::GameObject::Create("Lobby", canvas);
    root->AddComponent<engine::RectTransform>()->Stretch();
    root->SetActive(false);

    engine::GameObject* sky = engine::GameObject::Create("Sky", root->transform());
    sky->AddComponent<engine::RectTransform>()->Stretch();
    AddImage(sky, "Shape_White", engine::Color(0.53f, 0.78f, 0.96f, 1));
    engine::GameObject* sun = engine::GameObject::Create("Sun", root->transform());
    Place(sun, {0.8f, 0.8f}, {200, 200}, {0, 0});
    AddImage(sun, "Sky_Sun", kWhite);
    engine::GameObject* cloud = engine::GameObject::Create("Cloud", root->transform());
    Place(cloud, {0.25f, 0.7f}, {300, 180}, {0, 0});
    AddImage(cloud, "Sky_Cloud", kWhite);
    engine::GameObject* ground = engine::GameObject::Create("Ground", root->transform());
    auto* groundRect = ground->AddComponent<engine::RectTransform>();
    groundRect->SetAnchors({0, 0}, {1, 0});
    groundRect->SetSizeDelta({0, 520});
    groundRect->SetAnchoredPosition({0, 260});
    AddImage(ground, "Tower_Ground", kWhite, true);

    // The asset bar.
    engine::GameObject* assetBack = engine::GameObject::Create("AssetBackImage", root->transform());
    auto* assetBackRect = assetBack->AddComponent<engine::RectTransform>();
    assetBackRect->SetAnchors({0, 1}, {1, 1});
    assetBackRect->SetSizeDelta({0, 150});
    assetBackRect->SetAnchoredPosition({0, -75});
    auto* assetBackImage = AddImage(assetBack, "Shape_White", engine::Color(0.2f, 0.36f, 0.6f, 1));
    UI_AssetPanel* assetBar = UI_AssetPanel::Create(root->transform());

    auto* settings = AddIconButton(root->transform(), "TopSettingButton", "Button_Gray",
                                   "Glyph_Settings", {1, 1}, {-80, -230}, 120);
    auto* achievements = AddIconButton(root->transform(), "AchievementButton", "Button_Orange",
                                       "Glyph_Star", {0, 1}, {80, -230}, 120);
    engine::GameObject* dot = engine::GameObject::Create("PossibleAchievementRewardAlarm",
                                                         achievements->gameObject()->transform());
    Place(dot, {1, 1}, {44, 44}, {-6, -6});
    AddImage(dot, "Badge_Dot", kWhite);
    dot->SetActive(false);

    // The start button.
    engine::GameObject* start =
        engine::GameObject::Create("MainGameStartButton", root->transform());
    Place(start, {0.5f, 0}, {560, 170}, {0, 300});
    auto* startImage = AddImage(start, "Button_Green", kWhite, true);
    auto* startButton = start->AddComponent<engine::Button>();
    startButton->targetGraphic = startImage;
    engine::GameObject* startLabel = engine::GameObject::Create("Label", start->transform());
    startLabel->AddComponent<engine::RectTransform>()->Stretch();
    AddText(startLabel, Translate::Text("게임시작"), 64, kWhite)->fontStyle =
        engine::Text::FontStyle::Bold;

    // The quest button beside it, with the quest's key price.
    engine::GameObject* quest =
        engine::GameObject::Create("QuestGameStartButton", root->transform());
    Place(quest, {0.5f, 0}, {210, 170}, {420, 300});
    auto* questImage = AddImage(quest, "Button_Blue", kWhite, true);
    auto* questButton = quest->AddComponent<engine::Button>();
    questButton->targetGraphic = questImage;
    engine::GameObject* questIcon = engine::GameObject::Create("Icon", quest->transform());
    Place(questIcon, {0.5f, 0.5f}, {80, 80}, {0, 24});
    AddImage(questIcon, "Icon_Gift", kWhite)->raycastTarget = false;
    engine::GameObject* questLabel = engine::GameObject::Create("Label", quest->transform());
    Place(questLabel, {0.5f, 0.5f}, {200, 56}, {0, -48});
    AddText(questLabel, Translate::Text("퀘스트"), 38, kWhite)->fontStyle =
        engine::Text::FontStyle::Bold;

    engine::GameObject* flash = engine::GameObject::Create("RoomEditFadeImage", root->transform());
    flash->AddComponent<engine::RectTransform>()->Stretch();
    AddImage(flash, "Shape_White", engine::Color(1, 1, 1, 0))->raycastTarget = false;

    engine::GameObject* fade = engine::GameObject::Create("FadeImage", root->transform());
    fade->AddComponent<engine::RectTransform>()->Stretch();
    auto* fadeImage = AddImage(fade, "Shape_White", engine::Color(0, 0, 0, 1));

    engine::GameObject* popUps = engine::GameObject::Create("PopUps", root->transform());
    popUps->AddComponent<engine::RectTransform>()->Stretch();
    popUps->AddComponent<S_PopUpController>();
    // Creation order is drawing order and the back key's order: what a pop-up opens over
    // itself comes after it, and the notices come last.
    UI_PopUp_SetName::Create(popUps->transform());
    UI_PopUp_MainStart* mainStart = UI_PopUp_MainStart::Create(popUps->transform());
    UI_PopUp_QuestStart* questStart = UI_PopUp_QuestStart::Create(popUps->transform());
    UI_PopUp_BuyHeart* buyHeart = UI_PopUp_BuyHeart::Create(popUps->transform(), true);
    UI_PopUp_AchievementList* achievementList =
        UI_PopUp_AchievementList::Create(popUps->transform());
    UI_PopUp_Ranking* ranking = UI_PopUp_Ranking::Create(popUps->transform());
    UI_PopUp_CountryRankingReward::Create(popUps->transform());
    UI_PopUp_Store* store = UI_PopUp_Store::Create(popUps->transform(), true);
    UI_PopUp_Furniture::Create(popUps->transform());
    UI_PopUp_GainFurniture::Create(popUps->transform());
    UI_PopUp_GainInGameItem::Create(popUps->transform());
    UI_PopUp_Assetless* assetless = UI_PopUp_Assetless::Create(popUps->transform());
    UI_PopUp_SimpleNotice::Create(popUps->transform());
    UI_PopUp_ButtonNotice::Create(popUps->transform());
    UI_PopUp_DuplicateLogin::Create(popUps->transform());

    auto* c = root->AddComponent<S_LobbyUIController>();
    c->assetPanel = assetBar;
    c->fadeImage = fadeImage;
    c->assetBackImage = assetBackImage;
    c->topSettingButtonImage = settings->gameObject()->GetComponent<engine::Image>();
    c->roomEditFadeImage = flash;
    c->possibleAchievementRewardAlarm = dot;
    ui_build::OnClick(startButton, c, [](S_LobbyUIController& s) {
        s.PlayButtonClickSount();
        s.ClickMainGameStart();
    });
    ui_build::OnClick(questButton, c, [](S_LobbyUIController& s) {
        s.PlayButtonClickSount();
        s.ClickQuestGameStart();
    });
    // Stand-ins for the main panel's store and shop buttons.
    auto* storeButton = AddIconButton(root->transform(), "StoreButton", "Button_Yellow",
                                      "Glyph_Cart", {0, 1}, {80, -370}, 120);
    auto* furnitureButton = AddIconButton(root->transform(), "FurnitureButton", "Button_Yellow",
                                          "Glyph_Sofa", {0, 1}, {80, -510}, 120);
    ui_build::OnClick(storeButton, c, [](S_LobbyUIController& s) {
        s.PlayButtonClickSount();
        if (auto* controller = S_PopUpController::Instance())
            controller->OpenPopUp("Store", std::any(StoreFocusType::None));
    });
    ui_build::OnClick(furnitureButton, c, [](S_LobbyUIController& s) {
        s.PlayButtonClickSount();
        if (auto* controller = S_PopUpController::Instance())
            controller->OpenPopUp("Furniture");
    });
    // Until the main panel's bottom row takes them over.
    ui_build::OnClick(achievements, c, [](S_LobbyUIController& s) {
        s.PlayButtonClickSount();
        if (auto* controller = S_PopUpController::Instance())
            controller->OpenPopUp(UI_PopUp_AchievementList::kPopUpId);
    });
    auto* rankingButton = AddIconButton(root->transform(), "RankingButton", "Button_Orange",
                                        "Glyph_Ranking", {0, 1}, {220, -230}, 120);
    // Under the pop-ups, like the achievement button it stands beside.
    rankingButton->transform()->SetSiblingIndex(popUps->transform()->GetSiblingIndex());
    ui_build::OnClick(rankingButton, c, [](S_LobbyUIController& s) {
        s.PlayButtonClickSount();
        if (auto* controller = S_PopUpController::Instance())
            controller->OpenPopUp(UI_PopUp_Ranking::kPopUpId);
    });
    store->assetPanel.Set(assetBar);
    store->fadeOutLobby = [lobby =
                               engine::Ref<S_LobbyUIController>(c)](std::function<void()> done) {
        if (S_LobbyUIController* scene = lobby.get())
            scene->ControlActiveFadeImage(true, std::move(done));
    };
    // The lobby's parts reach it, and the flying icons, through these links only.
    mainStart->assetPanel.Set(assetBar);
    mainStart->lobby.Set(c);
    questStart->assetPanel.Set(assetBar);
    questStart->lobby.Set(c);
    const engine::Ref<S_LobbyUIController> lobby = c;
    const auto goStore = [lobby] {
        if (S_LobbyUIController* scene = lobby.get())
            scene->ClickBuyAsset();
    };
    assetBar->goStore = goStore;
    assetless->goStore = goStore;
    root->SetActive(true);
    // Flying reward icons draw above the lobby and land on the bar's slots.
    S_AssetGainShowController* show = S_AssetGainShowController::Create(canvas, *assetBar);
    buyHeart->assetGainShow.Set(show);
    store->SetAssetGainShow(show);
    achievementList->SetAssetGainShow(show);
    ranking->SetAssetGainShow(show);
    S_LoadingPanelController::Create(canvas);
    return c;
}
