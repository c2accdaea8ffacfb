/*
 * Puts the game's scenes together in code and registers them by name and build index.
 * RegisterGameScenes copies the settings and hands the engine one builder per scene; the once,
 * quest, main, gallery and other-tower scenes have register functions of their own. The boot
 * builder sets up the managers on one kept object, links the backend parts to each other, and then
 * adds a loader with a check beside it that holds the loader back when a data or word sheet was
 * broken. The lobby builder assembles its canvas while it is inactive and wakes it as its last
 * step.
 */
#include "game/scenes/GameScenes.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/MeshLayers.h"
#include "engine/services/Application.h"
#include "engine/services/DataFolders.h"
#include "engine/services/Settings.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/backend/clock/M_TimeManager.h"
#include "game/backend/firebase/FirebaseAuthManager.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/backend/firebase/FirebaseDBManager.h"
#include "game/backend/firebase/FirebaseFunctionManager.h"
#include "game/backend/firebase/M_PlatformLoginManager.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/backend/location/M_LocationManager.h"
#include "game/core/DontDestroyOnLoad.h"
#include "game/core/M_EventManager.h"
#include "game/core/M_GameManager.h"
#include "game/core/O_Load.h"
#include "game/core/VarList.h"
#include "game/core/lang/LanguageManager.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/lobby/popups/UI_PopUp_Exit.h"
#include "game/login/S_LogInUIController.h"
#include "game/marketing/M_AdsManager.h"
#include "game/marketing/M_FacebookManager.h"
#include "game/marketing/M_SingularManager.h"
#include "game/marketing/SingularEventData.h"
#include "game/marketing/morvane/Badge.h"
#include "game/marketing/morvane/MorvaneTemplate.h"
#include "game/marketing/morvane/MorvaneTracker.h"
#include "game/marketing/morvane/MorvaneViewsLayout.h"
#include "game/marketing/morvane/PrivacyPopup.h"
#include "game/marketing/morvane/PromotionViewsLayout.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/LobbyVisit.h"
#include "game/scenes/MainGameScene.h"
#include "game/scenes/OnceGameScene.h"
#include "game/scenes/OtherTowerScene.h"
#include "game/scenes/PlayerRecordBridge.h"
#include "game/scenes/QuestGameScene.h"
#include "game/scenes/RoomGalleryScene.h"
#include "game/store/iap/M_IapManager.h"
#include "game/tower/models/TowerModels.h"

namespace {

// Each sheet problem is already logged where it was found; the start failure shows them
// all on the error screen with where the sheets live.
bool ReportBrokenSheets(const std::vector<std::string>& dataErrors,
                        const std::vector<std::string>& wordErrors) {
    // Data sheet errors come first and word sheet errors after them, so when the list is cut short
    // below, the data errors are the ones that stay on screen.
    std::vector<std::string> errors = dataErrors;
    errors.insert(errors.end(), wordErrors.begin(), wordErrors.end());
    if (errors.empty())
        return false;
    // The screen names at most 12 problems. With 15 errors it lists 12 and adds "(and 3 more in
    // the log)"; with exactly 12 the extra line is left out, and the subtraction never runs below
    // zero because it is guarded by the size test.
    constexpr std::size_t kShown = 12;
    const std::string folder = engine::FindResourceFolder().string();
    std::string message = "A data sheet could not be read:\n";
    for (std::size_t i = 0; i < errors.size() && i < kShown; ++i)
        message += "- " + errors[i] + "\n";
    if (errors.size() > kShown)
        message += "(and " + std::to_string(errors.size() - kShown) + " more in the log)\n";
    message += "\nThe sheets are read from " + folder +
               " (POPTOWER_DATA_DIR chooses another folder). Put back the sheets that came "
               "with the game.";
    // The log line gives only the folder, since the problems themselves are already in the log;
    // the full message goes to the failure screen.
    Debug::LogError("The game data could not be read from " + folder +
                    "; not starting. Put back the sheets that came with the game.");
    engine::Application::ReportStartFailure(std::move(message));
    // True tells the caller that a failure was reported and the boot must not continue. An empty
    // list returned false earlier, without logging anything.
    return true;
}

// A game with broken tables would corrupt records as soon as it plays, and one without its
// words shows none: when the managers (woken before it) found a broken sheet, the loader
// beside it does not go on.
class BootDataCheck final : public engine::Component {
protected:
    // Finds the loader through this object, so the check and O_Load must stay on the same one.
    void Awake() override {
        const M_DataManager* data = M_DataManager::Instance();
        const LanguageManager* words = LanguageManager::Instance();
        // A manager that does not exist counts as one without errors: the empty list takes its
        // place and the loader is left alone.
        std::vector<std::string> none;
        if (!ReportBrokenSheets(data ? data->sheetErrors() : none,
                                words ? words->sheetErrors() : none))
            return;
        if (auto* loader = gameObject()->GetComponent<O_Load>())
            loader->goOnStart = false;
    }
};

// Builds the boot scene in dependency order: managers first, then the links between them, then the
// marketing objects, and the loader last. Settings may be null; the managers are still created,
// but the steps that read settings are skipped.
void BuildBoot(const std::shared_ptr<const engine::Settings>& settings) {
    // Set before the data manager is added, so the factory is already in place when that manager
    // starts. It makes a new event object on each call and hands it over as a shared pointer.
    M_DataManager::SetSingularEventDataFactory(
        [] { return std::shared_ptr<SingularEventData>(SingularEventData::Create()); });

    engine::GameObject* managers = engine::GameObject::Create("Managers");
    managers->AddComponent<DontDestroyOnLoad>();
    auto* gameManager = managers->AddComponent<M_GameManager>();
    if (settings)
        gameManager->ApplySettings(*settings);
    managers->AddComponent<M_EventManager>();
    // The data manager looks the generated furniture and wall templates up as it starts.
    engine::MeshLayers::Register();
    TowerModels::RegisterAll();
    managers->AddComponent<M_DataManager>();
    managers->AddComponent<LanguageManager>()->defaultLanguage = LanguageType::en;
    auto* sound = managers->AddComponent<M_SoundManager>();
    sound->AddLibraryClips();
    sound->ChangingSpeed = 2.0f;
    // Kept in a variable because the marketing tracker is attached to it further down, once the
    // SDK objects exist.
    auto* ads = managers->AddComponent<M_AdsManager>();
    managers->AddComponent<M_SingularManager>();
    managers->AddComponent<M_FacebookManager>();
    managers->AddComponent<M_IapManager>();

    auto* core = managers->AddComponent<FirebaseCoreManager>();
    auto* auth = managers->AddComponent<FirebaseAuthManager>();
    auto* db = managers->AddComponent<FirebaseDBManager>();
    auto* functions = managers->AddComponent<FirebaseFunctionManager>();
    managers->AddComponent<M_FirebaseManager>();
    auto* platform = managers->AddComponent<M_PlatformLoginManager>();
    // The core reaches its three helpers through these pointers. They sit on the same kept object,
    // so they share its lifetime.
    core->authManager = auth;
    core->dbManager = db;
    core->functionManager = functions;
    if (settings) {
        // Runs after the helpers are linked. The backend address comes from the settings, and its
        // local files go in a "cloud" folder under the persistent data path.
        core->Configure(settings->BackendUrl(),
                        engine::Application::persistentDataPath() / "cloud");
        playgames::PlatformSettings play;
        // An empty account id is not copied, so the default that PlatformSettings starts with
        // stays in force. The secret file path is copied even when empty.
        if (!settings->PlayGamesAccountId().empty())
            play.accountId = settings->PlayGamesAccountId();
        play.secretFile = settings->PlayGamesSecretFile();
        platform->Configure(play);
    }
    managers->AddComponent<M_TimeManager>();
    managers->AddComponent<M_LocationManager>();
    C_DBUser::InstallRecordReaders();

    // The marketing SDK, kept across loads; the ads manager reports watched videos to it.
    Morvane::MorvaneTemplateObjects sdk = Morvane::BuildMorvaneTemplate();
    // The tracker can be absent; the ads manager's link is then left as it was. The cast goes to
    // the Component base, so the ads manager needs no knowledge of the tracker's own type.
    if (sdk.tracker)
        ads->morvaneTracker = static_cast<engine::Component*>(sdk.tracker);

    engine::GameObject* loaderObject = engine::GameObject::Create("Loader");
    loaderObject->AddComponent<BootDataCheck>();
    auto* loader = loaderObject->AddComponent<O_Load>();
    loader->goOnStart = true;
    // The first load after boot is made as a plain load, not an asynchronous one.
    loader->isAsync = false;
}

// The canvas object is created with a RectTransform from the start, because the UI placed under it
// is laid out by anchors. The caller gets the transform to parent its own elements.
engine::Transform* MakeCanvas() {
    auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    return canvas->transform();
}

// The lobby with the quit confirmation its back key toggles. The canvas stays inactive
// while the pop-up is added so the lobby's pop-up controller registers it on waking.
void BuildLobby() {
    // Keep this pair of SetActive calls around all the building: anything added after the last
    // line would miss the moment the canvas wakes.
    engine::Transform* canvas = MakeCanvas();
    canvas->gameObject()->SetActive(false);
    BuildLobbyScene(canvas);
    if (engine::Transform* popUps = canvas->Find("Lobby/PopUps"))
        UI_PopUp_Exit::Create(popUps);
    else
        Debug::LogError("The lobby has no pop-up layer; \"Exit\" is missing.");
    // The marketing SDK's privacy button sits under the settings button and its badge beside
    // it (both drawn below the pop-ups, so they come right after that button).
    if (engine::Transform* settings = canvas->Find("Lobby/TopSettingButton")) {
        // Both buttons are moved to the place right after the settings button, so the later one
        // pushes the earlier one back. With settings at index 4, privacy goes to 5, then the badge
        // takes 5 and privacy ends at 6.
        auto* privacy = Morvane::CreatePrivacyButton(settings->parent(), {1, 1}, {-80, -370}, 120);
        privacy->transform()->SetSiblingIndex(settings->GetSiblingIndex() + 1);
        auto* badge = Morvane::CreateBadge(settings->parent(), {1, 1}, {-220, -230}, 120);
        badge->transform()->SetSiblingIndex(settings->GetSiblingIndex() + 1);
    }
    // The visit parts are also added before the canvas wakes, so they wake together with the rest
    // of the lobby.
    lobby_visit::Build(canvas);
    canvas->gameObject()->SetActive(true);
}

void BuildLogIn() {
    engine::Transform* canvas = MakeCanvas();
    S_LogInUIController::Create(canvas);
    S_LoadingPanelController::Create(canvas);
}

} // namespace

// Must run before the boot scene is loaded. With null settings the VarList values are left
// untouched and the boot builder receives a null pointer.
void RegisterGameScenes(const engine::Settings* settings) {
    std::shared_ptr<const engine::Settings> copy;
    if (settings) {
        // The builders run later, when the caller's settings may be gone, so the boot lambda holds
        // a shared copy of its own.
        copy = std::make_shared<engine::Settings>(*settings);
        VarList::ApplySettings(*settings);
    }
    InstallPlayerRecordBridge();
    // Capturing the shared pointer by value keeps the copy alive as long as the scene stays
    // registered, so boot can be built more than once from it.
    engine::SceneManager::RegisterScene(
        GameScenes::kBoot, [copy](engine::Scene) { BuildBoot(copy); }, 0);
    engine::SceneManager::RegisterScene(
        GameScenes::kLogIn, [](engine::Scene) { BuildLogIn(); }, 1);
    engine::SceneManager::RegisterScene(
        GameScenes::kLobby, [](engine::Scene) { BuildLobby(); }, 2);
    RegisterOnceGameScene();
    RegisterQuestGameScene();
    RegisterMainGameScene();
    RegisterRoomGalleryScene();
    RegisterOtherTowerScene();
}
