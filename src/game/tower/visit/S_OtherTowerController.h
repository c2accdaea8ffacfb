#pragma once
// Visits of another player's tower from the lobby. A visit reads "users/<uid>/building", loads
// the "OtherTower" scene on top of the lobby, builds the tower there read-only, hides the
// lobby objects that would show through, names the player and shows a clear day; the back
// button undoes all of it. Nothing of the visited record is ever written.
//
// Interface layers draw over every camera, so while the visit is shown the lobby's pop-up
// layer is hidden as well (alpha 0, no taps) except the pop-ups in `keptPopUps`, and the
// lobby's full-screen cover is switched off at full opacity; the return fades it out from
// there.
//
// A read that fails, times out or finds no tower, and a uid that is not one path segment, end
// the visit before it starts: the loading cover goes and a notice says why.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "game/core/L_Singletone.h"
#include "game/tower/RoomLinks.h"

namespace cloud {
class DataSnapshot;
}
class S_WeatherController;

class S_OtherTowerController : public L_Singletone<S_OtherTowerController> {
public:
    static constexpr const char* kSceneName = "OtherTower";
    enum class State { Idle, Reading, Loading, Shown, Leaving };

    // Hidden during the visit, in this order; only those active then come back.
    std::vector<engine::Ref<engine::GameObject>> controlActiveObjects;
    std::string userName;

    // Links set by the scene builder: the lobby's cover fade (S_LobbyUIController), its
    // cover object, its pop-up layer and the pop-ups that stay usable there, the weather, and
    // the lobby's room parts the visited rooms work with.
    std::function<void(bool, std::function<void()>)> controlActiveLobbyFadeImage;
    engine::Ref<engine::GameObject> lobbyFadeImage;
    engine::Ref<engine::GameObject> popUpLayer;
    std::vector<engine::Ref<engine::GameObject>> keptPopUps;
    engine::Ref<S_WeatherController> weatherController;
    RoomLinks roomLinks;

    State state() const { return state_; }
    bool IsVisiting() const { return state_ != State::Idle; }

    // Ignored while a visit runs.
    void LoadOtherTower(const std::string& uid, const std::string& userName);
    void LoadOthersTowerData(const cloud::DataSnapshot& snapShot);
    // Ignored unless a visit is shown (a second press of the back button is nothing).
    void BackToLobby();

    // A uid the read may put in its path: one segment of printable characters.
    static bool IsPathSegment(const std::string& uid);

private:
    engine::Routine LoadOtherTowerScene(nlohmann::json towerData);
    engine::Routine UnloadOtherTowerScene();
    void ShowVisit(const nlohmann::json& towerData);
    void HideLobby();
    void ShowLobby();
    // Ends a visit that could not start: cover off, the notice of `textKey`.
    void Fail(const char* textKey);

    State state_ = State::Idle;
    std::vector<engine::Ref<engine::GameObject>> hidden_;
    engine::Ref<engine::Component> addedGroup_;
    std::vector<engine::Ref<engine::Component>> keptGroups_;
};
