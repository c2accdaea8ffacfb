// The desktop game: the SDL front end around the engine, with the game's scenes (or, until
// they exist, the gallery of what the front end draws).
#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/SceneManager.h"
#include "engine/sdl/Frontend.h"
#include "engine/sdl/Gallery.h"
#include "engine/sdl/LaunchOptions.h"
#include "engine/services/Application.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "server/Server.h"

#if __has_include("game/scenes/GameScenes.h")
#include "game/scenes/GameScenes.h"
#define POPTOWER_HAS_GAME_SCENES 1
#endif

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string error;
    auto options = engine::sdl::LaunchOptions::Parse(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "poptower: %s\n%s", error.c_str(),
                     engine::sdl::LaunchOptions::Usage(argv[0]).c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(engine::sdl::LaunchOptions::Usage(argv[0]).c_str(), stdout);
        return 0;
    }

    engine::Driver driver;
    auto sources = engine::SettingsSources::FromProcess(argc, argv, &error);
    auto settings = sources ? engine::Settings::Load(*sources, &error) : std::nullopt;
    if (!settings) {
        std::fprintf(stderr, "poptower: %s\n", error.c_str());
        return 2;
    }
    engine::Services::Configure(*settings);
    if (!options->dataDir.empty()) {
        engine::Services::UsePersistentDataFolder(options->dataDir);
    }

    // Without a backend address the game plays offline against its own server, on loopback
    // only, with its stores in the data folder. Declared before the front end so it outlives
    // every request the game makes.
    server::Server embedded;
    if (settings->BackendUrl().empty()) {
        server::Server::Options serverOptions;
        serverOptions.dataDir = engine::Application::persistentDataPath() / "server";
        serverOptions.host = "127.0.0.1";
        serverOptions.port = 0;
        serverOptions.timeZone = settings->ServerTimeZone();
        if (!settings->PlayGamesSecretFile().empty())
            serverOptions.playGamesSecretFile = settings->PlayGamesSecretFile();
        if (embedded.Start(serverOptions) == 0) {
            std::fprintf(stderr, "poptower: the embedded server did not start: %s\n",
                         embedded.error().c_str());
            return 3;
        }
        nlohmann::json tree = settings->Tree();
        tree["backend"]["url"] = embedded.BaseUrl();
        if (settings->PlayGamesSecretFile().empty())
            tree["playGames"]["secretFile"] = (serverOptions.dataDir / "playgames.secret").string();
        auto pointed = engine::Settings::FromJson(tree, &error);
        if (!pointed) {
            std::fprintf(stderr, "poptower: %s\n", error.c_str());
            return 2;
        }
        engine::Services::Configure(std::move(*pointed));
        if (!options->dataDir.empty())
            engine::Services::UsePersistentDataFolder(options->dataDir);
    }

    // Declared after the Driver so it detaches before the Driver goes away.
    engine::sdl::Frontend frontend(*options);
    if (!frontend.Open(error)) {
        std::fprintf(stderr, "poptower: %s\n", error.c_str());
        return 3;
    }
    frontend.Attach(driver);

    bool haveGame = false;
#ifdef POPTOWER_HAS_GAME_SCENES
    RegisterGameScenes(&engine::Services::settings());
    haveGame = engine::SceneManager::sceneCountInBuildSettings() > 0;
#endif
    // Registered last so the game's scenes keep their build indices.
    engine::sdl::RegisterGalleryScene();

    std::string start = options->scene;
    if (start.empty()) {
        start = haveGame ? "" : engine::sdl::kGalleryScene;
    } else if (!engine::SceneManager::IsRegistered(start)) {
        std::fprintf(stderr, "poptower: no scene named \"%s\"\n", start.c_str());
        return 2;
    }
    const bool loaded =
        start.empty() ? engine::SceneManager::LoadScene(0) : engine::SceneManager::LoadScene(start);
    if (!loaded) {
        std::fprintf(stderr, "poptower: the start scene could not be loaded\n");
        return 2;
    }
    return frontend.Run(driver, options->frames);
}
