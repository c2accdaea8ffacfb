// The desktop game: the SDL front end around the engine, with the game's scenes (or, until
// they exist, the gallery of what the front end draws).
#include "app/FolderLock.h"
#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/sdl/Frontend.h"
#include "engine/sdl/Gallery.h"
#include "engine/sdl/LaunchOptions.h"
#include "engine/services/Application.h"
#include "engine/services/DataFolders.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "game/art/GameArt.h"
#include "server/Server.h"

#if __has_include("game/scenes/GameScenes.h")
#include "game/scenes/GameScenes.h"
// Defined only when the header exists. It switches the game's scenes on both in SceneNames and in
// main, which must agree on what can be started.
#define POPTOWER_HAS_GAME_SCENES 1
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

// Exit statuses; 4 (a broken data sheet) is the front end's start failure.
constexpr int kBadCommandLine = 2;
constexpr int kCannotRun = 3;
constexpr int kFolderInUse = 5;

constexpr const char* kLockFile = "poptower.lock";
constexpr const char* kLogFile = "poptower.log";

// The scenes --scene accepts, in build order, registered on a Driver of their own so that
// asking touches nothing.
std::vector<std::string> SceneNames() {
    // Lives only for this call. The callers run before main creates the real Driver, so the
    // registrations made here do not mix with the game's.
    engine::Driver probe;
#ifdef POPTOWER_HAS_GAME_SCENES
    // Settings have not been configured at this point and only the names are wanted, so none are
    // passed.
    RegisterGameScenes(nullptr);
#endif
    // Registered after the game's scenes, the same order as in main, so that the first name listed
    // is the scene main starts by default.
    engine::sdl::RegisterGalleryScene();
    return engine::SceneManager::RegisteredSceneNames();
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

// Every setting of the defaults with the variable that sets it.
void ListSettings(const nlohmann::json& node, const std::string& path, std::string& out) {
    // Anything that is not an object is a leaf, arrays included, and gets one line. Dots become
    // underscores and letters upper case, with no break inside a word: playGames.secretFile gives
    // POPTOWER_SETTING_PLAYGAMES_SECRETFILE.
    if (!node.is_object()) {
        std::string variable = "POPTOWER_SETTING_";
        for (char c : path)
            variable +=
                c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string line = "  " + path;
        // Pads to column 26 so the variables line up. A longer path still gets one blank before
        // its variable.
        line.resize(std::max<std::size_t>(line.size() + 1, 26), ' ');
        out += line + variable + "\n";
        return;
    }
    for (const auto& [key, value] : node.items())
        ListSettings(value, path.empty() ? key : path + "." + key, out);
}

// The first non-empty choice wins: command line, then settings, then the engine's default. The
// settings may be null, as when the help is printed although they failed to load. The first two
// are made absolute, so a later change of working directory cannot move them.
std::filesystem::path ChooseDataFolder(const engine::sdl::LaunchOptions& options,
                                       const engine::Settings* settings) {
    if (!options.dataDir.empty())
        return std::filesystem::absolute(options.dataDir);
    if (settings && !settings->DataFolder().empty())
        return std::filesystem::absolute(settings->DataFolder());
    return engine::DefaultPersistentDataFolder();
}

// Must work with null settings, so that a broken settings file does not keep the player from
// reading how to repair it; only the list of settings is left out then. The folders shown are the
// ones this very command line and environment lead to.
std::string Help(const std::string& program, const engine::sdl::LaunchOptions& options,
                 const engine::Settings* settings) {
    std::string out = engine::sdl::LaunchOptions::Usage(program);
    out += "\nScenes for --scene (the game starts at the first): " + Joined(SceneNames()) + "\n";

    const std::filesystem::path resources = engine::FindResourceFolder();
    out += "\nSettings: defaults in " + (resources / "settings.json").string() +
           ".\n--settings FILE overrides them (a JSON object with any of the same keys), and "
           "each has\nan environment variable (a value of the default's type) that wins over "
           "both:\n";
    if (settings)
        ListSettings(settings->Tree(), "", out);
    out += "  POPTOWER_BACKEND_URL is short for POPTOWER_SETTING_BACKEND_URL. An empty backend\n"
           "  address starts the game's own server on 127.0.0.1 with its store in the data\n"
           "  folder.\n";

    out += "\nData folder (records, preferences, the server's store, the log "
           "poptower.log):\n  " +
           ChooseDataFolder(options, settings).string() +
           "\n  chosen by --data-dir DIR, else the setting dataFolder, else $POPTOWER_HOME,\n"
           "  else $XDG_DATA_HOME/poptower, else ~/.local/share/poptower. One game at a time\n"
           "  may use a folder.\n";

    out += "\nEnvironment:\n"
           "  POPTOWER_HOME          the data folder (see above)\n"
           "  POPTOWER_DATA_DIR      the folder of the data sheets and default settings (now " +
           resources.string() +
           ")\n"
           "  POPTOWER_SETTING_*     one setting each (see above)\n"
           "  LC_ALL, LC_MESSAGES, LANG   the system language: Korean, Japanese or Chinese\n"
           "                         shows those, any other English (a language stored by\n"
           "                         the lobby's settings, once built, wins)\n";

    out += "\nExit status: 0 ended normally, 2 bad command line or settings, 3 no display, or\n"
           "the data folder or the server's store cannot be used, 4 a data sheet is broken,\n"
           "5 the data folder is in use by another game.\n";
    return out;
}

// Logs the message (stderr and the log file) and shows it on the error screen when the
// window is up.
int Fail(engine::sdl::Frontend* frontend, const std::string& title, const std::string& message,
         int status) {
    // Logged first, so the message is kept even without a window. With a null frontend the status
    // is returned unchanged.
    Debug::LogError(title + ". " + message);
    return frontend ? frontend->ShowError(title, message, status) : status;
}

// Sorts the store's error text by known phrases, matched case-sensitively. A text that fits only
// one group gets only that group's advice: "database disk image is malformed" leads to the backup
// advice alone. A text that fits neither group, or both, gets both pieces.
std::string StoreAdvice(const std::filesystem::path& store, const std::string& error) {
    auto says = [&](std::initializer_list<const char*> parts) {
        return std::any_of(parts.begin(), parts.end(),
                           [&](const char* p) { return error.find(p) != std::string::npos; });
    };
    const bool damaged = says({"not a database", "malformed", "corrupt"});
    const bool unwritable =
        says({"readonly", "read-only", "Permission denied", "unable to open", "cannot be made"});
    std::string advice;
    if (damaged || !unwritable)
        advice += "If a file there is damaged, missing or belongs to another store, put back a "
                  "copy of the whole folder from a backup, or move the whole folder aside to "
                  "start again with a new, empty store (the progress in it is then left "
                  "behind). ";
    if (unwritable || !damaged)
        advice += "If the folder or its files are read-only, make them writable again. ";
    return "Its local server keeps the player's progress in " + store.string() +
           " and could not open it:\n" + error + "\n\n" + advice +
           "To play with another data folder, start with --data-dir DIR or set POPTOWER_HOME.";
}

} // namespace

// The order of the steps matters: the command line, settings and scene name are checked first,
// then the folder is locked, and only then are the log, window and server opened. A mistyped
// option or scene therefore ends the start before anything in the data folder is touched.
int main(int argc, char** argv) {
    // play.sh starts the game by its full build path; the help speaks of "poptower".
    const std::string program = std::filesystem::path(argv[0]).filename().string();
    std::string error;
    auto options = engine::sdl::LaunchOptions::Parse(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "poptower: %s\n%s", error.c_str(),
                     engine::sdl::LaunchOptions::Usage(program).c_str());
        return kBadCommandLine;
    }
    // A failure in either step leaves settings empty and its reason in error. It is not reported
    // yet, because the help below is printed even without settings.
    auto sources = engine::SettingsSources::FromProcess(argc, argv, &error);
    auto settings = sources ? engine::Settings::Load(*sources, &error) : std::nullopt;
    if (options->help) {
        std::fputs(Help(program, *options, settings ? &*settings : nullptr).c_str(), stdout);
        return 0;
    }
    if (!settings) {
        std::fprintf(stderr, "poptower: %s\n", error.c_str());
        return kBadCommandLine;
    }
    // Checked before the lock and the window, so a wrong name is answered in the terminal together
    // with the valid ones.
    if (!options->scene.empty()) {
        const auto names = SceneNames();
        if (std::find(names.begin(), names.end(), options->scene) == names.end()) {
            std::fprintf(stderr, "poptower: no scene named \"%s\"; the scenes are: %s\n",
                         options->scene.c_str(), Joined(names).c_str());
            return kBadCommandLine;
        }
    }
    Debug::SetStderrLevel(options->verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);

    // One game per folder, for the whole run: two games on one folder would sign in twice and
    // resume the same unfinished game. A start that finds the folder taken leaves it alone.
    const std::filesystem::path dataFolder = ChooseDataFolder(*options, &*settings);
    // The result owns the lock, so this variable has to stay in scope for the whole of main. It is
    // declared before the Driver and the server and is therefore destroyed after them.
    auto lock = FolderLock::Acquire(dataFolder, kLockFile);

    engine::Driver driver;
    // Without a backend address the game plays offline against its own server, on loopback
    // only, with its stores in the data folder. The front end goes first at the end (it
    // detaches from the Driver), the lock last, after the server has closed its store.
    server::Server embedded;
    // Optional because it is constructed later, through openFrontend, yet must be declared after
    // the Driver and the server to be destroyed before them.
    std::optional<engine::sdl::Frontend> frontend;
    // Shared by the normal start and by the refused lock below, which needs a window only to show
    // its message. When the window cannot open, the reason is logged and null returned, which Fail
    // accepts.
    auto openFrontend = [&]() -> engine::sdl::Frontend* {
        frontend.emplace(*options, art::GamePictures());
        std::string why;
        if (frontend->Open(why))
            return &*frontend;
        Debug::LogError(why);
        return nullptr;
    };
    // Nothing has been written to the folder's log at this point, since that file belongs to the
    // game holding the lock. A busy folder and an unusable one differ in message and in exit
    // status.
    if (!lock.lock) {
        const bool busy = lock.busy;
        const std::string title = busy ? "The game is already running with this data folder"
                                       : "The data folder cannot be used";
        std::string message =
            busy ? "Another poptower" +
                       (lock.holder ? " (process " + std::to_string(lock.holder) + ")"
                                    : std::string()) +
                       " is using " + dataFolder.string() +
                       ". Go back to that game, or close it first. To play a second game at "
                       "the same time, give it another folder with --data-dir DIR or "
                       "POPTOWER_HOME."
                 : lock.error + ". Choose a folder the game may write with --data-dir DIR or "
                                "POPTOWER_HOME.";
        return Fail(openFrontend(), title, message, busy ? kFolderInUse : kCannotRun);
    }
    // Opened only once the lock is held, so two games do not write to one log. The game can run
    // without a log file, so a failure is only a warning.
    if (!Debug::OpenLogFile(dataFolder / kLogFile, &error))
        Debug::LogWarning(error);
    Debug::Log("poptower " + engine::ApplicationService::Version() + ", data folder " +
               dataFolder.string());

    // A copy of the settings to be completed with what only this run knows. The folder is stored
    // as chosen above, because the command line may have overruled the setting.
    nlohmann::json tree = settings->Tree();
    tree["dataFolder"] = dataFolder.string();
    if (!openFrontend())
        return kCannotRun;
    // Runs after the front end is open, so that a store that cannot be opened can be explained on
    // the error screen.
    if (settings->BackendUrl().empty()) {
        server::Server::Options serverOptions;
        serverOptions.dataDir = dataFolder / "server";
        serverOptions.host = "127.0.0.1";
        // Port 0 lets the system pick a free one, so games on different data folders can run side
        // by side without agreeing on a port.
        serverOptions.port = 0;
        serverOptions.timeZone = settings->ServerTimeZone();
        if (!settings->PlayGamesSecretFile().empty())
            serverOptions.playGamesSecretFile = settings->PlayGamesSecretFile();
        // A return of 0 means the server did not start, and error() then holds the text that
        // StoreAdvice examines.
        if (embedded.Start(serverOptions) == 0)
            return Fail(&*frontend, "The game's store cannot be opened",
                        StoreAdvice(serverOptions.dataDir, embedded.error()), kCannotRun);
        // The address is known only after the start. Writing it into the tree lets the rest of the
        // game treat the embedded server like any configured backend.
        tree["backend"]["url"] = embedded.BaseUrl();
        if (settings->PlayGamesSecretFile().empty())
            tree["playGames"]["secretFile"] = (serverOptions.dataDir / "playgames.secret").string();
    }
    // Turns the completed tree back into settings through the ordinary parser, so the values added
    // above must have the types it accepts.
    auto pointed = engine::Settings::FromJson(tree, &error);
    if (!pointed) {
        Debug::LogError(error);
        return kBadCommandLine;
    }
    // Comes before the scenes are registered, because they are handed the configured settings. The
    // local copy is moved from and must not be used afterwards.
    engine::Services::Configure(std::move(*pointed));
    // Before Attach, which prepares the sounds when they are audible.
    driver.service<engine::Audio>().SetClipSource(art::GameClips());
    frontend->Attach(driver);

    bool haveGame = false;
#ifdef POPTOWER_HAS_GAME_SCENES
    RegisterGameScenes(&engine::Services::settings());
    // Counted before the gallery is registered; afterwards the count would be above zero even
    // without a single game scene.
    haveGame = engine::SceneManager::sceneCountInBuildSettings() > 0;
#endif
    // Registered last so the game's scenes keep their build indices.
    engine::sdl::RegisterGalleryScene();

    // An empty name means build index 0, the game's first scene. Without game scenes the gallery
    // is named explicitly. A name from the command line was already checked against the same
    // registrations.
    std::string start = options->scene;
    if (start.empty())
        start = haveGame ? "" : engine::sdl::kGalleryScene;
    const bool loaded =
        start.empty() ? engine::SceneManager::LoadScene(0) : engine::SceneManager::LoadScene(start);
    if (!loaded) {
        Debug::LogError("poptower: the start scene could not be loaded");
        return kBadCommandLine;
    }
    return frontend->Run(driver, options->frames);
}
