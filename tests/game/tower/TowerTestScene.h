#pragma once
// A headless scene with the generated templates, the data manager on the real item sheet and
// the tower's scene singletons, for loading and editing rooms.
#include <functional>

#include "engine/Engine.h"
#include "engine/render/MeshLayers.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/M_EventManager.h"
#include "game/player/M_DataManager.h"
#include "game/tower/O_GridController.h"
#include "game/tower/O_Item.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/S_ItemCreateController.h"
#include "game/tower/S_ItemMoveController.h"
#include "game/tower/S_ProjectorController.h"
#include "game/tower/models/RoomTemplate.h"
#include "game/tower/models/TowerModels.h"

namespace towertest {

using engine::Vector3;

struct TowerScene {
    engine::Driver driver;
    M_DataManager* data = nullptr;
    S_ProjectorController* projector = nullptr;
    S_ItemCreateController* create = nullptr;
    S_ItemMoveController* move = nullptr;
    S_InputStateController* input = nullptr;

    TowerScene() {
        engine::Debug::SetEchoToStderr(false);
        engine::MeshLayers::Register();
        TowerModels::RegisterAll();
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<M_EventManager>();
        data = managers->AddComponent<M_DataManager>();
        projector = managers->AddComponent<S_ProjectorController>();
        create = managers->AddComponent<S_ItemCreateController>();
        move = managers->AddComponent<S_ItemMoveController>();
        input = managers->AddComponent<S_InputStateController>();
        move->inputStateController = input;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            driver.Step(1.0 / 60);
    }
    // A room linked to the scene's parts, as a scene builder links its rooms.
    static O_GridController* Room(bool edit = false) {
        auto* grid = RoomTemplate::Build(edit)->GetComponent<O_GridController>();
        grid->links =
            RoomLinks{S_ProjectorController::Instance(), S_ItemCreateController::Instance(),
                      S_ItemMoveController::Instance(), S_InputStateController::Instance()};
        return grid;
    }
    // Loads and steps until the room stands; false when it never finished.
    bool Load(O_GridController* grid, const RoomData& room, bool adjust = true,
              std::function<void()> callback = nullptr) {
        grid->Init(room, adjust, std::move(callback));
        for (int i = 0; i < 400 && grid->isLoading(); ++i)
            Step();
        Step(3);
        return !grid->isLoading();
    }
    const C_ItemStaticInfo& Info(int id) { return *data->itemStaticInfo.Find(id); }
};

// Union of the world bounds of every mesh under an object.
inline bool MeshBounds(engine::GameObject* go, Vector3& lo, Vector3& hi) {
    bool any = false;
    for (engine::MeshRenderer* r : go->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        Vector3 a, b;
        if (!r->WorldBounds(a, b))
            continue;
        if (!any) {
            lo = a;
            hi = b;
            any = true;
            continue;
        }
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    }
    return any;
}

inline C_ItemDynamicInfo Piece(int id, float x, float y, float z, int direction) {
    return C_ItemDynamicInfo(id, {x, y, z, static_cast<float>(direction)});
}

} // namespace towertest
