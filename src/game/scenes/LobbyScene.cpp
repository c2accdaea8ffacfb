/*
 * Assembles the lobby screen under a canvas: first the tower, the asset bar and the main buttons,
 * then the fade images, the pop-ups and the controller that is handed the parts made before it.
 * The root stays inactive until the controller's first links are set. Links that need the
 * flying-icon controller follow, and the tutorial is laid over the linked scene near the end. The
 * steps feed one another through the tower and button structs, so their order matters as much as
 * their content.
 */
#include "game/scenes/LobbyScene.h"

#include <string>

#include "engine/Engine.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/UI_PopUp_SimpleNotice.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/achievements/UI_PopUp_AchievementList.h"
#include "game/lobby/assets/S_AssetGainShowController.h"
#include "game/lobby/assets/UI_AssetPanel.h"
#include "game/lobby/popups/UI_PopUp_Credit.h"
#include "game/lobby/popups/UI_PopUp_GainFurniture.h"
#include "game/lobby/popups/UI_PopUp_GainInGameItem.h"
#include "game/lobby/popups/UI_PopUp_LobbySetting.h"
#include "game/lobby/popups/UI_PopUp_RateUs.h"
#include "game/lobby/ranking/UI_PopUp_Ranking.h"
#include "game/login/popups/UI_PopUp_DuplicateLogin.h"
#include "game/login/popups/UI_PopUp_SetName.h"
#include "game/puzzle/modes/start/UI_PopUp_MainStart.h"
#include "game/puzzle/modes/start/UI_PopUp_QuestStart.h"
#include "game/scenes/LobbyMainPanel.h"
#include "game/scenes/LobbyTower.h"
#include "game/scenes/LobbyTutorial.h"
#include "game/store/assetless/UI_PopUp_Assetless.h"
#include "game/store/furniture/UI_PopUp_Furniture.h"
#include "game/store/heart/UI_PopUp_BuyHeart.h"
#include "game/store/shop/UI_PopUp_Store.h"

using ui_build::AddImage;

S_LobbyUIController* BuildLobbyScene(engine::Transform* canvas) {
    // The shared pictures the store's cards and the notices look up.
    engine::GameObject::Create("ResourceTable")->AddComponent<S_ResourceTable>();
    engine::GameObject* root = engine::GameObject::Create("Lobby", canvas);
    root->AddComponent<engine::RectTransform>()->Stretch();
    // Kept off while the tree is built, so the lobby does not go live before its controller has
    // the bar, the images and the pop-up links.
    root->SetActive(false);

    // The tower in 3D behind the interface; its icons, arrows and edit panels below the bar.
    LobbyTower tower = lobby_tower::Build(root->transform());

    // The asset bar.
    engine::GameObject* assetBack = engine::GameObject::Create("AssetBackImage", root->transform());
    auto* assetBackRect = assetBack->AddComponent<engine::RectTransform>();
    assetBackRect->SetAnchors({0, 1}, {1, 1});
    // The anchors span the top edge, so a width of 0 means the parent's full width. With a centred
    // pivot, 75 down is half the height of 150, and the bar fills the top 150 units.
    assetBackRect->SetSizeDelta({0, 150});
    assetBackRect->SetAnchoredPosition({0, -75});
    auto* assetBackImage = AddImage(assetBack, "Shape_White", engine::Color(0.2f, 0.36f, 0.6f, 1));
    UI_AssetPanel* assetBar = UI_AssetPanel::Create(root->transform());

    // The main panel's buttons: settings at the top right, the bottom row, the quest icon.
    LobbyMainPanel mainButtons;
    mainButtons.settings = lobby_main_panel::BuildSettingsButton(root->transform());
    // Fills in the rest of the struct. The reward dot, the bottom row and the quest icon read
    // further down come from here, so this call has to precede them.
    lobby_main_panel::BuildButtons(root->transform(), mainButtons);

    engine::GameObject* flash = engine::GameObject::Create("RoomEditFadeImage", root->transform());
    flash->AddComponent<engine::RectTransform>()->Stretch();
    // White at zero alpha starts unseen, and with the raycast target off this full-screen image
    // does not catch taps meant for the buttons below it.
    AddImage(flash, "Shape_White", engine::Color(1, 1, 1, 0))->raycastTarget = false;

    engine::GameObject* fade = engine::GameObject::Create("FadeImage", root->transform());
    fade->AddComponent<engine::RectTransform>()->Stretch();
    // Opaque black from the start, so the lobby's view is covered until the image is faded. Being
    // made before the pop-up layer, it draws beneath the pop-ups.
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
    // Also stores the tower's pop-ups in `tower`. Link reads `createRoom` from there, so this has
    // to run before it.
    lobby_tower::AddPopUps(tower, popUps->transform());
    UI_PopUp_LobbySetting* lobbySetting = UI_PopUp_LobbySetting::Create(popUps->transform());
    UI_PopUp_Credit::Create(popUps->transform());
    UI_PopUp_RateUs::Create(popUps->transform());
    UI_PopUp_AchievementList* achievementList =
        UI_PopUp_AchievementList::Create(popUps->transform());
    UI_PopUp_Ranking* ranking = UI_PopUp_Ranking::Create(popUps->transform());
    UI_PopUp_CountryRankingReward::Create(popUps->transform());
    UI_PopUp_Store* store = UI_PopUp_Store::Create(popUps->transform(), true);
    UI_PopUp_Furniture* shop = UI_PopUp_Furniture::Create(popUps->transform());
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
    c->topSettingButtonImage = mainButtons.settings->gameObject()->GetComponent<engine::Image>();
    c->roomEditFadeImage = flash;
    c->possibleAchievementRewardAlarm = mainButtons.rewardDot;
    lobbySetting->lobby = c;
    store->assetPanel.Set(assetBar);
    // The store keeps this callback, so it holds a reference that can be checked instead of a bare
    // pointer. Once the controller is gone nothing fades and `done` is not called.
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
    // The bottom row and the quest icon must already stand at their final places, because Link
    // takes their current positions as the shown ends of their slides.
    lobby_tower::Link(tower, c, gainShow, mainButtons.bottomPanel, mainButtons.quest->gameObject());
    lobby_main_panel::Bind(mainButtons, tower.mainPanel, c);
    // The tutorial draws over the shop and the building pop-ups, under "Assetless" and the
    // notices that a guided step may bring up.
    lobby_tutorial::Build(popUps->transform(), assetless->transform(), tower, mainButtons, c, shop);
    store->SetAssetGainShow(gainShow);
    achievementList->SetAssetGainShow(gainShow);
    ranking->SetAssetGainShow(gainShow);
    // Created last under the canvas, so the loading cover draws over the lobby and the flying
    // icons.
    S_LoadingPanelController::Create(canvas);
    return c;
}
