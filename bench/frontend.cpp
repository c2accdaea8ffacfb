// The game as `poptower --offscreen --mute` runs it (embedded server, software renderer), from
// start-up to the lobby and into a game played by the bot, in one pass:
//   boot: main-thread CPU to the first drawn login frame, and to the lobby after signing in
//         (frames run as fast as the CPU allows, so the login's own timed pauses cost only
//         their frames); split into the engine's steps, the rest of the frames (painting by
//         the software renderer) and everything outside frames (start-up, scene loads);
//   lobby: idle and tap frames (a press and release on the lobby's background each frame),
//          logic alone and logic plus both drawing lists, p50/p99 with ratios to the budget;
//   memory: peak resident size in the lobby and after a whole game.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/RenderList.h"
#include "engine/sdl/Frontend.h"
#include "engine/sdl/LaunchOptions.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiActions.h"
#include "engine/ui/UiDrawList.h"
#include "game/art/GameArt.h"
#include "game/core/S_PopUpController.h"
#include "game/login/S_LogInUIController.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/scenes/GameScenes.h"
#include "server/Server.h"
#include "support/TempDir.h"
#include "support/bot/OnceGameBot.h"
#include "support/bot/ScreenWalk.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kBudgetUs = 1e6 / 60 / 100;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double PeakRssMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

// The interface list as the front end builds it: in place where the engine can.
template <class Items> void BuildUi(Items& items) {
    if constexpr (requires { engine::UiDrawList::Build(items); })
        engine::UiDrawList::Build(items);
    else
        items = engine::UiDrawList::Build();
}

// A point on the lobby that a tap hits without clicking anything.
bool QuietPoint(engine::Vector2& out) {
    for (float y = 300; y < 1800; y += 50)
        for (float x = 100; x < 1000; x += 100) {
            engine::GameObject* hit = engine::ui::HitAt({x, y});
            if (hit && !engine::GetEventHandler<engine::IPointerClickHandler>(hit)) {
                out = {x, y};
                return true;
            }
        }
    return false;
}

void BM_OffscreenBootLobbyAndGame(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    for (auto _ : state) {
        testsupport::TempDir home;
        const double cpuStart = ThreadCpuSeconds();
        engine::Driver driver;
        engine::Services::UsePersistentDataFolder(home.path() / "client");
        server::Server embedded;
        server::Server::Options serverOptions;
        serverOptions.dataDir = home.path() / "server";
        serverOptions.host = "127.0.0.1";
        serverOptions.port = 0;
        if (embedded.Start(serverOptions) == 0) {
            state.SkipWithError("no server");
            return;
        }
        std::string error;
        auto settings = engine::Settings::FromJson(
            {{"backend", {{"url", embedded.BaseUrl()}}},
             {"playGames",
              {{"secretFile", (serverOptions.dataDir / "playgames.secret").string()}}}},
            &error);
        engine::Services::Configure(*settings);
        engine::Services::UsePersistentDataFolder(home.path() / "client");
        const char* args[] = {"bench", "--offscreen", "--mute"};
        auto options = engine::sdl::LaunchOptions::Parse(3, args, &error);
        engine::sdl::Frontend frontend(*options, art::GamePictures());
        if (!frontend.Open(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        driver.service<engine::Audio>().SetClipSource(art::GameClips());
        frontend.Attach(driver);
        // The engine's own share of each frame: from the first input hook to the last render
        // hook; the rest of a frame is the front end's (events, painting, presenting).
        double stepStart = 0, stepCpu = 0;
        driver.AddHook(
            engine::FramePhase::Input, [&] { stepStart = ThreadCpuSeconds(); },
            std::numeric_limits<int>::min());
        driver.AddHook(
            engine::FramePhase::Render, [&] { stepCpu += ThreadCpuSeconds() - stepStart; },
            std::numeric_limits<int>::max());
        double frameCpu = 0;
        auto frame = [&] {
            const double t0 = ThreadCpuSeconds();
            frontend.Frame(driver);
            frameCpu += ThreadCpuSeconds() - t0;
        };
        RegisterGameScenes(&engine::Services::settings());
        engine::SceneManager::LoadScene(0);
        frame();
        const double cpuLogin = ThreadCpuSeconds() - cpuStart;

        // Whole frames, with a short real pause so the loopback backend's answers arrive.
        int frames = 0;
        auto until = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 6000 && !done(); ++i, ++frames) {
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                frame();
            }
            return done();
        };
        auto advance = [&](double seconds) {
            for (double t = 0; t < seconds; t += kFrame, ++frames)
                frontend.Frame(driver);
        };
        using LaunchState = S_LogInUIController::LaunchState;
        auto login = [] { return S_LogInUIController::Instance(); };
        if (!until([&] { return login() && login()->state() == LaunchState::LoginButtons; })) {
            state.SkipWithError("the login never offered its buttons");
            return;
        }
        const int loginFrames = frames;
        login()->ClickSignInAnonymously();
        if (!until([] { return testsupport::InScene("Lobby"); })) {
            state.SkipWithError("the lobby never loaded");
            return;
        }
        const double cpuLobby = ThreadCpuSeconds() - cpuStart;
        const double bootSteps = stepCpu, bootFrames = frameCpu;
        const int lobbyFrames = frames;

        advance(2);
        S_PopUpController* popUps = S_PopUpController::Instance();
        while (popUps && popUps->ClosePopUpLastLayer())
            advance(0.5);
        advance(2);

        // Lobby frames: logic alone, logic and drawing lists, idle and with a tap.
        engine::Vector2 tap;
        const bool haveTap = QuietPoint(tap);
        std::vector<engine::UiDrawItem> ui;
        std::vector<double> idleLogic, idleLists, tapLogic, tapLists, idleWhole;
        for (int i = 0; i < 600; ++i) {
            const bool tapping = haveTap && i % 2 == 1;
            if (tapping) {
                engine::Input::system()->Enqueue(engine::InputEvent::Down(tap));
                engine::Input::system()->Enqueue(engine::InputEvent::Up(tap));
            }
            const double t0 = ThreadCpuSeconds();
            driver.Step(kFrame);
            const double t1 = ThreadCpuSeconds();
            benchmark::DoNotOptimize(engine::RenderList::Build());
            BuildUi(ui);
            const double t2 = ThreadCpuSeconds();
            (tapping ? tapLogic : idleLogic).push_back((t1 - t0) * 1e6);
            (tapping ? tapLists : idleLists).push_back((t2 - t0) * 1e6);
        }
        for (int i = 0; i < 60; ++i) {
            const double t0 = ThreadCpuSeconds();
            frontend.Frame(driver);
            idleWhole.push_back((ThreadCpuSeconds() - t0) * 1e6);
        }
        const double lobbyRss = PeakRssMiB();

        // A whole game from the lobby's start pop-up.
        M_DataManager::Instance()->SetTutorialProgress(TutorialProgress::Complete);
        popUps->OpenPopUp("MainStart");
        advance(2);
        if (!testsupport::PressPopUpButton("MainStart", "StartButton") || !until([] {
                return testsupport::InScene("OnceGame") && S_FlowController_OnceGame::Instance();
            })) {
            state.SkipWithError("the one-off game never started");
            return;
        }
        testsupport::OnceGameBot::Options botOptions;
        const auto result = testsupport::OnceGameBot(driver, botOptions).PlayToEnd();
        advance(1);
        if (!result.finished) {
            state.SkipWithError(result.failure.c_str());
            return;
        }

        state.counters["boot_to_login_cpu_ms"] = cpuLogin * 1e3;
        state.counters["boot_to_lobby_cpu_ms"] = cpuLobby * 1e3;
        state.counters["login_wait_frames"] = loginFrames;
        state.counters["boot_frames"] = lobbyFrames;
        const std::pair<const char*, const std::vector<double>*> sets[] = {
            {"idle_logic", &idleLogic},
            {"idle_lists", &idleLists},
            {"tap_logic", &tapLogic},
            {"tap_lists", &tapLists},
            {"idle_frame_painted", &idleWhole}};
        for (const auto& [name, v] : sets)
            for (double p : {0.5, 0.99}) {
                const std::string key = std::string(name) + (p < 0.9 ? "_p50" : "_p99");
                state.counters[key + "_us"] = Percentile(*v, p);
                state.counters[key + "/budget"] = Percentile(*v, p) / kBudgetUs;
            }
        // Painting is the offscreen software renderer's (a window draws on the GPU); what is
        // left is the engine's steps plus everything outside frames.
        state.counters["boot_paint_cpu_ms"] = (bootFrames - bootSteps) * 1e3;
        state.counters["boot_steps_cpu_ms"] = bootSteps * 1e3;
        state.counters["boot_cpu_outside_paint_ms"] = (cpuLobby - (bootFrames - bootSteps)) * 1e3;
        state.counters["boot_outside_paint/100ms"] = (cpuLobby - (bootFrames - bootSteps)) * 10;
        state.counters["peak_rss_lobby_mib"] = lobbyRss;
        state.counters["peak_rss_game_mib"] = PeakRssMiB();
        state.counters["lobby_mib/120"] = lobbyRss / 120.0;
    }
}
BENCHMARK(BM_OffscreenBootLobbyAndGame)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
