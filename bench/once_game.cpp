// Whole one-off games per second: the real "OnceGame" scene, played by the headless bot
// (largest group each turn, taps through the input path), with the clock stepped at 60 fps
// of game time as fast as the CPU allows. Setup (driver, managers, scene load) is timed too:
// it is part of every game a player starts.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/services/Application.h"
#include "engine/services/Services.h"
#include "game/core/data/M_DataManager.h"
#include "game/puzzle/modes/saves/C_OnGoingOnceGame.h"
#include "game/scenes/OnceGameScene.h"
#include "support/TempDir.h"
#include "support/bot/OnceGameBot.h"

namespace {

void BM_WholeOnceGame(benchmark::State& state) {
    testsupport::TempDir dir;
    Debug::SetEchoToStderr(false);
    std::uint32_t seed = 1;
    long moves = 0, frames = 0, games = 0;
    for (auto _ : state) {
        engine::Driver driver;
        engine::Services::UsePersistentDataFolder(dir.path());
        engine::Application::service().SetScreenSize(1080, 1920);
        engine::Application::service().SetReachabilityProbe([] { return true; });
        engine::Random::InitState(seed++);
        testsupport::InstallOnceGameManagers()->SetTutorialProgress(TutorialProgress::Complete);
        // A finished game stays saved until its result is written; start each one anew.
        C_OnGoingOnceGame().RemoveOnGoingGame();
        RegisterOnceGameScene();
        engine::SceneManager::LoadScene(GameScenes::kOnceGame);

        const testsupport::OnceGameBot::Result r = testsupport::OnceGameBot(driver).PlayToEnd();
        if (!r.finished) {
            state.SkipWithError(r.failure.c_str());
            break;
        }
        moves += r.moves;
        frames += r.frames;
        ++games;
    }
    if (games > 0) {
        state.counters["games/s"] =
            benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
        state.counters["moves/game"] = static_cast<double>(moves) / static_cast<double>(games);
        state.counters["frames/game"] = static_cast<double>(frames) / static_cast<double>(games);
    }
}
BENCHMARK(BM_WholeOnceGame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
