/*
 * Assembles the one-off puzzle scene in code when the scene manager loads it. The picture table,
 * board and canvas come first, then the interface with its pop-ups, the item controls, the hints
 * and the loading panel, and the flow controller near the end, once what it steers exists. The
 * item controls need the flow before it is made, so they reach it through a shared reference that
 * is filled in afterwards. Under the interface's root, sibling order decides what draws over what
 * and what takes a tap, so moving a creation call can change both.
 */
#include "game/scenes/OnceGameScene.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ObjectPool.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/UI_PopUp_SimpleNotice.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/popups/UI_PopUp_Exit.h"
#include "game/lobby/popups/UI_PopUp_GainFurniture.h"
#include "game/lobby/popups/UI_PopUp_Setting.h"
#include "game/login/popups/UI_PopUp_DuplicateLogin.h"
#include "game/puzzle/board/once/O_Board_OnceGame.h"
#include "game/puzzle/modes/items/UI_ChangeColorPanel.h"
#include "game/puzzle/modes/items/UI_ItemButton.h"
#include "game/puzzle/modes/items/UI_VideoRewardShuffle.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/puzzle/modes/once/S_UIController_OnceGame.h"
#include "game/puzzle/modes/once/Tmp_ItemSetting.h"
#include "game/puzzle/modes/once/UI_PopResultShowPanel.h"
#include "game/puzzle/modes/result/UI_PopUp_GameResult.h"
#include "game/puzzle/modes/tutorial/UI_TutorialCanvas_Puzzle.h"
#include "game/scenes/PuzzleSceneParts.h"
#include "game/store/assetless/UI_PopUp_Assetless.h"
#include "game/store/heart/UI_PopUp_BuyHeart.h"
#include "game/store/shop/StoreFocusType.h"
#include "game/store/shop/UI_PopUp_Store.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

using ui_build::AddImage;
using ui_build::Bold;
using ui_build::Child;
using ui_build::Label;
using ui_build::Place;

const Color kWhite(1, 1, 1, 1);
// Gives each cell 5.5 / 11 = 0.5 world units.
constexpr float kBoardSpan = 5.5f; // world units across the 11 cells
using PuzzleSceneParts::MovingPanel;

// The board component gets an object to itself because FitColorBoard starts that object at scale
// 0: anything else hung on it would stay invisible until the board grows in.
O_Board_OnceGame* BuildBoard() {
    auto* board = GameObject::Create("Board")->AddComponent<O_Board_OnceGame>();
    PuzzleSceneParts::FitColorBoard(board, kBoardSpan);
    return board;
}

// Builds all that lies under the interface's root and returns its controller. The result pop-up is
// handed back through `result` because its links to the interface and the flow can only be set
// after the flow has been made.
S_UIController_OnceGame* BuildInterface(engine::Transform* canvas, UI_PopUp_GameResult*& result) {
    GameObject* root = GameObject::Create("OnceGameUI", canvas);
    root->AddComponent<engine::RectTransform>()->Stretch();
    // Kept inactive while the tree is put together, so that nothing on it runs with half of the
    // controller's fields still null. It is switched on at the end of this function.
    root->SetActive(false);
    auto* ui = root->AddComponent<S_UIController_OnceGame>();

    engine::Transform* moveTo = nullptr;
    // Each MovingPanel call overwrites moveTo with the resting place of the panel it has just
    // made, so the value must be copied into the matching field before the next call. The offset
    // decides the side a panel comes in from: this one rests at y -210 from the top edge and
    // starts at -210 + 600 = 390, above the screen.
    ui->backgroundBackTrans =
        MovingPanel(root, "BackgroundBack", {0.5f, 1}, {1080, 420}, {0, -210}, {0, 600}, moveTo);
    ui->backgroundBackMoveTrans = moveTo;
    ui->backgroundFrontTrans =
        MovingPanel(root, "BackgroundFront", {0.5f, 0}, {1080, 300}, {0, 150}, {0, -600}, moveTo);
    ui->backgroundFrontMoveTrans = moveTo;
    engine::Transform* coinPanel =
        MovingPanel(root, "CoinPanel", {0, 1}, {300, 90}, {170, -80}, {-500, 0}, moveTo);
    ui->coinPanelTrans = coinPanel;
    ui->coinPanelMoveTrans = moveTo;
    engine::Transform* keyPanel =
        MovingPanel(root, "KeyPanel", {0, 1}, {300, 90}, {170, -180}, {-500, 0}, moveTo);
    ui->keyPanelTrans = keyPanel;
    ui->keyPanelMoveTrans = moveTo;
    // Anchored to the right edge, so its offset points the other way from those of the coin and
    // key panels: it starts at x -200 + 500 = 300 and slides left to -200.
    engine::Transform* bonusPanel =
        MovingPanel(root, "HighScoreBonusPanel", {1, 1}, {360, 90}, {-200, -80}, {500, 0}, moveTo);
    ui->highScoreBonusPanelTrans = bonusPanel;
    ui->highScoreBonusPanelMoveTrans = moveTo;

    auto panelIcon = [](engine::Transform* panel, const char* sprite) {
        GameObject* go = GameObject::Create("Icon", panel);
        Place(go, {0, 0.5f}, {70, 70}, {45, 0});
        AddImage(go, sprite, kWhite);
    };
    panelIcon(coinPanel, "Icon_Coin");
    panelIcon(keyPanel, "Icon_Key");
    panelIcon(bonusPanel, "Icon_Crown");
    ui->gainCoinText = Label(coinPanel, "GainCoinText", "0", 44, {280, 80}, {0, 0}, kWhite);
    ui->gainKeyText = Label(keyPanel, "GainKeyText", "0", 44, {280, 80}, {0, 0}, kWhite);
    ui->topScoreBonusText =
        Label(bonusPanel, "TopScoreBonusText", "0", 40, {340, 80}, {0, 0}, kWhite);

    // Makes a text hung from the top centre at scale 0, so it takes its place in the layout but
    // cannot be seen until its transform is scaled up. That is why each caller also stores the
    // transform.
    auto grows = [&](const char* name, Vector2 pos, const std::string& text, int size) {
        engine::Text* t = ui_build::AddText(
            Child(root->transform(), name, {600, 90}, pos, {0.5f, 1}), text, size, kWhite);
        t->transform()->SetLocalScale({0, 0, 0});
        return t;
    };
    engine::Text* scoreHeader =
        grows("ScoreHeaderText", {0, -80}, Translate::Text("인게임점수"), 40);
    ui->scoreHeaderTextTrans = scoreHeader->transform();
    ui->totalScoreText = grows("TotalScoreText", {0, -150}, "0", 64);
    ui->scoreTextTrans = ui->totalScoreText->transform();
    ui->topScoreHeaderText =
        grows("TopScoreHeaderText", {0, -230}, Translate::Text("인게임최고점수"), 34);
    ui->highScoreHeaderTextTrans = ui->topScoreHeaderText->transform();
    ui->topScoreText = grows("TopScoreText", {0, -285}, "0", 44);
    ui->highScoreTextTrans = ui->topScoreText->transform();
    // The click opens a pop-up by this id, so the same constant must go to
    // UI_PopUp_Setting::Create below.
    ui->settingButtonTrans = PuzzleSceneParts::SettingButton(root, GameScenes::kOnceGameSetting);

    // The focused group: icon and "x n = score", shown by scaling its height.
    GameObject* focus = GameObject::Create("FocusingBlockCountPanel", root->transform());
    Place(focus, {0.5f, 0}, {520, 110}, {0, 380});
    AddImage(focus, "Panel_Dark", Color(1, 1, 1, 0.85f));
    focus->transform()->SetLocalScale({1, 0, 1});
    ui->focusingBlockCountPanelTrans = focus->transform();
    GameObject* icon = GameObject::Create("Icon", focus->transform());
    Place(icon, {0, 0.5f}, {90, 90}, {70, 0});
    // Any block until a group is focused: an empty picture would draw as a white bar.
    ui->focusingBlockIconImage = AddImage(icon, "Block_Red", kWhite);
    ui->focusingBlockCountText =
        Label(focus->transform(), "CountText", "", 48, {360, 90}, {50, 0}, kWhite);

    ui->showPanel =
        PuzzleSceneParts::ResultBanners(root->transform(), Translate::Text("배너완벽해요"));

    GameObject* description = GameObject::Create("ItemDescriptionPanel", root->transform());
    Place(description, {0.5f, 0}, {900, 160}, {0, 560});
    AddImage(description, "Panel_Dark", Color(1, 1, 1, 0.9f));
    ui->itemDescriptionPanelTrans = description->transform();
    ui->itemDescriptionText =
        Label(description->transform(), "Text", "", 36, {860, 140}, {0, 0}, kWhite);

    // An image with alpha 0 draws nothing but still catches taps, so while this object is active
    // nothing beneath it can be pressed. It also marks a depth: the pop-up layer and the fade are
    // made after it and lie above, while BuildOnceGameScene slips the item controls and the hints
    // in just below.
    GameObject* cover = GameObject::Create("NotTouchCover", root->transform());
    cover->AddComponent<engine::RectTransform>()->Stretch();
    AddImage(cover, "", Color(0, 0, 0, 0));
    ui->notTouchCover = cover;

    engine::Transform* popUps = PuzzleSceneParts::PopUpLayer(root);
    // Registered in this order so the back key closes the give-up confirmation before the
    // settings under it.
    UI_PopUp_Exit::Create(popUps);
    auto* settings = UI_PopUp_Setting::Create(popUps, GameScenes::kOnceGameSetting,
                                              UI_PopUp_Setting::Variant::OnceGame);
    // The callback is kept by the pop-up, so it holds a Ref and not a bare pointer: once the
    // interface is gone, get() gives null and the tap does nothing.
    engine::Ref<S_UIController_OnceGame> self = ui;
    settings->goLobbyFromMainGame = [self] {
        if (auto* c = self.get())
            c->ClickGoLobby();
    };
    // The result and what its retry may lead to; the notices stay above them all.
    result = UI_PopUp_GameResult::Create(popUps);
    UI_PopUp_BuyHeart::Create(popUps, false);
    // The puzzle's copy of the store, for "Assetless"; it flies no icons.
    UI_PopUp_Store::Create(popUps, false);
    UI_PopUp_GainFurniture::Create(popUps);
    // No lobby here: the way to the store opens the store pop-up itself.
    UI_PopUp_Assetless::Create(popUps)->goStore = [] {
        // The focus value travels with the request as the pop-up's argument. With no pop-up
        // controller in place the tap is ignored.
        if (auto* controller = S_PopUpController::Instance())
            controller->OpenPopUp("Store", std::any(StoreFocusType::Asset));
    };
    PuzzleSceneParts::AddNotices(popUps);

    // Made after the pop-up layer, so it covers the pop-ups as well. It starts opaque and hides
    // the scene until it is faded.
    ui->fadeImage = PuzzleSceneParts::FadeCover(root);

    // The item buttons, the colour picker and the tutorial canvas are put into the interface only
    // after this point, so code that runs on activation must not count on them.
    root->SetActive(true);
    return ui;
}

} // namespace

S_FlowController_OnceGame* BuildOnceGameScene() {
    // Comes first so that the table is in place before anything below asks for a picture by name.
    GameObject::Create("ResourceTable")->AddComponent<S_ResourceTable>();
    O_Board_OnceGame* board = BuildBoard();

    auto* canvasGo = GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvasGo->AddComponent<engine::Canvas>();
    UI_PopUp_GameResult* result = nullptr;
    S_UIController_OnceGame* ui = BuildInterface(canvasGo->transform(), result);
    // Item buttons exist before the flow posts the starting counts; the spent counts go to
    // the flow made below.
    auto flowLink = std::make_shared<engine::Ref<S_FlowController_OnceGame>>();
    // The reference in flowLink is still empty here. The spent-count callback looks into it at
    // each call, so a count that arrives before the flow is set is dropped and nothing is
    // dereferenced. This call also fills the interface's itemButtons and changeColorPanel.
    PuzzleSceneParts::ItemControls items =
        PuzzleSceneParts::MakeItemControls(ui->transform(), board, ui, flowLink);
    // The item controls lie under the interface's touch cover and pop-ups: their layer goes
    // just before the cover.
    items.layer->transform()->SetSiblingIndex(ui->notTouchCover->transform()->GetSiblingIndex());
    // A child of the item layer, so it shares that layer's depth and is blocked by the touch cover
    // along with the buttons.
    UI_VideoRewardShuffle::Create(items.layer->transform(), {400, -620});
    // The first game's hints: over the board and the item controls, under the opening's
    // cover, the pop-ups and the fade. Shown by the interface only in the tutorial game.
    UI_TutorialCanvas_Puzzle* tutorial = UI_TutorialCanvas_Puzzle::Create(ui->transform(), board);
    // The cover's index is read afresh because placing the item layer has shifted it. With the
    // cover at 20, say, the item layer took 20 and pushed the cover to 21; the hints now take 21
    // and the cover moves to 22. The order ends as item layer, hints, cover.
    tutorial->transform()->SetSiblingIndex(ui->notTouchCover->transform()->GetSiblingIndex());
    ui->tutorialCanvas = tutorial;
    // Parented to the canvas and not to the interface, and made after it, so it draws over the
    // whole interface, the fade included.
    S_LoadingPanelController::Create(canvasGo->transform());

    auto* flow = GameObject::Create("FlowController")->AddComponent<S_FlowController_OnceGame>();
    *flowLink = flow;
    // The flow gets the board and the screen, the board gets the flow and the interface, and the
    // result pop-up gets both controllers. All of this happens after AddComponent has returned, so
    // code that runs while the flow component is being added cannot rely on these links.
    flow->board = board;
    flow->SetScreen(ui);
    board->SetFlow(flow);
    board->SetUI(ui);
    result->ui = ui;
    result->flow = flow;
    // The developer's item panel, hidden until F2, over everything else.
    Tmp_ItemSetting::Create(ui->transform(), flow);
    return flow;
}

// Only stores the builder under the scene's name; the objects are made when the scene is loaded.
// The returned flow controller can be ignored here because it already belongs to an object in the
// scene.
void RegisterOnceGameScene() {
    engine::SceneManager::RegisterScene(GameScenes::kOnceGame,
                                        [](engine::Scene) { BuildOnceGameScene(); });
}
