/*
 * Connects a finished lobby to visits of other towers. Build looks up the lobby controller, its
 * tower and the pop-up layer, then gives a new visit controller the lists of objects to hide and
 * of pop-ups to keep, plus the room links it shares with the lobby's tower. Calls then run both
 * ways through callbacks: the visit asks the lobby to fade, and the ranking pop-up asks the visit
 * to load a tower. The lists are filled once from the children present at that moment, so objects
 * added to the lobby later are in neither.
 */
#include "game/scenes/LobbyVisit.h"

#include <string_view>

#include "game/core/Guard.h"
#include "game/core/UI_PopUp.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/UI_MainPanel.h"
#include "game/lobby/ranking/UI_PopUp_Ranking.h"
#include "game/tower/view/O_Tower.h"
#include "game/tower/visit/S_OtherTowerController.h"
#include "game/tower/weather/S_WeatherController.h"

namespace {

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (name == n)
            return true;
    return false;
}

// The children of `parent` but those named in `kept`, in their order.
void HideChildren(S_OtherTowerController* visit, engine::Transform* parent,
                  std::initializer_list<std::string_view> kept) {
    // Only direct children are listed, since a child's own subtree goes with it, and nothing is
    // switched off here.
    for (engine::Transform* child : parent->children())
        if (!IsOneOf(child->gameObject()->name(), kept))
            visit->controlActiveObjects.emplace_back(child->gameObject());
}

} // namespace

namespace lobby_visit {

S_OtherTowerController* Build(engine::Transform* canvas) {
    engine::Transform* lobbyRoot = canvas->Find("Lobby");
    ERR_RETURN_IF(!lobbyRoot, "The lobby has no root; visits are off", nullptr);
    auto* lobby = lobbyRoot->gameObject()->GetComponent<S_LobbyUIController>();
    // Each lookup passes null on, so the one check below covers a missing controller, main panel
    // or tower. Both failure exits come before the visit object is created, so a null result
    // leaves nothing behind.
    UI_MainPanel* main = lobby ? lobby->mainPanel.get() : nullptr;
    O_Tower* tower = main ? main->tower.get() : nullptr;
    engine::Transform* popUps = lobbyRoot->Find("PopUps");
    ERR_RETURN_IF(!tower || !popUps, "The lobby has no tower or pop-ups; visits are off", nullptr);
    engine::Transform* world = tower->transform()->parent();

    auto* visit =
        engine::GameObject::Create("OtherTowerController")->AddComponent<S_OtherTowerController>();
    HideChildren(visit, world, {"TowerManagers", "Sun", "Ground", "Plate", "WeatherController"});
    HideChildren(visit, lobbyRoot, {"PopUps", "FadeImage", "RoomEditFadeImage"});
    visit->popUpLayer = popUps->gameObject();
    // Pop-ups are matched by popUpId, not by object name as above; children without a UI_PopUp are
    // skipped.
    for (engine::Transform* child : popUps->children())
        if (auto* popUp = child->gameObject()->GetComponent<UI_PopUp>();
            popUp && IsOneOf(popUp->popUpId, {"DuplicateLogin", "SimpleNotice", "ButtonNotice"}))
            visit->keptPopUps.emplace_back(child->gameObject());
    if (engine::Transform* weather = world->Find("WeatherController"))
        visit->weatherController = weather->gameObject()->GetComponent<S_WeatherController>();
    // The visited rooms use the lobby's projector and furniture maker; nothing moves pieces.
    visit->roomLinks.projector = tower->roomLinks.projector;
    visit->roomLinks.itemCreate = tower->roomLinks.itemCreate;
    if (engine::Image* fade = lobby->fadeImage.get())
        visit->lobbyFadeImage = fade->gameObject();
    engine::Ref<S_LobbyUIController> lobbyRef = lobby;
    // If the lobby is gone, done still runs, so the caller's sequence can go on without the fade.
    visit->controlActiveLobbyFadeImage = [lobbyRef](bool isActive, std::function<void()> done) {
        if (S_LobbyUIController* l = lobbyRef.get())
            l->ControlActiveFadeImage(isActive, std::move(done));
        else if (done)
            done();
    };
    engine::Ref<S_OtherTowerController> visitRef = visit;
    for (engine::Transform* child : popUps->children())
        if (auto* ranking = child->gameObject()->GetComponent<UI_PopUp_Ranking>())
            ranking->showOtherTower = [visitRef](const std::string& uid,
                                                 const std::string& userName) {
                if (S_OtherTowerController* v = visitRef.get())
                    v->LoadOtherTower(uid, userName);
            };
    return visit;
}

} // namespace lobby_visit
