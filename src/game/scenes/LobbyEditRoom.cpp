/*
 * Builds the lobby's room editor and model-room preview and joins them to the rest of the lobby
 * through the shared LobbyTower struct. Build creates the edit room, its touch and drag
 * controllers, the panels and the preview, and stores what it made in that struct. AddPopUps adds
 * the pop-up that creates a model room, and Link then reads the stored parts to connect their
 * callbacks to the lobby controller and main panel. Link therefore has to run after Build, and
 * after AddPopUps if the pop-up is to be connected. The callbacks hold engine references and check
 * them on each call.
 */
#include "game/scenes/LobbyEditRoom.h"

#include "engine/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshLayers.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SelectableObject.h"
#include "engine/ui/Button.h"
#include "game/core/widgets/UI_MoveUI.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/UI_MainPanel.h"
#include "game/lobby/assets/S_AssetGainShowController.h"
#include "game/marketing/SingularEventData.h"
#include "game/player/M_DataManager.h"
#include "game/scenes/LobbyTower.h"
#include "game/tower/O_GridController.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/S_ItemCreateController.h"
#include "game/tower/S_ItemMoveController.h"
#include "game/tower/S_ProjectorController.h"
#include "game/tower/cameras/O_Camera_EditRoom.h"
#include "game/tower/edit/O_EditRoomTouch.h"
#include "game/tower/edit/S_EditRoomController.h"
#include "game/tower/edit/UI_ElementController_Item.h"
#include "game/tower/edit/UI_RoomEditPanel.h"
#include "game/tower/model/O_ModelRoomController.h"
#include "game/tower/model/UI_ModelRoomPanel.h"
#include "game/tower/model/UI_PopUp_CreateModelRoom.h"
#include "game/tower/models/RoomTemplate.h"
#include "game/tower/view/EditPanelKit.h"
#include "game/tower/view/O_Tower.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// The drag rays' targets: the floor and the walls of the edit room on layers of their own.
constexpr int kFloorTargetLayer = 16;
// Floor and walls need different layers because the item mover casts against each with a separate
// mask.
constexpr int kWallTargetLayer = 17;
// The shifts bind tighter than the bitwise or, so this is one bit for each of the two furniture
// layers. Selected pieces are included so that a piece can still be hit after it was picked.
constexpr int kFurnitureLayers =
    1 << engine::MeshLayers::SelectableFurniture | 1 << engine::MeshLayers::SelectedFurniture;

// Does nothing for an empty reference, so a room template that lacks one of its colliders does not
// stop the build.
void SetLayer(const engine::Ref<GameObject>& go, int layer) {
    if (go)
        go->SetLayer(layer);
}

// A small burst of sparkles where a piece appears or goes.
GameObject* BuildSparkle(engine::Color colour) {
    // Each call makes a new object and returns it; placing it is left to the caller.
    GameObject* go = GameObject::Create("ItemSparkle");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 0.2f;
    ps->main.loop = false;
    ps->main.startLifetime = engine::MinMaxCurve(0.3f, 0.6f);
    ps->main.startSpeed = engine::MinMaxCurve(2, 5);
    ps->main.startSize = engine::MinMaxCurve(0.4f, 0.9f);
    ps->main.startColor = engine::MinMaxGradient(colour);
    // World space keeps sparkles already in the air where they are if the emitter itself moves.
    ps->main.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    // With a continuous rate of zero, the particles come from the single burst below, and the
    // system does not loop.
    ps->emission.rateOverTime = engine::MinMaxCurve(0.0f);
    ps->emission.bursts.push_back({0, 16, 1, 0.01f});
    ps->overLifetime.enabled = true;
    // The end colour has zero alpha, so the sparkles fade out over their lifetime and do not
    // vanish at once.
    ps->overLifetime.colorEnd = engine::Color(1, 1, 1, 0);
    go->AddComponent<engine::ParticleSystemRenderer>()->sprite = "Shape_Circle";
    return go;
}

// Makes the button that opens the room editor and gives the main panel its references to it: the
// slider, the transform and the mark shown while the mode is on.
void BuildRoomModeButton(engine::Transform* lobbyRoot, UI_MainPanel* main) {
    engine::Button* button =
        ui_build::IconButton(lobbyRoot, "EditRoomButton", "Button_Blue", "Glyph_Sofa", {0, 0});
    auto* rect = button->GetComponent<engine::RectTransform>();
    // Anchored to the lower left corner before the position is set, so 100 and 680 count from that
    // corner whatever the screen size.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetAnchoredPosition({100, 680});
    // The slider's two ends come from the place just set. Moving 260 to the left takes x from 100
    // to -160, past the left edge, so changing the position above moves the hidden place with it.
    const engine::Vector2 at = rect->anchoredPosition();
    UI_MoveUI* move = edit_panel_kit::Slider(button->gameObject(), lobbyRoot, {0, 0}, at,
                                             at + engine::Vector2{-260, 0}, true);
    main->editRoomIcon = move;
    main->editRoomTrans = button->transform();
    // The outline lies over the button, so it must not take raycasts or it would swallow the
    // button's taps. It starts hidden.
    GameObject* mark = ui_build::Child(button->transform(), "ActiveImage", {140, 140}, {0, 0});
    ui_build::AddImage(mark, "Shape_RoundOutline", ui_build::kWhite)->raycastTarget = false;
    mark->SetActive(false);
    main->editRoomActiveImage = mark;
    button->transform()->SetLocalScale(Vector3(0.9f, 0.9f, 0.9f));
    ui_build::OnClick(button, main, &UI_MainPanel::ClickEditRoomMode);
}

} // namespace

namespace lobby_edit_room {

// Needs the tower parts made beforehand: the rig, the item controllers, the input state, the tower
// and the main panel are used without null checks. Only the camera's collider component may be
// missing.
void Build(LobbyTower& parts, engine::Transform* lobbyRoot) {
    engine::LayerMask::SetLayerName(kFloorTargetLayer, "RoomFloorTarget");
    engine::LayerMask::SetLayerName(kWallTargetLayer, "RoomWallTarget");
    S_ItemCreateController* create = parts.itemCreate;
    S_ItemMoveController* move = parts.itemMove;
    GameObject* rig = parts.editRoomRig;
    auto* cameraInit = rig->GetComponent<O_CameraInitCollider>();
    // Adds bits 16 and 17 (65536 + 131072 = 196608) to the mask and keeps the bits that were
    // already there.
    if (cameraInit) // a tap on the room's own surfaces is no background tap
        cameraInit->checkBackgroundLayerMask |= 1 << kFloorTargetLayer | 1 << kWallTargetLayer;

    GameObject* roomObject = RoomTemplate::Build(true);
    // False keeps the room's local position and rotation, so it takes its place relative to the
    // rig.
    roomObject->transform()->SetParent(rig->transform(), false);
    auto* room = roomObject->GetComponent<O_GridController>();
    room->links = RoomLinks{parts.projector, create, move, parts.inputState};
    SetLayer(room->floorCollider, kFloorTargetLayer);
    // The "impossible" colliders go on the wall layer too, so a wall ray hits them just like the
    // usable walls.
    for (const auto& wall : {room->rightWallCollider, room->leftWallCollider,
                             room->impossibleLeftWallCollider, room->impossibleRightWallCollider})
        SetLayer(wall, kWallTargetLayer);
    roomObject->AddComponent<O_EditRoom>();
    auto* select = roomObject->AddComponent<engine::TapSelector>();
    // Taps select furniture only; the floor and wall targets are on other layers and cannot be
    // picked by this selector.
    select->layerMask = kFurnitureLayers;
    select->camera = parts.editRoomCamera;
    auto* touch = roomObject->AddComponent<O_EditRoomTouch>();
    touch->itemMove = move;
    touch->touchSelect = select;

    // The create and move controllers must share this one selector and room, otherwise a piece
    // made by one would not be the selection the other works on.
    create->editRoom = room;
    create->touchSelect = select;
    create->itemMove = move;
    // A function and not a finished object is handed over, so each piece that appears gets a fresh
    // burst. Removal uses the same burst in grey.
    create->createItemParticle = [] { return BuildSparkle(engine::Color(1, 0.95f, 0.6f, 1)); };
    create->removeItemParticle = [] { return BuildSparkle(engine::Color(0.9f, 0.9f, 0.9f, 1)); };
    move->touchSelect = select;
    move->rotateCamera = parts.cameraRotate;
    move->Camera = parts.editRoomCamera;
    move->selectableItemLayerMask = kFurnitureLayers;
    move->floorLayerMask = 1 << kFloorTargetLayer;
    move->wallLayerMask = 1 << kWallTargetLayer;
    // Makes the edit room the grid that the input state starts with; it is set once the room and
    // its links are complete.
    parts.inputState->SetNowGridController(room);

    // The edit controller goes on the same object as the item creator, so the two live and die
    // together.
    auto* controller = parts.itemCreate->gameObject()->AddComponent<S_EditRoomController>();
    controller->editRoom = room;
    controller->tower = parts.tower;
    parts.editRoomController = controller;
    parts.editRoom = room;

    UI_RoomEditPanel* panel = UI_RoomEditPanel::Create(lobbyRoot);
    panel->inputState = parts.inputState;
    panel->editRoomController = controller;
    panel->itemCreate = create;
    panel->itemMove = move;
    // The selection bar and item list are optional parts of the panel; each is linked only if the
    // panel made it.
    if (UI_SelectedUi* ui = panel->selectedUi.get())
        ui->itemMove = move;
    if (UI_ElementController_Item* list = panel->itemList.get()) {
        list->editRoom = room;
        list->itemCreate = create;
    }
    parts.roomEditPanel = panel;
    BuildRoomModeButton(lobbyRoot, parts.mainPanel);

    // The model-room preview stands outside the turning tower, as the wall preview does.
    GameObject* preview =
        GameObject::Create("ModelRoomPreview", parts.tower->transform()->parent());
    // The preview object is a child of the tower's parent, so turning the tower leaves it still.
    // Its own transform is the parent for the model rooms.
    auto* models = preview->AddComponent<O_ModelRoomController>();
    models->modelRoomParnet = preview->transform();
    // Passes false where the edit room above passes true, so preview rooms are built in the
    // template's other form.
    models->modelRoomPrefab = [] { return RoomTemplate::Build(false); };
    models->addRoomParticle = [] {
        return BuildSparkle(engine::Color(0.93f, 0.88f, 0.78f, 0.85f));
    };
    models->links = RoomLinks{parts.projector, create, move, parts.inputState};
    // The tower and the panel both point at this one preview controller, so what the panel does
    // shows in the room the tower knows about.
    parts.tower->modelRoomController = models;
    UI_ModelRoomPanel* modelPanel = UI_ModelRoomPanel::Create(lobbyRoot);
    modelPanel->modelRoomController = models;
    modelPanel->tower = parts.tower;
    modelPanel->inputState = parts.inputState;
    parts.modelRoomPanel = modelPanel;
}

// Needs the tower in the struct. The stored pointer is what Link later tests to decide whether the
// pop-up's callbacks are set.
void AddPopUps(LobbyTower& parts, engine::Transform* popUps) {
    UI_PopUp_CreateModelRoom* popUp = UI_PopUp_CreateModelRoom::Create(popUps);
    popUp->tower = parts.tower;
    parts.createModelRoom = popUp;
}

// Only sets references and callbacks and creates no objects. The edit room, tower and both panels
// must exist, as they are used unchecked.
void Link(LobbyTower& parts, S_LobbyUIController* lobby) {
    lobby->roomEditPanel = parts.roomEditPanel;
    lobby->editRoomController = parts.editRoomController;
    // The lambdas capture this reference by value, not the raw pointer, so a callback that fires
    // after the controller is destroyed does nothing.
    engine::Ref<S_LobbyUIController> lobbyRef = lobby;
    parts.editRoom->controlActiveItemSetButton = [lobbyRef](bool isActive) {
        if (S_LobbyUIController* l = lobbyRef.get())
            l->ControlActiveItemSetButton(isActive);
    };
    parts.tower->onClickEditRoom = [lobbyRef](engine::Vector2 grid) {
        if (S_LobbyUIController* l = lobbyRef.get())
            l->ClickEditRoom(grid);
    };
    UI_RoomEditPanel* panel = parts.roomEditPanel;
    engine::Ref<UI_MainPanel> main = parts.mainPanel;
    panel->roomEditFlash = [lobbyRef] {
        if (S_LobbyUIController* l = lobbyRef.get())
            l->TriggerRoomEditFadeImage();
    };
    panel->onCancelEditRoom = [main] {
        if (UI_MainPanel* m = main.get())
            m->ClickCancelEditRoom();
    };
    engine::Ref<UI_ModelRoomPanel> models = parts.modelRoomPanel;
    lobby->modelRoomPanel = parts.modelRoomPanel;
    parts.modelRoomPanel->onEditModelRoomComplete = [main] {
        if (UI_MainPanel* m = main.get())
            m->ClickEditModelRoomComplete();
    };
    parts.modelRoomPanel->onCancelModelRoom = [main] {
        if (UI_MainPanel* m = main.get())
            m->ClickCancelModelRoom();
    };
    // Without the pop-up this whole block is skipped; without the asset-gain display only that one
    // link is left unset.
    if (UI_PopUp_CreateModelRoom* popUp = parts.createModelRoom) {
        if (parts.assetGainShow)
            popUp->assetGainShow.Set(parts.assetGainShow);
        // The two steps do not depend on each other: the build event is sent even if the tutorial
        // canvas is gone, and the canvas is shown even without a data manager.
        popUp->onTutorialBuild = [lobbyRef] {
            if (S_LobbyUIController* l = lobbyRef.get())
                if (engine::GameObject* canvas = l->tutorialCanvas.get())
                    canvas->SetActive(true);
            if (M_DataManager* data = M_DataManager::Instance(); data && data->singularEventData)
                data->singularEventData->SendEvent_Tutorial(SingularEventTutorialType::Build);
        };
    }
    engine::Ref<UI_ElementController_Item> list = panel->itemList;
    // Subscribes where the other callbacks are assigned, so further listeners can be added. The
    // available item counts are refreshed before the main panel leaves edit mode, so what it shows
    // next can rely on the new counts.
    panel->onCompleteEditRoom.Subscribe([list, main] {
        if (UI_ElementController_Item* l = list.get())
            l->UpdateAvailableItemCountInDataManager();
        if (UI_MainPanel* m = main.get())
            m->ClickEditRoomComplete();
    });
}

} // namespace lobby_edit_room
