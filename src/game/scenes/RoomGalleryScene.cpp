/*
 * Lays out furnished rooms far apart in one scene and moves a single camera between them, one page
 * per view. The builder creates the managers, camera, light, title and gallery component; the
 * rooms and pages follow in Start, which needs the data manager's lists. Each frame the gallery
 * tries to select a piece in the edit room until that has been done once, and turns the page on a
 * tap. Readiness combines three things: Start has finished, the rooms have loaded, and the move
 * controller holds a selected item.
 */
#include "game/scenes/RoomGalleryScene.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshLayers.h"
#include "engine/render/SelectableObject.h"
#include "engine/ui/Canvas.h"
#include "game/core/M_EventManager.h"
#include "game/core/widgets/UiBuild.h"
#include "game/player/M_DataManager.h"
#include "game/tower/O_GridController.h"
#include "game/tower/O_Item.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/S_ItemCreateController.h"
#include "game/tower/S_ItemMoveController.h"
#include "game/tower/S_ProjectorController.h"
#include "game/tower/models/RoomTemplate.h"
#include "game/tower/models/TowerModels.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kSpacing = 40; // between the rooms laid out in the scene
// Added to a room's position to get the point the camera looks at.
const Vector3 kRoomCentre{7.5f, 5.5f, 7.5f};

// The managers a room needs; a gallery started on its own makes them.
RoomLinks EnsureManagers() {
    // The event and data managers are shared, so they are added only if no instance exists. The
    // four controllers are always new and belong to this gallery; their links are handed to each
    // room.
    engine::MeshLayers::Register();
    GameObject* managers = GameObject::Create("RoomGalleryManagers");
    if (!VarnelLibrary::EventSystem::EventManager::Instance())
        managers->AddComponent<M_EventManager>();
    if (!M_DataManager::Instance()) {
        TowerModels::RegisterAll();
        managers->AddComponent<M_DataManager>();
    }
    RoomLinks links{managers->AddComponent<S_ProjectorController>(),
                    managers->AddComponent<S_ItemCreateController>(),
                    managers->AddComponent<S_ItemMoveController>(),
                    managers->AddComponent<S_InputStateController>()};
    links.itemMove->inputStateController = links.inputState;
    return links;
}

// A brand's pieces laid out in an AllPossible room: floor pieces in rows on the floor, wall
// pieces along the right wall, then the left.
RoomData BrandRoom(BrandType brand) {
    // Works with cursors that mark the near corner of the next free spot. A stored piece is {x, y,
    // z, rotation} with x and z at its centre, hence the footprint's localCenter is added to the
    // cursor each time.
    std::vector<C_ItemDynamicInfo> pieces;
    const M_DataManager* data = M_DataManager::Instance();
    float x = 2, z = 2, rowDepth = 0; // floor cursor
    float wallZ = 2, wallX = 2;       // right wall cursor, left wall cursor
    for (const C_ItemStaticInfo& item : data->itemData) {
        if (item.brandType != brand)
            continue;
        if (item.layer == ItemLayer::AerialFurniture) {
            const auto fp0 = *RoomGridRules::Footprint(item.size, 0);
            // The right wall is filled along z up to 14. Pieces 4 long start at 2 and 7; a third
            // would reach 12 + 4 = 16 and goes to the left wall. The right cursor stays put then,
            // so a later piece of length 2 still fits there.
            if (wallZ + item.size.z <= 14) {
                pieces.emplace_back(item.id, std::vector<float>{fp0.localCenter.x + 1, 4,
                                                                wallZ + fp0.localCenter.z, 0});
                wallZ += item.size.z + 1;
            } else {
                // Rotation 3 turns the piece to run along x, which is why the left wall's cursor
                // advances by size.z too.
                const auto fp3 = *RoomGridRules::Footprint(item.size, 3);
                pieces.emplace_back(item.id, std::vector<float>{wallX + fp3.localCenter.x, 4,
                                                                fp3.localCenter.z + 1, 3});
                wallX += item.size.z + 1;
            }
            continue;
        }
        const auto fp = *RoomGridRules::Footprint(item.size, 0);
        // A row ends at x = 14. Pieces 5 wide start at 2 and 8; the next would reach 14 + 5 = 19,
        // so it opens a new row. If the deepest piece of the old row was 3, z moves from 2 to 6,
        // leaving a gap of 1.
        if (x + item.size.x > 14) {
            x = 2;
            z += rowDepth + 1;
            rowDepth = 0;
        }
        pieces.emplace_back(item.id,
                            std::vector<float>{x + fp.localCenter.x, 0, z + fp.localCenter.z, 0});
        x += item.size.x + 1;
        rowDepth = std::max(rowDepth, item.size.z);
    }
    return RoomData({0, 0}, std::move(pieces), WallType::AllPossible);
}

O_GridController* AddRoom(RoomGallery* g, Vector3 at, const RoomData& data, bool edit = false) {
    O_GridController* room = RoomTemplate::Build(edit)->GetComponent<O_GridController>();
    room->transform()->SetPosition(at);
    // The links go in before Init, so the room has its managers from the moment it starts to set
    // itself up.
    room->links = g->links;
    room->Init(data, true, nullptr);
    g->rooms.emplace_back(room);
    return room;
}

// Indexed with the same number that Start casts to BrandType, so the order must match the values
// of that enum.
const char* const kBrandNames[kBrandTypeCount] = {"Workshop", "Cottage", "Nordic", "Diner",
                                                  "Tropic",   "Ocean",   "Space",  "Royal"};

} // namespace

bool RoomGallery::IsReady() const {
    if (!started_)
        return false;
    // A room that no longer exists counts as not ready, just like one that is still loading.
    for (const auto& room : rooms)
        if (!room || room->isLoading())
            return false;
    const S_ItemMoveController* move = links.itemMove.get();
    return move && move->nowSelectItem;
}

int RoomGallery::Find(const std::string& name) const {
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Accepts any index and wraps it round, so callers can simply pass page + 1. A -1 from Find is not
// ignored either: it shows the last page.
void RoomGallery::ShowPage(int index) {
    if (pages.empty() || !camera)
        return;
    // The remainder of a negative number is negative in C++, hence the second step: with 7 pages,
    // -1 becomes (-1 + 7) % 7 = 6, and 7 becomes 0. The check for empty pages above also prevents
    // a division by zero.
    page_ = ((index % static_cast<int>(pages.size())) + static_cast<int>(pages.size())) %
            static_cast<int>(pages.size());
    const Page& p = pages[page_];
    const engine::Quaternion q = engine::Quaternion::Euler(30, p.fromBehind ? 45.0f : 225.0f, 0);
    camera->transform()->SetRotation(q);
    // Steps back 150 along the view direction, which at a pitch of 30 degrees puts the camera 75
    // above the target. The projection is orthographic, so this distance does not affect the
    // apparent size; only p.size does.
    camera->transform()->SetPosition(p.target - q * Vector3{0, 0, 1} * 150);
    camera->orthographicSize = p.size;
    if (title)
        title->text = p.title;
}

// Several taps within one frame still turn just one page.
void RoomGallery::Update() {
    SelectWhenStanding();
    if (!engine::Input::taps().empty())
        ShowPage(page_ + 1);
}

RoomGallery* BuildRoomGalleryScene() {
    const RoomLinks links = EnsureManagers();
    GameObject* camObject = GameObject::Create("Room Camera");
    camObject->SetTag("MainCamera");
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->farClipPlane = 400;
    cam->backgroundColor = engine::Color::FromBytes(0x9C, 0xD4, 0xF2);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({52, 212, 0});
    auto* light = sun->AddComponent<engine::DirectionalLight>();
    light->ambient = 0.62f;
    light->intensity = 0.42f;

    GameObject* canvasObject = GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvasObject->AddComponent<engine::Canvas>()->FitToScreen();
    GameObject* bar =
        ui_build::Child(canvasObject->transform(), "Title", {1000, 120}, {0, -110}, {0.5f, 1});
    ui_build::AddImage(bar, "Shape_Round", engine::Color{1, 1, 1, 0.85f}, true);
    GameObject* label = ui_build::Child(bar->transform(), "Text", {960, 100}, {0, 0});

    GameObject* root = GameObject::Create("RoomGallery");
    auto* g = root->AddComponent<RoomGallery>();
    g->links = links;
    g->camera = cam;
    g->title = ui_build::Bold(ui_build::AddText(label, "", 52));
    g->touchSelect = root->AddComponent<engine::TapSelector>();
    // Limits tap selection to the layer of selectable furniture.
    g->touchSelect->layerMask = 1 << engine::MeshLayers::SelectableFurniture;
    return g;
}

// The rooms need the managers awake (the data manager reads the sheets as it wakes), so they
// are made when the gallery starts.
void RoomGallery::Start() {
    // Without a data manager no page is made and started_ stays false, so IsReady never becomes
    // true.
    M_DataManager* data = M_DataManager::Instance();
    if (!data)
        return;
    float x = 0;
    for (const auto& [id, model] : data->modelRoomList) {
        const Vector3 at{x, 0, 0};
        AddRoom(this, at, *model.ToRoomData({0, 0}));
        pages.push_back({"model-" + std::to_string(id), model.title, at + kRoomCentre, 15});
        x += kSpacing;
    }

    // The furniture by brand: eight rooms stepping down in two columns.
    const Vector3 itemsOrigin{0, 0, 200};
    // The rooms' heights run from 0 to -51; their middle, -25.5, plus the centre height of 5.5
    // gives the -20 aimed at here.
    pages.push_back(
        {"items", "All furniture by brand", itemsOrigin + Vector3{8.5f, -20, -8.5f}, 46});
    for (int b = 0; b < kBrandTypeCount; ++b) {
        const Vector3 at =
            itemsOrigin + Vector3{(b % 2) * 17.0f, -(b / 2) * 17.0f, -(b % 2) * 17.0f};
        // Odd brands form the second column, shifted by (17, -17) in x and z, which is straight
        // sideways for a camera turned to 225 degrees. Brand 3, for example, stands at (17, -17,
        // -17) from the origin of the group.
        AddRoom(this, at, BrandRoom(static_cast<BrandType>(b)));
        pages.push_back({"items-" + std::to_string(b), std::string("Furniture: ") + kBrandNames[b],
                         at + kRoomCentre, 15});
    }

    // A piece selected on the edit room's grid.
    const Vector3 editAt{0, 0, 400};
    if (!data->modelRoomList.empty()) {
        // Shows the first model room a second time, now built for editing. The controllers are
        // pointed at it here, but the selection itself waits until the room has loaded.
        O_GridController* edit =
            AddRoom(this, editAt, *data->modelRoomList.begin()->second.ToRoomData({0, 0}), true);
        editRoom = edit;
        if (S_ItemCreateController* create = links.itemCreate.get())
            create->editRoom = edit;
        if (S_ItemMoveController* move = links.itemMove.get())
            move->touchSelect = touchSelect;
        if (S_InputStateController* input = links.inputState.get())
            input->SetNowGridController(edit);
        pages.push_back({"selected", "Editing: a selected piece", editAt + kRoomCentre, 14});

        // A room from behind: its walls hide what stands inside.
        const Vector3 backAt{0, 0, 600};
        // Takes the last model room; std::prev needs a list that is not empty, which the enclosing
        // condition ensures.
        AddRoom(this, backAt, *std::prev(data->modelRoomList.end())->second.ToRoomData({0, 0}));
        pages.push_back({"back", "A room from behind", backAt + kRoomCentre, 19, true});
    }
    // Set only after all rooms are in the list, so IsReady cannot judge a partial one.
    started_ = true;
    ShowPage(0);
}

void RoomGallery::SelectWhenStanding() {
    // Called every frame and does nothing until the edit room has loaded with at least one piece.
    // After that the flag is set even if the first entry is null, so there is a single attempt.
    if (selected_ || !editRoom || editRoom->isLoading() || editRoom->itemList.empty() ||
        !touchSelect)
        return;
    if (O_Item* item = editRoom->itemList.front().get())
        touchSelect->Select(item->GetComponent<engine::SelectableObject>(), nullptr);
    selected_ = true;
}

void RegisterRoomGalleryScene() {
    engine::SceneManager::RegisterScene(GameScenes::kRoomGallery,
                                        [](engine::Scene) { BuildRoomGalleryScene(); });
}
