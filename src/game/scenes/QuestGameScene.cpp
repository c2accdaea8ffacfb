/*
 * Assembles the quest game's scene entirely in code and wires its parts together through component
 * fields. The builder makes the resource table first, then the board with its camera and block
 * pools, then the canvas with the interface, and last the flow controller, which is linked to both
 * board and interface. Registering the scene only hands over a callback, so nothing is built until
 * that callback runs. The interface is put together under an inactive root, which is switched on
 * once its fields are filled.
 */
#include "game/scenes/QuestGameScene.h"

#include <string>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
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
#include "game/lobby/popups/UI_PopUp_Setting.h"
#include "game/lobby/reward/UI_PopUp_GainReward.h"
#include "game/lobby/reward/UI_PopUp_OpenGiftShow.h"
#include "game/login/popups/UI_PopUp_DuplicateLogin.h"
#include "game/puzzle/board/BoardPrefabs.h"
#include "game/puzzle/board/quest/O_Board_QuestGame.h"
#include "game/puzzle/modes/camera/S_CameraController.h"
#include "game/puzzle/modes/once/UI_PopResultShowPanel.h"
#include "game/puzzle/modes/quest/S_FlowController_QuestGame.h"
#include "game/puzzle/modes/quest/S_UIController_QuestGame.h"
#include "game/puzzle/modes/quest/UI_PopUp_GameOver.h"
#include "game/puzzle/modes/quest/UI_PopUp_QuestClear.h"
#include "game/scenes/PuzzleSceneParts.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

using PuzzleSceneParts::MakePool;
using PuzzleSceneParts::MovingPanel;
using ui_build::AddImage;
using ui_build::Bold;
using ui_build::Child;
using ui_build::Label;
using ui_build::Place;

const Color kWhite(1, 1, 1, 1);
// Used for both width and height, so the board is square: 10 cells of 0.5 make a span of 5 world
// units.
constexpr int kCells = 10;
constexpr int kColors = 5;
// The one-off board's cell size: half a world unit.
constexpr float kBoardSpan = 0.5f * kCells;
constexpr int kBlockLayer = 8;

// Creates the camera, the board object and one pool per kind of block, and fills the board's
// fields. The flow controller does not exist yet at this point; BuildQuestGameScene links it
// afterwards through SetFlow.
O_Board_QuestGame* BuildBoard() {
    engine::LayerMask::SetLayerName(kBlockLayer, "Block");
    S_CameraController* camera = PuzzleSceneParts::BuildCamera();

    GameObject* root = GameObject::Create("Board");
    // The board is centred on the origin: with a span of 5 the bottom corners lie at (-2.5, -2.5)
    // and (2.5, -2.5). Their distance divided by widthBlockCount gives the 0.5 cell, so the
    // markers, kBoardSpan and kCells have to change together.
    const float half = kBoardSpan / 2;
    GameObject* left = GameObject::Create("LeftBottom", root->transform());
    left->transform()->SetPosition({-half, -half, 0});
    GameObject* right = GameObject::Create("RightBottom", root->transform());
    right->transform()->SetPosition({half, -half, 0});
    auto* board = root->AddComponent<O_Board_QuestGame>();
    board->widthBlockCount = kCells;
    board->heightBlockCount = kCells;
    board->blockTypeCount = kColors;
    board->boardLeftBottomPos = left->transform();
    board->boardRightBottomPos = right->transform();
    // The block prefabs are given the span of the whole board (5), not the size of one cell (0.5).
    // It must be the same span that separates the two corner markers.
    board->blockPool_Color = MakePool(root, "ColorPool", BoardPrefabs::ColorBlock(kBoardSpan));
    board->blockPool_Bottom = MakePool(root, "BottomPool", BoardPrefabs::BottomBlock(kBoardSpan));
    board->blockPool_Count = MakePool(root, "CountPool", BoardPrefabs::CountBlock(kBoardSpan));
    board->blockPool_OneHit = MakePool(root, "OneHitPool", BoardPrefabs::OneHitBlock(kBoardSpan));
    board->popBlockParticlePool = MakePool(root, "PopPool", BoardPrefabs::PopBlockParticle());
    board->SetCamera(camera);
    return board;
}

// A panel shown by scaling its height: a plate with one text.
engine::Text* HeightPanel(engine::Transform* parent, const char* name, Vector2 size, Vector2 pos,
                          int fontSize, const char* plate, Color textColor,
                          engine::Transform*& panelOut) {
    GameObject* panel = Child(parent, name, size, pos);
    AddImage(panel, plate, kWhite, true);
    // A height of zero keeps the panel invisible although it is active; whoever shows it scales y
    // up to 1. The text is a child and is therefore squashed along with the plate.
    panel->transform()->SetLocalScale({1, 0, 1});
    panelOut = panel->transform();
    // The text box is 40 narrower and 20 lower than the plate, so a 640 by 200 panel gets a text
    // of 600 by 180.
    return Label(panel->transform(), "Text", "", fontSize, size - Vector2{40, 20}, {0, 0},
                 textColor);
}

// Builds the interface from back to front: background plates, mission header, focus counter,
// banners, pop-ups, fade cover. Later siblings are meant to lie over earlier ones, so moving a
// block of this code can change what covers what.
S_UIController_QuestGame* BuildInterface(engine::Transform* canvas) {
    GameObject* root = GameObject::Create("QuestGameUI", canvas);
    root->AddComponent<engine::RectTransform>()->Stretch();
    // Kept inactive while the controller's references are still being filled, and activated just
    // before returning. A new field should be set before that point.
    root->SetActive(false);
    auto* ui = root->AddComponent<S_UIController_QuestGame>();

    engine::Transform* moveTo = nullptr;
    ui->backgroundBackTrans =
        MovingPanel(root, "BackgroundBack", {0.5f, 1}, {1080, 420}, {0, -210}, {0, 600}, moveTo);
    // moveTo is an output that every MovingPanel call overwrites, so it has to be stored before
    // the next panel is made.
    ui->backgroundBackMoveTrans = moveTo;
    ui->backgroundFrontTrans =
        MovingPanel(root, "BackgroundFront", {0.5f, 0}, {1080, 300}, {0, 150}, {0, -600}, moveTo);
    ui->backgroundFrontMoveTrans = moveTo;

    // The mission: a header plate sliding in from above, the mission text panel on it.
    engine::Transform* aim =
        MovingPanel(root, "QuestAimPane", {0.5f, 1}, {860, 250}, {0, -250}, {0, 600}, moveTo);
    ui->questAimPaneTrans = aim;
    ui->questAimPaneMoveTrans = moveTo;
    ui_build::Picture(aim, "Icon", "Icon_Gift", {110, 110}, {-350, 0});
    engine::Transform* questPanel = nullptr;
    ui->questText =
        HeightPanel(aim, "QuestPanel", {640, 200}, {60, 0}, 40, "Panel_Dark", kWhite, questPanel);
    // The panel is a child of the header plate: it travels with the plate's slide and has its own
    // height scaling on top.
    ui->questPanelTrans = questPanel;

    ui->settingButtonTrans = PuzzleSceneParts::SettingButton(root, GameScenes::kQuestGameSetting);

    // The focused group below the board: the colour's picture and "x n".
    GameObject* focus =
        Child(root->transform(), "FocusingBlockCountPanel", {420, 110}, {0, 380}, {0.5f, 0});
    AddImage(focus, "Panel_Dark", Color(1, 1, 1, 0.85f));
    // Starts flat like the panels from HeightPanel, but is built by hand because it holds a
    // picture beside its text.
    focus->transform()->SetLocalScale({1, 0, 1});
    ui->focusingBlockCountPanelTrans = focus->transform();
    GameObject* icon = Child(focus->transform(), "Icon", {90, 90}, {70, 0}, {0, 0.5f});
    // Any block until a group is focused: an empty picture would draw as a white bar.
    ui->focusingBlockIconImage = AddImage(icon, "Block_Red", kWhite);
    ui->focusingBlockCountText =
        Label(focus->transform(), "CountText", "", 52, {260, 90}, {50, 0}, kWhite);

    // The mission banner over the board, with its gift that swings.
    engine::Transform* alarm = nullptr;
    ui->questAlarmText = HeightPanel(root->transform(), "QuestAlarmPanel", {900, 320}, {0, 80}, 52,
                                     "Panel", ui_build::kTextColor, alarm);
    ui->questAlarmPanelTrans = alarm;
    Bold(ui->questAlarmText.get());
    // HeightPanel centres its text; lowering it by 40 makes room for the gift, which is centred 80
    // above the middle. As a child of the banner, the gift is also scaled with the banner's
    // height.
    ui->questAlarmText->transform()->SetLocalPosition({0, -40, 0});
    ui->questAlarmRewardImage =
        ui_build::Picture(alarm, "RewardImage", "Icon_Gift", {120, 120}, {0, 80})->transform();

    // Result banners, each hidden until it plays.
    GameObject* banners = GameObject::Create("ShowPanel", root->transform());
    banners->AddComponent<engine::RectTransform>()->Stretch();
    auto* show = banners->AddComponent<UI_PopResultShowPanel>();
    GameObject* clear = Child(banners->transform(), "ClearPanel", {800, 200}, {0, 200});
    // The banner's wording is looked up once, while the scene is being built.
    Bold(Label(clear->transform(), "Text", Translate::Text("배너클리어"), 96, {800, 200}, {0, 0},
               kWhite));
    clear->SetActive(false);
    show->clearPanel = clear;
    ui->showPanel = show;

    engine::Transform* popUps = PuzzleSceneParts::PopUpLayer(root);
    UI_PopUp_Exit::Create(popUps);
    auto* settings = UI_PopUp_Setting::Create(popUps, GameScenes::kQuestGameSetting,
                                              UI_PopUp_Setting::Variant::QuestGame);
    // The callbacks below keep a Ref and test it on each call instead of holding a raw pointer, so
    // a press that arrives when the controller is gone does nothing.
    engine::Ref<S_UIController_QuestGame> self = ui;
    settings->goLobbyFromQuestGame = [self] {
        if (auto* c = self.get())
            c->ClickGoLobby();
    };
    auto goLobby = [self] {
        if (auto* c = self.get())
            c->ClickGoLobby();
    };
    // The end pop-ups; the notices stay above them all.
    UI_PopUp_QuestClear::Create(popUps);
    // Game over and gain reward leave for the lobby through the same controller method as the
    // settings pop-up. Quest clear and the gift show are given no such callback here.
    UI_PopUp_GameOver::Create(popUps)->goLobby = goLobby;
    UI_PopUp_GainReward::Create(popUps)->goLobby = goLobby;
    UI_PopUp_OpenGiftShow::Create(popUps);
    PuzzleSceneParts::AddNotices(popUps);

    // Created after the pop-up layer so that the fade can cover open pop-ups as well as the game.
    ui->fadeImage = PuzzleSceneParts::FadeCover(root);

    root->SetActive(true);
    return ui;
}

} // namespace

// Returns the flow controller, from which both the board and the interface can be reached.
S_FlowController_QuestGame* BuildQuestGameScene() {
    GameObject::Create("ResourceTable")->AddComponent<S_ResourceTable>();
    O_Board_QuestGame* board = BuildBoard();

    auto* canvasGo = GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvasGo->AddComponent<engine::Canvas>();
    S_UIController_QuestGame* ui = BuildInterface(canvasGo->transform());
    // Comes after the interface under the same canvas, so that the loading panel can cover it.
    S_LoadingPanelController::Create(canvasGo->transform());

    auto* flow = GameObject::Create("FlowController")->AddComponent<S_FlowController_QuestGame>();
    // One equal weight per mission.
    for (int q = static_cast<int>(QuestType::PopRedOverXCount);
         q <= static_cast<int>(QuestType::PopOneHitBlocks); ++q)
        flow->questProbability.push_back({static_cast<QuestType>(q), 1});
    // Board and flow refer to each other, and the flow also needs the screen, so these links can
    // only be made once all three exist.
    flow->board = board;
    flow->SetScreen(ui);
    board->SetFlow(flow);
    return flow;
}

void RegisterQuestGameScene() {
    engine::SceneManager::RegisterScene(GameScenes::kQuestGame,
                                        [](engine::Scene) { BuildQuestGameScene(); });
}
