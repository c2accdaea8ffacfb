/*
 * Runs a visit to another player's tower as a chain of asynchronous steps guarded by state_.
 * LoadOtherTower starts a database read, its snapshot is parsed and carried into a coroutine that
 * loads the scene additively, and ShowVisit then builds the tower and hides the lobby behind the
 * lobby's cover. BackToLobby runs the way back: cover, unload, restore the lobby, Idle. The
 * callbacks hold a Ref to the controller and test it, since they may run after it is gone.
 */
#include "game/tower/visit/S_OtherTowerController.h"

#include <any>

#include "engine/ui/CanvasGroup.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/Guard.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/VarList.h"
#include "game/tower/records/TowerData.h"
#include "game/tower/visit/O_Tower_Oters.h"
#include "game/tower/visit/S_OtherTowerUIController.h"
#include "game/tower/weather/S_WeatherController.h"
#include "services/cloud/DataSnapshot.h"

namespace {

// These are keys, not the shown words: Fail passes them through Translate::Text.
constexpr const char* kServerFailText = "서버연결실패텍스트";
constexpr const char* kNoTowerText = "타워없음텍스트";
constexpr std::size_t kMaxUidBytes = 128;

void HideLoadingCover() {
    if (S_LoadingPanelController* cover = S_LoadingPanelController::Instance())
        cover->InactiveLoadingPanel();
}

// The group on `go`, made when it has none; `made` tells which.
engine::CanvasGroup* GroupOf(engine::GameObject* go, bool& made) {
    engine::CanvasGroup* group = go->GetComponent<engine::CanvasGroup>();
    // Callers use this to remove later just the groups that were added for the visit.
    made = !group;
    return group ? group : go->AddComponent<engine::CanvasGroup>();
}

} // namespace

// The uid is pasted into the database path, so a separator inside it would address another node:
// "a/b" would read the building below users/a/b. The length limit counts bytes, not characters.
bool S_OtherTowerController::IsPathSegment(const std::string& uid) {
    if (uid.empty() || uid.size() > kMaxUidBytes || uid == "." || uid == "..")
        return false;
    // The bytes are read as unsigned; as signed values, the bytes of non-ASCII UTF-8 text would be
    // negative and fail the test against 0x20.
    for (unsigned char c : uid)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == '.' || c == '#' || c == '$' ||
            c == '[' || c == ']' || c == '?' || c == '%')
            return false;
    return true;
}

void S_OtherTowerController::LoadOtherTower(const std::string& uid, const std::string& name) {
    if (state_ != State::Idle)
        return;
    if (!IsPathSegment(uid)) {
        Debug::LogWarning("A visit was asked for a uid that is not one path segment.");
        Fail(kServerFailText);
        return;
    }
    M_FirebaseManager* facade = M_FirebaseManager::Instance();
    if (!facade) {
        Fail(kServerFailText);
        return;
    }
    // Kept until ShowVisit hands it to the scene's interface, which does not exist yet.
    userName = name;
    // Set before the read starts, because LoadOthersTowerData drops a snapshot that arrives in
    // another state.
    state_ = State::Reading;
    engine::Ref<S_OtherTowerController> self = this;
    facade->LoadData(
        FBDBType::User, std::string(VarList::FBDBUserPath) + uid + "/building",
        [self](const cloud::DataSnapshot& snapShot) {
            if (S_OtherTowerController* c = self.get())
                c->LoadOthersTowerData(snapShot);
        },
        nullptr,
        [self] {
            // A failure reported after the snapshot has moved the visit on to Loading must not end
            // it.
            if (S_OtherTowerController* c = self.get(); c && c->state_ == State::Reading)
                c->Fail(kServerFailText);
        });
}

void S_OtherTowerController::LoadOthersTowerData(const cloud::DataSnapshot& snapShot) {
    // Lets one snapshot through per read: a second one finds the state already changed.
    if (state_ != State::Reading)
        return;
    if (!snapShot.Exists()) {
        Fail(kNoTowerText);
        return;
    }
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value, which is tested next. Valid JSON that is not an object, such as null or an array,
    // counts as no tower too.
    nlohmann::json towerData = nlohmann::json::parse(snapShot.GetRawJsonValue(), nullptr, false);
    if (towerData.is_discarded() || !towerData.is_object()) {
        Fail(kNoTowerText);
        return;
    }
    state_ = State::Loading;
    // The record moves into a by-value parameter, so the coroutine owns it while the scene loads
    // over several frames.
    StartCoroutine(LoadOtherTowerScene(std::move(towerData)));
}

engine::Routine S_OtherTowerController::LoadOtherTowerScene(nlohmann::json towerData) {
    engine::AsyncOperationPtr load =
        engine::SceneManager::LoadSceneAsync(kSceneName, engine::LoadSceneMode::Additive);
    if (!load) {
        Fail(kServerFailText);
        co_return;
    }
    while (!load->isDone())
        co_await engine::NextFrame{};
    HideLoadingCover();
    engine::Ref<S_OtherTowerController> self = this;
    // The swap is passed to the cover fade as its callback, so that it can happen behind the
    // cover. Without a bound fade it runs at once and the visit still opens.
    auto shown = [self, towerData = std::move(towerData)] {
        if (S_OtherTowerController* c = self.get())
            c->ShowVisit(towerData);
    };
    if (controlActiveLobbyFadeImage)
        controlActiveLobbyFadeImage(true, std::move(shown));
    else
        shown();
}

void S_OtherTowerController::ShowVisit(const nlohmann::json& towerData) {
    O_Tower_Oters* tower = O_Tower_Oters::Instance();
    S_OtherTowerUIController* ui = S_OtherTowerUIController::Instance();
    if (!tower || !ui) {
        // The lobby has not been hidden yet at this point, so unloading the scene and lifting the
        // cover is enough to get back.
        Debug::LogError("The \"OtherTower\" scene has no tower or no interface.");
        engine::SceneManager::UnloadSceneAsync(kSceneName);
        state_ = State::Idle;
        if (controlActiveLobbyFadeImage)
            controlActiveLobbyFadeImage(false, nullptr);
        return;
    }
    // Must come before Init, which hands these links to the floors as it creates them.
    tower->roomLinks = roomLinks;
    tower->Init(TowerData(towerData));
    HideLobby();
    ui->SetUserNameText(userName);
    engine::Ref<S_OtherTowerController> self = this;
    ui->backToLobby = [self] {
        if (S_OtherTowerController* c = self.get())
            c->BackToLobby();
    };
    if (S_WeatherController* weather = weatherController.get())
        weather->GoOtherTower();
    // Set last, so a press of the back button before the visit is fully set up does nothing.
    state_ = State::Shown;
}

void S_OtherTowerController::BackToLobby() {
    if (state_ != State::Shown)
        return;
    // Blocks a second press while the cover fades and the scene unloads, which would start a
    // second unload.
    state_ = State::Leaving;
    engine::Ref<S_OtherTowerController> self = this;
    // The coroutine is started on this controller and not on the visit's interface, which
    // disappears with the scene being unloaded.
    auto unload = [self] {
        if (S_OtherTowerController* c = self.get())
            c->StartCoroutine(c->UnloadOtherTowerScene());
    };
    if (S_OtherTowerUIController* ui = S_OtherTowerUIController::Instance())
        ui->ControlActiveFadeImage(true, std::move(unload));
    else
        unload();
}

engine::Routine S_OtherTowerController::UnloadOtherTowerScene() {
    engine::AsyncOperationPtr unload = engine::SceneManager::UnloadSceneAsync(kSceneName);
    // When no unload operation is returned there is nothing to wait for, and the lobby is still
    // restored.
    while (unload && !unload->isDone())
        co_await engine::NextFrame{};
    ShowLobby();
    if (controlActiveLobbyFadeImage)
        controlActiveLobbyFadeImage(false, nullptr);
    if (S_WeatherController* weather = weatherController.get())
        weather->BackLobby();
    // Idle comes after the lobby is back, so a new visit cannot record half-restored objects in
    // hidden_.
    state_ = State::Idle;
}

void S_OtherTowerController::HideLobby() {
    hidden_.clear();
    for (const engine::Ref<engine::GameObject>& go : controlActiveObjects)
        if (go && go->activeSelf()) {
            go->SetActive(false);
            hidden_.push_back(go);
        }
    if (engine::GameObject* cover = lobbyFadeImage.get())
        cover->SetActive(false); // at alpha 1: the return fades it out from there
    if (engine::GameObject* layer = popUpLayer.get()) {
        bool made = false;
        engine::CanvasGroup* group = GroupOf(layer, made);
        // Remembers the group only if it was added here, so ShowLobby removes that one and leaves
        // a group the layer already had.
        addedGroup_ = made ? group : nullptr;
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
        keptGroups_.clear();
        for (const engine::Ref<engine::GameObject>& kept : keptPopUps)
            if (kept) {
                engine::CanvasGroup* own = GroupOf(kept.get(), made);
                // Lets the pop-up escape the layer's zero alpha and blocked taps, which it would
                // otherwise inherit.
                own->ignoreParentGroups = true;
                if (made)
                    keptGroups_.push_back(own);
            }
    }
}

// Reverses HideLobby. A group the layer already had ends at alpha 1 with taps on, whatever it held
// before. The Refs are tested because an object may have been destroyed during the visit.
void S_OtherTowerController::ShowLobby() {
    for (const engine::Ref<engine::GameObject>& go : hidden_)
        if (go)
            go->SetActive(true);
    hidden_.clear();
    if (engine::GameObject* layer = popUpLayer.get())
        if (auto* group = layer->GetComponent<engine::CanvasGroup>()) {
            group->alpha = 1;
            group->interactable = true;
            group->blocksRaycasts = true;
        }
    // Removal is immediate, so a later HideLobby cannot pick up a group that is about to go.
    if (engine::Component* group = addedGroup_.get())
        engine::DestroyImmediate(group);
    addedGroup_ = nullptr;
    for (const engine::Ref<engine::GameObject>& kept : keptPopUps)
        if (kept)
            if (auto* own = kept->GetComponent<engine::CanvasGroup>())
                own->ignoreParentGroups = false;
    for (const engine::Ref<engine::Component>& own : keptGroups_)
        if (engine::Component* c = own.get())
            engine::DestroyImmediate(c);
    keptGroups_.clear();
}

// The state returns to Idle before the notice opens, so the player can ask for another visit
// straight away.
void S_OtherTowerController::Fail(const char* textKey) {
    state_ = State::Idle;
    HideLoadingCover();
    if (S_PopUpController* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp("SimpleNotice", std::any(Translate::Text(textKey)));
}
