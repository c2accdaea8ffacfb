#pragma once
// The real lobby with its tower, signed in on a loopback backend: for the tower view, its
// cameras and input state, the structure edit and the building pop-ups.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../login/LaunchWorld.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiActions.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/player/RecordWriter.h"
#include "game/tower/O_GridController.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/cameras/O_CameraDrag.h"
#include "game/tower/cameras/O_CameraPinch.h"
#include "game/tower/cameras/O_TowerSwipe.h"
#include "game/tower/records/C_AlreadyCreatedGridData.h"
#include "game/tower/records/TowerData.h"
#include "game/tower/view/O_Floor.h"
#include "game/tower/view/O_Tower.h"
#include "game/tower/view/O_WallController.h"
#include "game/tower/view/UI_TowerEditIcon.h"

namespace towerlobby {

inline constexpr double kStep = 1.0 / 60;

class LobbyTowerWorld {
public:
    explicit LobbyTowerWorld(const std::string& install)
        : install_(install), world_(std::make_unique<launchtest::LaunchWorld>(backend_, install)) {}

    // A new launch of the game on the same device and backend: it signs in with the stored
    // account by itself; waits until its lobby has started.
    bool Relaunch() {
        world_.reset();
        world_ = std::make_unique<launchtest::LaunchWorld>(backend_, install_);
        return world_->StepUntil(&launchtest::LobbyStarted);
    }

    // Signs a new player in and waits until the lobby has started.
    bool Enter() {
        if (!world_->StepUntil(
                [] { return launchtest::LaunchWorld::InState(launchtest::State::LoginButtons); }))
            return false;
        launchtest::LaunchWorld::SkipLobbyTutorial();
        launchtest::LaunchWorld::Login()->ClickSignInAnonymously();
        return world_->StepUntil(&launchtest::LobbyStarted) && world_->AnswerSetName();
    }
    // Game time in frames of 1/60 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world_->driver().Step(kStep);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kStep + 0.5)); }
    // Frames (with real pauses for the backend) until no batch is out and none waits.
    bool Settle() {
        return world_->StepUntil([] {
            M_FirebaseManager* facade = M_FirebaseManager::Instance();
            return facade && facade->InFlightBatchCount() == 0 &&
                   RecordWriter::WaitingChangeCount() == 0;
        });
    }
    bool StepUntil(const std::function<bool()>& done) { return world_->StepUntil(done); }
    // Until every room object of the tower has loaded.
    bool RoomsStand() {
        return world_->StepUntil([] {
            for (auto& [n, floor] : Tower()->floorList)
                for (auto& [x, room] : floor->roomList)
                    if (room && room->isLoading())
                        return false;
            return true;
        });
    }

    static O_Tower* Tower() { return O_Tower::Instance(); }
    static S_InputStateController* Input() { return S_InputStateController::Instance(); }
    static C_DBUser& User() { return *M_DataManager::CurrentUser(); }
    static C_AssetData& Assets() { return *M_DataManager::CurrentAssets(); }
    static bool IsOpen(const char* id) {
        auto* popUps = S_PopUpController::Instance();
        return popUps && popUps->IsNowOpen(id);
    }
    // A room written straight through the record (saved), as an earlier session left it.
    bool StageRoom(engine::Vector2 grid, WallType type, std::vector<C_ItemDynamicInfo> items = {}) {
        User().towerData->UpdateTowerData(std::make_shared<RoomData>(grid, std::move(items), type),
                                          nullptr, true);
        return Settle();
    }
    bool SaveAsset(AssetType type, int amount) {
        Assets().UpdateAssetAmount(type, SecureInt(amount), false, nullptr, true);
        return Settle();
    }
    // Reloads the lobby, so the tower is built from the record as at a new start; closes what
    // the start opened (a player owning furniture is asked for a name).
    bool ReloadLobby() {
        engine::SceneManager::LoadScene("Lobby"); // next frame
        Frames(1);
        const bool started = world_->StepUntil([] {
            auto* lobby = S_LobbyUIController::Instance();
            return lobby && lobby->IsStartSequenceDone() && Input() &&
                   Input()->nowInputState == InputState::SHOW_TOWER;
        });
        while (S_PopUpController::Instance()->ClosePopUpLastLayer())
            Seconds(0.3);
        return started;
    }
    // The icons shown now: (type, grid) of every active icon in the pool's layer.
    struct ShownIcon {
        UI_TowerEditIcon::ButtonType type;
        engine::Vector2 grid;
        bool badge;
        bool operator==(const ShownIcon&) const = default;
    };
    static std::vector<ShownIcon> Icons() {
        std::vector<ShownIcon> out;
        for (auto& [n, floor] : Tower()->floorList)
            for (UI_TowerEditIcon* icon : {floor->towerEditIcon.get(), floor->towerAddIcon.get()})
                if (icon && icon->gameObject()->activeSelf())
                    out.push_back(
                        {icon->buttonType, icon->grid,
                         icon->heartAddIocn && icon->heartAddIocn->localScale().x > 0.5f});
        return out;
    }
    // Taps a button by path as a finger would, then lets a frame run. A miss says what lay
    // on top of the button.
    ::testing::AssertionResult Tap(std::string_view path) {
        engine::Button* button = engine::ui::FindButton(path);
        if (!button)
            return ::testing::AssertionFailure() << "no active button " << path;
        const bool hit = engine::ui::TapButton(path);
        Frames(1);
        if (hit)
            return ::testing::AssertionSuccess();
        engine::GameObject* top =
            engine::ui::HitAt(engine::ui::CenterOf(button->GetComponent<engine::RectTransform>()));
        return ::testing::AssertionFailure()
               << path << " is covered by " << (top ? top->name() : std::string("nothing"));
    }

    launchtest::LaunchWorld& world() { return *world_; }

private:
    testsupport::LoopbackBackend backend_;
    std::string install_;
    std::unique_ptr<launchtest::LaunchWorld> world_;
};

} // namespace towerlobby
