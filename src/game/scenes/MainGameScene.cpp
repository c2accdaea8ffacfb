/*
 * Assembles the stage puzzle scene in code: board, interface, item controls and flow, and links
 * them to each other. BuildInterface makes the screen tree inactive and stores its parts in
 * S_UIController_MainGame, many of them at scale 0 for the opening to grow. BuildMainGameScene
 * then adds the item controls, activates the tree and creates the flow last, because the flow
 * needs the board and screen while these need the flow in turn. Among siblings, creation order
 * decides what is drawn on top, so moving a build call changes the layering. RegisterMainGameScene
 * makes all this run when the scene is loaded.
 */
#include "game/scenes/MainGameScene.h"

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/M_EventManager.h"
#include "game/core/Translate.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/popups/UI_PopUp_Exit.h"
#include "game/lobby/popups/UI_PopUp_Setting.h"
#include "game/player/saves/C_OnGoingGame.h"
#include "game/puzzle/board/stage/O_Board_MainGame.h"
#include "game/puzzle/modes/once/UI_PopResultShowPanel.h"
#include "game/puzzle/modes/stage/S_FlowController_MainGame.h"
#include "game/puzzle/modes/stage/S_UIController_MainGame.h"
#include "game/puzzle/modes/stage/UI_PopUp_StageResult.h"
#include "game/puzzle/modes/stage/UI_StageBalloon.h"
#include "game/scenes/PuzzleSceneParts.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

using PuzzleSceneParts::MovingPanel;
using ui_build::AddImage;
using ui_build::Bold;
using ui_build::Child;
using ui_build::Label;
using ui_build::Picture;

const Color kWhite(1, 1, 1, 1);
const Color kDarkPanel(1, 1, 1, 0.85f);
// The one-off board's frame: the stage board scales it to side / 11.
constexpr float kBoardSpan = 5.5f;
// Also sets the fill's start and the key's place: 560 puts them at -280 and 280 from the gauge's
// centre.
constexpr float kGaugeWidth = 560;
constexpr float kGaugeHeight = 36;
// The balloon loop indexes this by type, so it must hold at least kBalloonTypeCount names, and
// their order sets which type gets which colour; index 0 gives Balloon_Red and BalloonPiece_Red.
constexpr const char* kColourNames[] = {"Red", "Blue", "Yellow", "Green", "Purple"};

// Grown in by the opening: starts at scale 0.
Transform* Hidden(GameObject* go) {
    go->transform()->SetLocalScale({0, 0, 0});
    return go->transform();
}

// A one-shot puff: with a rate of 0 and no loop, the only particles are the count released at time
// 0, and each is gone after 0.6 seconds, faded to transparent.
engine::ParticleSystem* Burst(Transform* parent, const char* name, int count) {
    GameObject* go = Child(parent, name, {10, 10}, {0, 0});
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 0.4f;
    ps->main.loop = false;
    ps->main.startLifetime = engine::MinMaxCurve(0.6f);
    ps->main.startSpeed = engine::MinMaxCurve(1.0f, 2.0f);
    ps->main.startSize = engine::MinMaxCurve(0.1f, 0.2f);
    ps->shape.shape = engine::ParticleSystem::ShapeModule::Shape::Circle;
    ps->shape.radius = 0.1f;
    ps->emission.rateOverTime = engine::MinMaxCurve(0.0f);
    ps->emission.bursts.push_back({0.0f, count});
    ps->overLifetime.enabled = true;
    ps->overLifetime.colorEnd = Color{1, 1, 1, 0};
    go->AddComponent<engine::ParticleSystemRenderer>();
    return ps;
}

// The balloon with the stage number on it, its string below, and the burst.
UI_StageBalloon* BuildBalloon(S_UIController_MainGame* ui, Transform* root) {
    GameObject* holder = Child(root, "StageBalloon", {220, 300}, {150, -200}, {0, 1});
    ui->stageBalloonTrans = Hidden(holder);
    auto* balloon = holder->AddComponent<UI_StageBalloon>();
    engine::Image* line = Picture(holder->transform(), "BalloonLine", "Shape_White", {6, 120},
                                  {0, -170}, Color(0.95f, 0.95f, 0.95f, 1));
    // The string has a zero scale of its own inside the holder's, so growing the holder shows the
    // balloon alone until this is grown too.
    ui->balloonLine = Hidden(line->gameObject());
    balloon->balloonLine = line;
    engine::Image* shape =
        Picture(holder->transform(), "Balloon", "Balloon_Blue", {200, 240}, {0, 20});
    balloon->balloon = shape->transform();
    balloon->balloonImage = shape;
    for (int i = 0; i < UI_StageBalloon::kBalloonTypeCount; ++i) {
        balloon->balloonSprite[i] = std::string("Balloon_") + kColourNames[i];
        balloon->balloonPieceMaterial[i] = std::string("BalloonPiece_") + kColourNames[i];
    }
    // A child of the picture, so the number moves and scales with the balloon.
    ui->stageText =
        Bold(Label(shape->transform(), "StageText", "1", 72, {180, 120}, {0, 10}, kWhite));

    // The bursts hang from the holder at the picture's offset of 20 rather than from the picture,
    // so they can still play where the balloon was once the picture is hidden or shrunk.
    GameObject* pop = Child(holder->transform(), "PopParticle", {10, 10}, {0, 20});
    balloon->mainParticle = Burst(pop->transform(), "Main", 16);
    balloon->balloonPiece = Burst(pop->transform(), "Pieces", 24);
    balloon->popParticleObject = pop;
    ui->stageBalloon = balloon;
    return balloon;
}

// The score column: header, running score, the target gauge with its key, and the target.
void BuildScore(S_UIController_MainGame* ui, Transform* root) {
    GameObject* header = Child(root, "ScoreHeaderText", {600, 70}, {60, -90}, {0.5f, 1});
    ui_build::AddText(header, Translate::Text("인게임점수"), 40, kWhite);
    ui->scoreHeaderTextTrans = Hidden(header);
    GameObject* score = Child(root, "TotalScoreText", {600, 90}, {60, -160}, {0.5f, 1});
    ui->totalScoreText = Bold(ui_build::AddText(score, "0", 72, kWhite));
    ui->scoreTextTrans = Hidden(score);

    GameObject* gauge = Child(root, "ScoreGauge", {kGaugeWidth + 20, 80}, {60, -250}, {0.5f, 1});
    ui->scoreGaugeTrans = Hidden(gauge);
    Picture(gauge->transform(), "Back", "Gauge_Back", {kGaugeWidth, kGaugeHeight}, {0, 0}, kWhite,
            true);
    GameObject* fill = GameObject::Create("Fill", gauge->transform());
    auto* fillRect = fill->AddComponent<engine::RectTransform>();
    fillRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // With the pivot on the left edge, a change of width moves only the right end: from -280, a
    // full 560 reaches 280, and half of it stops at the centre.
    fillRect->SetPivot({0, 0.5f});
    fillRect->SetSizeDelta({kGaugeWidth, kGaugeHeight});
    fillRect->SetAnchoredPosition({-kGaugeWidth / 2, 0});
    AddImage(fill, "Gauge_Fill", kWhite, true)->raycastTarget = false;
    ui->targetScoreGaugeRectTrans = fillRect;

    // The key at the gauge's end lights up when the target is reached.
    GameObject* key = Child(gauge->transform(), "TargetScoreKey", {80, 80}, {kGaugeWidth / 2, 0});
    // The dark key stays in view; the bright one of the same size lies over it at scale 0 and
    // covers it when grown.
    Picture(key->transform(), "Back", "Icon_Key", {70, 70}, {0, 0}, Color(0.3f, 0.3f, 0.3f, 1));
    engine::Image* front = Picture(key->transform(), "Front", "Icon_Key", {70, 70}, {0, 0});
    front->transform()->SetLocalScale({0, 0, 0});
    ui->targetScoreKeyTrans = key->transform();
    ui->targetScoreKeyGaugeFront = front->transform();
    GameObject* glow = Child(key->transform(), "Particle", {10, 10}, {0, 0});
    Burst(glow->transform(), "Sparks", 12);
    // Holding the sparks in an inactive parent keeps them from bursting while the scene is built;
    // activating it lets them play.
    glow->SetActive(false);
    ui->targetScoreParticle = glow;

    ui->targetScoreText = Label(gauge->transform(), "TargetScoreText", "0", 30, {400, 40}, {0, -44},
                                Color(1, 1, 1, 0.9f));
}

// Best score at the top right, moves left under the balloon.
void BuildSidePanels(S_UIController_MainGame* ui, GameObject* root) {
    Transform* moveTo = nullptr;
    Transform* best =
        MovingPanel(root, "HighScorePane", {1, 1}, {300, 110}, {-190, -80}, {500, 0}, moveTo);
    ui->highScorePaneTrans = best;
    ui->highScorePaneMoveTrans = moveTo;
    ui->topScoreBackImage = best->gameObject()->GetComponent<engine::Image>();
    // Beaten, the best score sits on the ribbon.
    ui->overTopScoreBackSprite = "Panel_Ribbon";
    Label(best, "TopScoreHeaderText", Translate::Text("인게임최고점수"), 28, {280, 40}, {0, 28},
          kWhite);
    ui->topScoreText = Bold(Label(best, "TopScoreText", "0", 44, {280, 60}, {0, -18}, kWhite));

    GameObject* moves =
        Child(root->transform(), "RemainPopCountPanel", {220, 120}, {150, -550}, {0, 1});
    AddImage(moves, "Panel_Dark", kDarkPanel);
    Label(moves->transform(), "Header", Translate::Text("남은이동"), 28, {200, 40}, {0, 32},
          kWhite);
    ui->remainPopCountText =
        Bold(Label(moves->transform(), "RemainPopCountText", "0", 56, {200, 70}, {0, -14}, kWhite));
}

void BuildBanners(S_UIController_MainGame* ui, Transform* root) {
    // The Perfect banner is the stage mode's few-moves warning.
    ui->showPanel = PuzzleSceneParts::ResultBanners(root, Translate::Text("배너적은이동"));

    // The stage banner: two lines over the board, each shown by its height.
    GameObject* stage = Child(root, "StageAlarmText", {900, 150}, {0, 120});
    ui->stageAlarmText = Bold(ui_build::AddText(stage, "", 110, kWhite));
    stage->transform()->SetLocalScale({1, 0, 1});
    GameObject* target = Child(root, "TargetScoreAlarmText", {900, 100}, {0, 0});
    ui->targetScoreAlarmText = ui_build::AddText(target, "", 60, kWhite);
    target->transform()->SetLocalScale({1, 0, 1});
}

void BuildHints(S_UIController_MainGame* ui, Transform* root) {
    GameObject* panel = GameObject::Create("TutorialPanel", root);
    panel->AddComponent<engine::RectTransform>()->Stretch();
    // Both bubbles use the same position, so they have to be shown one at a time. Each starts at
    // scale 0 inside the inactive panel, so activating the panel alone shows nothing.
    auto bubble = [&](const char* name, const char* key, Vector2 pos) {
        GameObject* go = Child(panel->transform(), name, {760, 150}, pos);
        // The bubble's picture does not catch taps meant for what lies under it.
        AddImage(go, "Panel", kWhite, true)->raycastTarget = false;
        Label(go->transform(), "Text", Translate::Text(key), 38, {700, 120}, {0, 0});
        go->transform()->SetLocalScale({0, 0, 0});
        return go->transform();
    };
    ui->tutorialBublle1 = bubble("TutorialBubble1", "튜토리얼퍼즐텍스트0", {0, 560});
    ui->tutorialBublle2 = bubble("TutorialBubble2", "튜토리얼퍼즐텍스트1", {0, 560});
    panel->SetActive(false);
    ui->tutorialPanel = panel;
}

// The result pop-up goes back through result because its flow does not exist yet; the caller has
// to set it.
S_UIController_MainGame* BuildInterface(Transform* canvas, UI_PopUp_StageResult*& result,
                                        Transform*& beforeCover) {
    GameObject* root = GameObject::Create("MainGameUI", canvas);
    root->AddComponent<engine::RectTransform>()->Stretch();
    // Kept inactive while parts and links are added; BuildMainGameScene switches it on once the
    // item controls are in place.
    root->SetActive(false);
    auto* ui = root->AddComponent<S_UIController_MainGame>();

    Transform* moveTo = nullptr;
    ui->backgroundBackTrans =
        MovingPanel(root, "BackgroundBack", {0.5f, 1}, {1080, 560}, {0, -280}, {0, 700}, moveTo);
    // moveTo is reused for the next panel and overwritten by that call, so it has to be stored
    // here first.
    ui->backgroundBackMoveTrans = moveTo;
    ui->backgroundFrontTrans =
        MovingPanel(root, "BackgroundFront", {0.5f, 0}, {1080, 300}, {0, 150}, {0, -600}, moveTo);
    ui->backgroundFrontMoveTrans = moveTo;
    BuildSidePanels(ui, root);
    BuildBalloon(ui, root->transform());
    BuildScore(ui, root->transform());
    ui->settingButtonTrans = PuzzleSceneParts::SettingButton(root, GameScenes::kMainGameSetting);

    // The focused group below the board: icon and "x n = score".
    GameObject* focus =
        Child(root->transform(), "FocusingBlockCountPanel", {520, 110}, {0, 380}, {0.5f, 0});
    AddImage(focus, "Panel_Dark", kDarkPanel);
    // Full width but no height, so the panel is unseen until its y scale is raised.
    focus->transform()->SetLocalScale({1, 0, 1});
    ui->focusingBlockCountPanelTrans = focus->transform();
    GameObject* icon = Child(focus->transform(), "Icon", {90, 90}, {70, 0}, {0, 0.5f});
    // Any block until a group is focused: an empty picture would draw as a white bar.
    ui->focusingBlockIconImage = AddImage(icon, "Block_Red", kWhite);
    ui->focusingBlockCountText =
        Label(focus->transform(), "CountText", "", 48, {360, 90}, {50, 0}, kWhite);

    GameObject* description =
        Child(root->transform(), "ItemDescriptionPanel", {900, 160}, {0, 560}, {0.5f, 0});
    AddImage(description, "Panel_Dark", Color(1, 1, 1, 0.9f));
    ui->itemDescriptionPanelTrans = description->transform();
    ui->itemDescriptionText =
        Label(description->transform(), "Text", "", 36, {860, 140}, {0, 0}, kWhite);

    BuildBanners(ui, root->transform());
    BuildHints(ui, root->transform());

    Transform* popUps = PuzzleSceneParts::PopUpLayer(root);
    beforeCover = popUps;
    // Registered in this order so the back key closes the give-up confirmation before the
    // settings under it.
    UI_PopUp_Exit::Create(popUps);
    auto* settings = UI_PopUp_Setting::Create(popUps, GameScenes::kMainGameSetting,
                                              UI_PopUp_Setting::Variant::OnceGame);
    settings->removeOnGoingGame = [] { C_OnGoingGame().RemoveOnGoingGame(); };
    // The pop-up callbacks hold a Ref rather than the bare pointer and check it when called, so a
    // call after the controller is destroyed does nothing.
    engine::Ref<S_UIController_MainGame> self = ui;
    settings->goLobbyFromMainGame = [self] {
        if (auto* c = self.get())
            c->ClickGoLobby();
    };
    result = UI_PopUp_StageResult::Create(popUps);
    result->goLobby = [self] {
        if (auto* c = self.get())
            c->ClickGoLobby();
    };
    result->retry = [self] {
        if (auto* c = self.get())
            c->ClickRetry();
    };
    // The notices come after the other pop-ups and so lie above them.
    PuzzleSceneParts::AddNotices(popUps);

    // Made last so that it covers everything under root, pop-ups included.
    ui->fadeImage = PuzzleSceneParts::FadeCover(root);
    return ui;
}

} // namespace

S_FlowController_MainGame* BuildMainGameScene() {
    // Started alone (no boot), the scene brings the bus its items talk over; after the boot
    // this copy gives way to the run's bus at once.
    GameObject::Create("EventManager")->AddComponent<M_EventManager>();
    GameObject::Create("ResourceTable")->AddComponent<S_ResourceTable>();
    auto* board = GameObject::Create("Board")->AddComponent<O_Board_MainGame>();
    PuzzleSceneParts::FitColorBoard(board, kBoardSpan);

    auto* canvasGo = GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvasGo->AddComponent<engine::Canvas>();
    UI_PopUp_StageResult* result = nullptr;
    Transform* popUps = nullptr;
    S_UIController_MainGame* ui = BuildInterface(canvasGo->transform(), result, popUps);

    // Item buttons exist before the flow posts the starting counts; the spent counts go to
    // the flow made below.
    auto flowLink = std::make_shared<engine::Ref<S_FlowController_MainGame>>();
    // flowLink is an empty Ref in shared storage. The item controls receive it now, and the
    // assignment after the flow is made fills the same storage, so they reach the flow without
    // being linked again.
    PuzzleSceneParts::ItemControls items =
        PuzzleSceneParts::MakeItemControls(ui->transform(), board, ui, flowLink);
    // Under the hints, the pop-ups and the cover.
    items.layer->transform()->SetSiblingIndex(ui->tutorialPanel->transform()->GetSiblingIndex());
    // Only now are all parts of the screen tree in place. The flow does not exist yet, so code run
    // by this activation cannot use it.
    ui->gameObject()->SetActive(true);
    // A sibling of the whole interface made after it, so the loading panel draws over its fade
    // cover too.
    S_LoadingPanelController::Create(canvasGo->transform());

    // The component is added before its board and screen are set, so it cannot use them while
    // being added; the assignments below have to follow within this same build.
    auto* flow = GameObject::Create("FlowController")->AddComponent<S_FlowController_MainGame>();
    *flowLink = flow;
    flow->board = board;
    flow->SetScreen(ui);
    // The links go both ways: the board holds the flow and the interface, the flow holds the board
    // and the screen, and the result pop-up holds the flow.
    board->SetFlow(flow);
    board->SetUI(ui);
    result->flow = flow;
    return flow;
}

// Registration only stores the builder; the objects are made when the scene is loaded. The Scene
// argument and the returned flow are not used.
void RegisterMainGameScene() {
    engine::SceneManager::RegisterScene(GameScenes::kMainGame,
                                        [](engine::Scene) { BuildMainGameScene(); });
}
