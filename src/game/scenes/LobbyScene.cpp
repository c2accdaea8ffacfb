#include "game/scenes/LobbyScene.h"

#include <string>

#include "engine/Engine.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/UI_PopUp_SimpleNotice.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/S_ResourceTable.h"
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
#include "game/scenes/LobbyTower.h"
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
    // The shared pictures the store's cards and the notices look up.
    engine::GameObject::Create("ResourceTable")->AddComponent<S_ResourceTable>();
    engine::GameObject* root = engine::GameObject::Create("Lobby", canvas);
    root->AddComponent<engine::RectTransform>()->Stretch();
    root->SetActive(false);

    // The tower in 3D behind the interface; its icons, arrows and edit panels below the bar.
    LobbyTower tower = lobby_tower::Build(root->transform());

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

    // Stand-ins for the main panel's store and shop buttons.
    const std::pair<const char*, const char*> shops[] = {{"StoreButton", "Glyph_Cart"},
                                                         {"FurnitureButton", "Glyph_Sofa"}};
    for (int i = 0; i < 2; ++i) {
        auto* button = AddIconButton(root->transform(), shops[i].first, "Button_Yellow",
                                     shops[i].second, {0, 1}, {80, -370.0f - 140 * i}, 120);
        button->onClick.AddListener([i] {
            if (M_SoundManager* sound = M_SoundManager::Instance())
                sound->PlaySFX(SFX::ButtonClick);
            if (auto* controller = S_PopUpController::Instance()) {
                if (i == 0)
                    controller->OpenPopUp("Store", std::any(StoreFocusType::None));
                else
                    controller->OpenPopUp("Furniture");
            }
        });
    }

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
    lobby_tower::AddPopUps(tower, popUps->transform());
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
    S_AssetGainShowController* gainShow = S_AssetGainShowController::Create(canvas, *assetBar);
    buyHeart->assetGainShow.Set(gainShow);
    lobby_tower::Link(tower, c, gainShow, start, quest);
    store->SetAssetGainShow(gainShow);
    achievementList->SetAssetGainShow(gainShow);
    ranking->SetAssetGainShow(gainShow);
    S_LoadingPanelController::Create(canvas);
    return c;
}
