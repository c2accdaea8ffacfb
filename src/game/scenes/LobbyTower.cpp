/*
 * Builds the tower's 3D world and the interface around it, then ties both to the lobby. Build
 * creates the shared controllers first, then the tower, its cameras and the interface, and returns
 * them as a struct of plain pointers. AddPopUps adds the pop-ups to that struct, and Link connects
 * it to the lobby's controller, so the three run in that order. Taps and swipes travel through
 * callbacks that check a reference before they touch their target.
 */
#include "game/scenes/LobbyTower.h"
#include "game/scenes/LobbyEditRoom.h"
#include "game/scenes/LobbyWeather.h"
#include "game/scenes/TowerSceneParts.h"

#include <memory>
#include <string>

#include "engine/LayerMask.h"
#include "engine/render/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshLayers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/ObjectPool.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/core/widgets/UI_MoveUI.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/UI_MainPanel.h"
#include "game/lobby/assets/S_AssetGainShowController.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/S_ItemCreateController.h"
#include "game/tower/S_ItemMoveController.h"
#include "game/tower/S_ProjectorController.h"
#include "game/tower/cameras/O_CameraDrag.h"
#include "game/tower/cameras/O_CameraPinch.h"
#include "game/tower/cameras/O_CameraResolution.h"
#include "game/tower/cameras/O_Camera_EditRoom.h"
#include "game/tower/cameras/O_Camera_ShowTower.h"
#include "game/tower/cameras/O_TowerSwipe.h"
#include "game/tower/models/RoomTemplate.h"
#include "game/tower/popups/UI_PopUp_CreateRoom.h"
#include "game/tower/view/O_Floor.h"
#include "game/tower/view/O_Tower.h"
#include "game/tower/view/O_WallController.h"
#include "game/tower/view/UI_TowerEditIcon.h"
#include "game/tower/view/UI_WallEditPanel.h"
#include "game/tower/weather/O_RenderOptimization.h"
#include "game/tower/weather/S_WeatherController.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// A room's side in world units. It is a float, so `kRoomCells / 2` gives 7.5, the middle of a
// room, and not a truncated 7.
constexpr float kRoomCells = 15;
constexpr float kCameraDistance = tower_parts::kCameraDistance;
constexpr float kRigHeight = tower_parts::kRigHeight;
constexpr float kFirstCameraSize = O_Camera_ShowTower::kEditSize;
constexpr float kStartSwing = -35; // the camera pivot's yaw before it swings to rest

GameObject* Mesh(const char* name, engine::Transform* parent, const engine::MeshPtr& mesh) {
    GameObject* go = GameObject::Create(name, parent);
    // The filter holds the geometry and the renderer draws it, so both are needed for the mesh to
    // show.
    go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<engine::MeshRenderer>();
    return go;
}

// The grass slab the tower stands on, with a paved plate under the tower.
void BuildGround(engine::Transform* world) {
    engine::MeshBuilder grass;
    // The grass ends at -0.05 and the plate at 0. The small step keeps the two top faces from
    // lying in one plane, where they would flicker against each other.
    grass.AddBox({-60, -4, -60}, {60, -0.05f, 60}, engine::Color::FromBytes(0x7C, 0xC4, 0x6A));
    Mesh("Ground", world, grass.Build());
    engine::MeshBuilder plate;
    // Rooms reach 15 units from the tower's axis, so a plate out to 17 leaves a rim of 2 units
    // around them.
    plate.AddBox({-17, -0.6f, -17}, {17, 0, 17}, engine::Color::FromBytes(0xD9, 0xCF, 0xBE));
    Mesh("Plate", world, plate.Build());
}

// A brief puff of dust around a landing room.
GameObject* BuildDustPuff() {
    GameObject* root = GameObject::Create("DustPuff");
    GameObject* go = GameObject::Create("Puff", root->transform());
    // The puff is a child set at the middle of a room, (7.5, 0.5, 7.5), so the returned root can
    // be placed at the room's corner and needs no offset of its own.
    go->transform()->SetLocalPosition({kRoomCells / 2, 0.5f, kRoomCells / 2});
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 0.2f;
    ps->main.loop = false;
    ps->main.startLifetime = engine::MinMaxCurve(0.6f, 1.1f);
    ps->main.startSpeed = engine::MinMaxCurve(2, 6);
    ps->main.startSize = engine::MinMaxCurve(2, 4);
    ps->main.startColor = engine::MinMaxGradient(engine::Color(0.93f, 0.88f, 0.78f, 0.85f));
    ps->main.gravityModifier = -0.05f;
    // Particles already in the air stay where they are in the world, even if the puff's object
    // moves or turns.
    ps->main.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    ps->shape.shape = engine::ParticleSystem::ShapeModule::Shape::Box;
    // 17 by 17 units around the room's centre, one unit past each wall, so dust also appears
    // outside the room and is not all hidden by it.
    ps->shape.boxSize = {kRoomCells + 2, 1, kRoomCells + 2};
    // The rate of zero leaves the burst as the only source of particles, and with looping off the
    // puff happens once.
    ps->emission.rateOverTime = engine::MinMaxCurve(0.0f);
    ps->emission.bursts.push_back({0, 36, 1, 0.01f});
    ps->overLifetime.enabled = true;
    // Alpha falls to zero over each particle's life while its size grows, so the dust thins out
    // and does not vanish at once.
    ps->overLifetime.colorEnd = engine::Color(1, 1, 1, 0);
    ps->overLifetime.sizeEnd = 1.6f;
    go->AddComponent<engine::ParticleSystemRenderer>()->sprite = "Shape_Circle";
    return root;
}

engine::Camera* BuildTowerCamera(engine::Transform* world, O_Tower* tower) {
    // Each turn has its own node: the rig holds the height and the base yaw, the pivot the swing,
    // and the next node the tilt of 30 degrees. The swing can change without disturbing the
    // others. At the start the yaws add up to 225 - 35 = 190 degrees, and with the pivot at 0 the
    // camera looks along 225.
    GameObject* rig = GameObject::Create("TowerCameraRig", world);
    rig->transform()->SetPosition({0, kRigHeight, 0});
    rig->transform()->SetEulerAngles({0, 225, 0});
    GameObject* pivot = GameObject::Create("ShowTowerPivot", rig->transform());
    pivot->transform()->SetLocalEulerAngles({0, kStartSwing, 0});
    GameObject* pitch = GameObject::Create("Pitch", pivot->transform());
    pitch->transform()->SetLocalEulerAngles({30, 0, 0});
    const tower_parts::TowerCamera parts =
        tower_parts::AddTowerCamera(pitch->transform(), "TowerCamera", kFirstCameraSize);
    engine::Camera* cam = parts.camera;
    GameObject* camObject = cam->gameObject();
    O_CameraDrag* drag = parts.drag;
    O_CameraPinch* pinch = parts.pinch;
    drag->isMoveMaxCameraPosYInStart = true;
    // A demolished tower has one floor again: the camera comes down to it.
    engine::Ref<O_CameraDrag> dragRef = drag;
    tower->onTowerCleared = [dragRef] {
        if (O_CameraDrag* d = dragRef.get())
            d->SetMaxCameraPosY(1);
    };
    auto* show = pivot->AddComponent<O_Camera_ShowTower>();
    show->cameraObject = camObject;
    show->cameraDrag = drag;
    show->cameraPinch = pinch;

    // The sun and clouds ride with the camera, far behind the tower.
    auto skyPicture = [camObject](const char* name, const char* sprite, Vector3 at, Vector2 size) {
        GameObject* go = GameObject::Create(name, camObject->transform());
        go->transform()->SetLocalPosition(at);
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sprite = sprite;
        r->SetSize(size);
        go->AddComponent<O_RenderOptimization>();
    };
    skyPicture("Sun", "Sky_Sun", {20, 34, 800}, {18, 18});
    skyPicture("Cloud", "Sky_Cloud", {-17, 28, 790}, {24, 14});
    skyPicture("CloudSmall", "Sky_Cloud", {22, 12, 795}, {15, 9});
    return cam;
}

// The edit-room rig, off until a room is furnished: its orbiting pivot, its camera and the
// background a tap resets it on. It stands far from the tower, out of the tower camera's rays.
void BuildEditRoomCamera(engine::Transform* world, LobbyTower& parts) {
    // Read from the struct, so Build has to create the input controller before it calls this.
    S_InputStateController* input = parts.inputState;
    GameObject* rig = GameObject::Create("EditRoomCameraRig", world);
    rig->transform()->SetPosition({1000, 0, 0});
    // The camera sits on the pivot's -x arm looking back at it, so the pivot's yaw orbits it
    // and its z turn tilts it: above the room's open corner, 30 degrees down.
    GameObject* pivot = GameObject::Create("EditRoomPivot", rig->transform());
    // (7.5, 5, 7.5) is the middle of the room's floor plan, a third of a room's side above its
    // origin.
    pivot->transform()->SetLocalPosition({kRoomCells / 2, kRoomCells / 3, kRoomCells / 2});
    // The turn of -30 about z lifts the far end of an 80-unit arm by 80 * sin 30 = 40 units, which
    // is what puts the camera above the room.
    pivot->transform()->SetLocalEulerAngles({0, 135, -30});
    GameObject* camObject = GameObject::Create("EditRoomCamera", pivot->transform());
    camObject->SetTag("MainCamera");
    // Below the pivot, so the room stands in the upper two thirds, over the furniture list.
    camObject->transform()->SetLocalPosition({-80, -4.5f, 0});
    // A camera looks along its own +z, and a yaw of 90 turns that to +x, from the arm's end back
    // toward the pivot.
    camObject->transform()->SetLocalEulerAngles({0, 90, 0});
    auto* cam = camObject->AddComponent<engine::Camera>();
    // Half the height of the view, so 14 shows 28 units from top to bottom. It lies midway between
    // the pinch limits of 8 and 20 set below.
    cam->orthographicSize = 14;
    cam->backgroundColor = engine::Color::FromBytes(0x9C, 0xD4, 0xF2);
    camObject->AddComponent<O_CameraResolution>();
    auto* rotate = pivot->AddComponent<O_CameraRotate>();
    rotate->mainCameraTrans = camObject->transform();
    rotate->inputState = input;
    rotate->RequiredFingerCount = 1;
    // Matches the camera's 80-unit arm. If the camera is moved nearer or farther, this distance
    // has to change with it.
    rotate->ScreenDepth.distance = 80;
    auto* pinch = camObject->AddComponent<O_CameraPinch>();
    pinch->Camera = cam;
    pinch->minCameraSize = 8;
    pinch->maxCameraSize = 20;
    auto* show = rig->AddComponent<O_Camera_EditRoom>();
    show->cameraObject = camObject;
    show->cameraPinch = pinch;
    show->cameraRotate = rotate;

    // The ground under the edit room: every ray that misses the room ends on it.
    GameObject* background = GameObject::Create("CameraInitCollider", rig->transform());
    background->SetLayer(engine::MeshLayers::CameraInitCollider);
    background->transform()->SetLocalPosition({kRoomCells / 2, -12, kRoomCells / 2});
    // Reaches 200 units each way from the room's centre. With the rig at x = 1000 its near edge is
    // at x = 807.5, far beyond the tower's grass, which ends at 60.
    background->AddComponent<engine::BoxCollider>()->size = {400, 2, 400};
    auto* reset = rig->AddComponent<O_CameraInitCollider>();
    // The room's own surfaces come first: a tap on them is no background tap.
    reset->checkBackgroundLayerMask = 1 | 1 << engine::MeshLayers::CameraInitCollider;
    reset->Camera = cam;
    reset->editRoomCamera = show;
    // Only the camera's object is switched off. The rig and the pivot stay active, with the
    // components that hold the links made above.
    camObject->SetActive(false);
    parts.editRoomRig = rig;
    parts.editRoomCamera = cam;
    parts.cameraRotate = rotate;
}

O_TowerSwipe* Swipe(engine::Transform* world, const char* name, float angle, O_Tower* tower,
                    bool isClockDir) {
    // The swipe object belongs to the world and not to the tower, so its callback checks that the
    // tower still lives before turning it.
    engine::Ref<O_Tower> target = tower;
    return tower_parts::AddSwipe(world, name, angle, [target, isClockDir] {
        if (O_Tower* t = target.get())
            t->Rotate(isClockDir);
    });
}

// A slider of `go`, shown at its current place and hidden `offset` away from it.
UI_MoveUI* Slider(GameObject* go, Vector2 offset, bool shownAtStart) {
    // The control must already be placed, since its present position becomes the shown end. Only
    // `anchorMin` is read, so it should be anchored to a single point. For the structure button at
    // (100, 520) with an offset of (-260, 0), the hidden marker lands at (-160, 520), past the
    // left edge.
    auto* rect = go->GetComponent<engine::RectTransform>();
    engine::Transform* parent = go->transform()->parent();
    const Vector2 anchor = rect->anchorMin();
    const Vector2 at = rect->anchoredPosition();
    // The markers are siblings of the control with the same anchor, not its children. As children
    // they would move along with it and could not mark fixed ends.
    auto marker = [parent, anchor](const std::string& name, Vector2 pos) {
        return ui_build::Child(parent, name, {1, 1}, pos, anchor)->transform();
    };
    auto* move = go->AddComponent<UI_MoveUI>();
    move->afterPos = marker(go->name() + "Shown", at);
    move->beforePos = marker(go->name() + "Hidden", at + offset);
    // Both flags are the opposite of `shownAtStart`. The calls in this code pass false, so their
    // controls begin inactive at the hidden marker.
    move->isInactiveInStart = !shownAtStart;
    move->isBeforePosInStart = !shownAtStart;
    return move;
}

engine::Button* RoundButton(engine::Transform* parent, const char* name, const char* plate,
                            const char* glyph, Vector2 anchor, Vector2 pos) {
    engine::Button* b = ui_build::IconButton(parent, name, plate, glyph, {0, 0});
    auto* rect = b->GetComponent<engine::RectTransform>();
    // Equal anchors pin the button to one point of its parent, and the position is measured from
    // there. With anchor (1, 0.5) and position (-90, -120) it sits 90 left of the right edge and
    // 120 below the middle.
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(pos);
    return b;
}

void BuildInterface(engine::Transform* lobbyRoot, LobbyTower& parts) {
    // The icons follow their rooms on screen, under the rest of the interface.
    GameObject* icons = GameObject::Create("TowerEditIcons", lobbyRoot);
    icons->AddComponent<engine::RectTransform>()->Stretch();
    auto* pool = icons->AddComponent<engine::ObjectPool>();
    // The pool can ask for a new icon long after this function returns, so the parent is held by a
    // reference and not by a bare pointer.
    engine::Ref<engine::Transform> iconParent = icons->transform();
    pool->prefab = [iconParent] { return UI_TowerEditIcon::Build(iconParent.get()); };
    pool->parentForNew = icons->transform();
    parts.tower->towerEditIconPool = pool;

    engine::Button* right = RoundButton(lobbyRoot, "RotateRightArrow", "Button_Yellow",
                                        "Glyph_Next", {1, 0.5f}, {-90, -120});
    engine::Button* left = RoundButton(lobbyRoot, "RotateLeftArrow", "Button_Yellow", "Glyph_Back",
                                       {0, 0.5f}, {90, -120});
    parts.rotateRightArrow = right->GetComponent<engine::Image>();
    parts.rotateLeftArrow = left->GetComponent<engine::Image>();
    // The right arrow turns the tower the same way as the left swipe made in Build: both pass
    // true. Change the two together.
    ui_build::OnClick(right, parts.tower, [](O_Tower& t) { t.Rotate(true); });
    ui_build::OnClick(left, parts.tower, [](O_Tower& t) { t.Rotate(false); });

    // The panel sits on the lobby's root itself, so it shares the root's active state.
    auto* main = lobbyRoot->gameObject()->AddComponent<UI_MainPanel>();
    parts.mainPanel = main;
    engine::Button* structure = RoundButton(lobbyRoot, "EditStructureButton", "Button_Orange",
                                            "Glyph_Hammer", {0, 0}, {100, 520});
    main->editStructureTrans = structure->transform();
    // The weather icon above the quest button; it slides away with the bottom row while editing.
    GameObject* weatherIcon =
        ui_build::Child(lobbyRoot, "WeatherIcon", {130, 130}, {-110, 620}, {1, 0});
    parts.weatherIcon = ui_build::AddImage(weatherIcon, "", ui_build::kWhite);
    parts.weatherIcon->raycastTarget = false;
    // Stays disabled here. The icon's name arrives later through the `setWeatherIcon` callback
    // that Link installs.
    parts.weatherIcon->SetEnabled(false);
    main->weatherIcon = Slider(weatherIcon, {260, 0}, false);
    main->editStructureIcon = Slider(structure->gameObject(), {-260, 0}, false);
    GameObject* mark = ui_build::Child(structure->transform(), "ActiveImage", {140, 140}, {0, 0});
    // The mark lies over its button, so it must not take taps, or the button beneath would stop
    // answering at its centre.
    ui_build::AddImage(mark, "Shape_RoundOutline", ui_build::kWhite)->raycastTarget = false;
    mark->SetActive(false);
    main->editStructureActiveImage = mark;
    structure->transform()->SetLocalScale(Vector3(0.9f, 0.9f, 0.9f));
    ui_build::OnClick(structure, main, &UI_MainPanel::ClickEditStructureMode);

    engine::Button* done = RoundButton(lobbyRoot, "EditTowerCompleteButton", "Button_Green",
                                       "Glyph_Check", {1, 0}, {-100, 300});
    main->editTowerCompleteIcon = Slider(done->gameObject(), {260, 0}, false);
    ui_build::OnClick(done, main, &UI_MainPanel::ClickEditTowerComplete);
    engine::Button* clear =
        RoundButton(lobbyRoot, "TowerClearButton", "Button_Red", "Glyph_Trash", {0, 0}, {100, 300});
    // This button has no slider. It starts both inactive and at zero scale, so showing it takes
    // switching it on and growing it, through the transform given to the main panel.
    clear->gameObject()->SetActive(false);
    clear->transform()->SetLocalScale(Vector3::zero());
    main->towerClearTrans = clear->transform();

    parts.wallEditPanel = UI_WallEditPanel::Create(lobbyRoot);
    parts.wallEditPanel->tower = parts.tower;
    for (auto& element : parts.wallEditPanel->changeWallTypeElements)
        element->tower = parts.tower;
    // Bound only here because the click goes to the wall panel, which did not exist when the
    // button was made.
    ui_build::OnClick(clear, parts.wallEditPanel, &UI_WallEditPanel::ClickTowerClear);
}

} // namespace

namespace lobby_tower {

GameObject* BuildFloor() {
    // Each call makes a separate floor with no parent. Its rooms are built on demand by
    // `roomPrefab`, and one child serves as both their parent and their draw target.
    GameObject* root = GameObject::Create("Floor");
    GameObject* rooms = GameObject::Create("Rooms", root->transform());
    auto* floor = root->AddComponent<O_Floor>();
    floor->roomParent = rooms->transform();
    floor->drawTarget = rooms->transform();
    floor->roomPrefab = [] { return RoomTemplate::Build(false); };
    return root;
}

LobbyTower Build(engine::Transform* lobbyRoot) {
    LobbyTower parts;
    // Comes before the edit-room camera is built, because that step puts an object on one of these
    // layers.
    engine::MeshLayers::Register();
    // Has no parent, so switching the lobby's root on or off leaves the 3D world untouched.
    GameObject* world = GameObject::Create("TowerWorld");
    GameObject* managers = GameObject::Create("TowerManagers", world->transform());
    managers->AddComponent<S_ResourceTable>(); // the layouts' currency pictures
    auto* projector = managers->AddComponent<S_ProjectorController>();
    parts.itemCreate = managers->AddComponent<S_ItemCreateController>();
    auto* itemMove = managers->AddComponent<S_ItemMoveController>();
    parts.itemMove = itemMove;
    parts.projector = projector;
    parts.inputState = managers->AddComponent<S_InputStateController>();
    itemMove->inputStateController = parts.inputState;

    GameObject* sun = GameObject::Create("Sun", world->transform());
    sun->transform()->SetEulerAngles({52, 212, 0});
    auto* light = sun->AddComponent<engine::DirectionalLight>();
    light->ambient = 0.62f;
    light->intensity = 0.42f;
    BuildGround(world->transform());

    GameObject* towerObject = GameObject::Create("Tower", world->transform());
    GameObject* floors = GameObject::Create("Floors", towerObject->transform());
    auto* tower = towerObject->AddComponent<O_Tower>();
    parts.tower = tower;
    tower->floorParent = floors->transform();
    tower->floorPrefab = &BuildFloor;
    tower->inputState = parts.inputState;
    // The rooms' shared controllers travel in one bundle, so they all have to exist before the
    // tower is set up.
    tower->roomLinks = RoomLinks{projector, parts.itemCreate, itemMove, parts.inputState};
    for (int side = 0; side < 4; ++side) {
        GameObject* point =
            GameObject::Create("AddPoint" + std::to_string(side), towerObject->transform());
        const Vector3 centre{kRoomCells / 2, kRoomCells / 2, kRoomCells / 2};
        // Turns the first room's centre around the tower's axis by a quarter for each side. Side 0
        // gives (7.5, 7.5, 7.5), side 1 gives (-7.5, 7.5, 7.5), and sides 2 and 3 take the
        // remaining corners. The points are the tower's children, so they turn with it.
        point->transform()->SetLocalPosition(engine::Quaternion::Euler(0, -90.0f * side, 0) *
                                             centre);
        tower->towerAddIconTrans_GridX0[side] = point->transform();
    }
    // The previews stand outside the turning tower: the side in view always faces the camera
    // the way side 0 does unturned.
    GameObject* preview = GameObject::Create("WallPreview", world->transform());
    auto* wall = preview->AddComponent<O_WallController>();
    wall->wallParnet = preview->transform();
    wall->addTowerParticle = &BuildDustPuff;
    tower->addWallController = wall;
    tower->swipeLeft = Swipe(world->transform(), "TowerSwipeLeft", 180, tower, true);
    tower->swipeRight = Swipe(world->transform(), "TowerSwipeRight", 0, tower, false);
    // Closes the loop between the two: the tower's room links already hold the item controller,
    // which can learn of the tower only once it exists.
    parts.itemCreate->tower = tower;

    // The order below follows the needs of each step: the camera installs a callback on the tower,
    // the weather takes that camera, and the interface reads the tower from `parts`.
    engine::Camera* towerCamera = BuildTowerCamera(world->transform(), tower);
    parts.weather = lobby_weather::Build(world->transform(), towerCamera);
    BuildEditRoomCamera(world->transform(), parts);
    BuildInterface(lobbyRoot, parts);
    lobby_edit_room::Build(parts, lobbyRoot);
    return parts;
}

void AddPopUps(LobbyTower& parts, engine::Transform* popUps) {
    parts.createRoom = UI_PopUp_CreateRoom::Create(popUps);
    // The pop-ups act on the tower that Build stored in `parts`, so Build has to have run.
    parts.createRoom->tower = parts.tower;
    parts.towerClear = UI_PopUp_TowerClear::Create(popUps);
    parts.towerClear->tower = parts.tower;
    lobby_edit_room::AddPopUps(parts, popUps);
}

void Link(LobbyTower& parts, S_LobbyUIController* lobby, S_AssetGainShowController* assetGainShow,
          GameObject* startButton, GameObject* questButton) {
    // Needs the struct as Build and AddPopUps left it. `startButton`, `questButton` and
    // `assetGainShow` may be null, and their links are then skipped, but `lobby` and the tower's
    // parts are used unchecked.
    lobby->rotateRightArrow = parts.rotateRightArrow;
    lobby->rotateLeftArrow = parts.rotateLeftArrow;
    lobby->mainPanel = parts.mainPanel;
    lobby->weatherIcon = parts.weatherIcon;
    engine::Ref<S_LobbyUIController> iconLobby = lobby;
    parts.weather->setWeatherIcon = [iconLobby](const std::string& icon) {
        if (S_LobbyUIController* l = iconLobby.get())
            l->SetWeatherIcon(icon);
    };
    lobby->wallEditPanel = parts.wallEditPanel;
    lobby->inputState = parts.inputState;
    UI_MainPanel* main = parts.mainPanel;
    main->lobby = lobby;
    main->inputState = parts.inputState;
    main->tower = parts.tower;
    if (startButton)
        main->bottomPanel = Slider(startButton, {0, -520}, false);
    if (questButton)
        main->questIcon = Slider(questButton, {0, -520}, false);
    UI_WallEditPanel* panel = parts.wallEditPanel;
    panel->inputState = parts.inputState;
    panel->wallController = parts.tower->addWallController;
    engine::Ref<UI_MainPanel> mainRef = main;
    // An assignment, so it replaces a handler set earlier. Whoever wants to add to it has to wrap
    // it after this call.
    panel->onEditWallComplete = [mainRef] {
        if (UI_MainPanel* m = mainRef.get())
            m->ClickEditWallComplete();
    };
    // The icon and its button are both optional. If either is absent the cancel click is left
    // unbound and the rest of the linking goes on.
    if (engine::GameObject* cancel =
            panel->cancelEditWallIcon ? panel->cancelEditWallIcon->gameObject() : nullptr)
        if (auto* button = cancel->GetComponent<engine::Button>())
            ui_build::OnClick(button, main, &UI_MainPanel::ClickCancelEditWall);
    engine::Ref<S_LobbyUIController> lobbyRef = lobby;
    engine::Ref<S_ItemCreateController> create = parts.itemCreate;
    // The lobby is told first and the item controller second, both with the same grid place. Each
    // is checked on its own, so losing one does not keep the other from its call.
    parts.tower->onClickEditWall = [lobbyRef, create](Vector2 grid) {
        if (S_LobbyUIController* l = lobbyRef.get())
            l->ClickEditWall(grid);
        if (S_ItemCreateController* c = create.get())
            c->EditWall(grid);
    };
    if (assetGainShow)
        parts.createRoom->assetGainShow.Set(assetGainShow);
    // Stored before the edit room is linked, since that call receives only `parts` and the lobby
    // and can find the flying-icon controller here.
    parts.assetGainShow = assetGainShow;
    lobby_edit_room::Link(parts, lobby);
}

} // namespace lobby_tower
