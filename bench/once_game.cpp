// Whole one-off games per second: the real "OnceGame" scene, played by the headless bot
// (largest group each turn, taps through the input path), with the clock stepped at 60 fps
// of game time as fast as the CPU allows. Setup (driver, managers, scene load) is timed too:
// it is part of every game a player starts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/Application.h"
#include "engine/services/Services.h"
#include "game/player/M_DataManager.h"
#include "game/player/saves/C_OnGoingOnceGame.h"
#include "game/scenes/OnceGameScene.h"
#include "support/TempDir.h"
#include "support/bot/OnceGameBot.h"

namespace {

// Managers, data folder and a fresh "OnceGame" scene on the current Driver.
void StartGame(const testsupport::TempDir& dir, std::uint32_t seed) {
    engine::Services::UsePersistentDataFolder(dir.path());
    engine::Application::service().SetScreenSize(1080, 1920);
    engine::Application::service().SetReachabilityProbe([] { return true; });
    engine::Random::InitState(seed);
    testsupport::InstallOnceGameManagers()->SetTutorialProgress(TutorialProgress::Complete);
    // A finished game stays saved until its result is written; start each one anew.
    C_OnGoingOnceGame().RemoveOnGoingGame();
    RegisterOnceGameScene();
    engine::SceneManager::LoadScene(GameScenes::kOnceGame);
}

void BM_WholeOnceGame(benchmark::State& state) {
    testsupport::TempDir dir;
    Debug::SetEchoToStderr(false);
    std::uint32_t seed = 1;
    long moves = 0, frames = 0, games = 0;
    for (auto _ : state) {
        engine::Driver driver;
        StartGame(dir, seed++);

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

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Frames of bot games split into those a tap was queued for and the rest, in main-thread CPU
// microseconds, with each percentile's ratio to the frame budget (1 % of a 60 fps frame).
// "game_cpu_ms" is the main thread's CPU for a whole game, setup included.
void BM_OnceGameFrames(benchmark::State& state) {
    constexpr double kBudgetUs = 1e6 / 60 / 100;
    testsupport::TempDir dir;
    Debug::SetEchoToStderr(false);
    std::uint32_t seed = 1;
    std::vector<double> tap, idle, games;
    for (auto _ : state) {
        timespec start{}, end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        engine::Driver driver;
        StartGame(dir, seed++);
        testsupport::OnceGameBot::Options options;
        options.onFrame = [&](bool tapFrame, double cpu) {
            (tapFrame ? tap : idle).push_back(cpu * 1e6);
        };
        const auto r = testsupport::OnceGameBot(driver, options).PlayToEnd();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        if (!r.finished) {
            state.SkipWithError(r.failure.c_str());
            break;
        }
        games.push_back(static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 +
                        static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-6);
    }
    const std::pair<const char*, const std::vector<double>*> sets[] = {{"tap", &tap},
                                                                       {"idle", &idle}};
    for (const auto& [name, v] : sets)
        for (double p : {0.5, 0.99}) {
            const double us = Percentile(*v, p);
            const std::string key = std::string(name) + (p < 0.9 ? "_p50" : "_p99");
            state.counters[key + "_us"] = us;
            state.counters[key + "/budget"] = us / kBudgetUs;
        }
    state.counters["game_cpu_ms"] = Percentile(games, 0.5);
    state.counters["game_cpu/40ms"] = Percentile(games, 0.5) / 40.0;
    state.counters["tap_frames"] = static_cast<double>(tap.size());
}
BENCHMARK(BM_OnceGameFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
