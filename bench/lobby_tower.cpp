// The lobby's tower at 540 x 960: ten floors, every side furnished from the model rooms, the
// tower camera at size 48 (as in structure edit), the edit-room camera off.
//   step+build: one engine frame and the drawing lists (the 3D rasterisation is the draw's:
//               it is timed on its own and taken off);
//   raster:     the tower camera's 3D pass alone (colour, depth and id buffers);
//   draw:       a whole offscreen frame through the SDL front end (software renderer);
//   first frame: the frame after loading, when every room's shadow mask is rasterised.
// Each reports its ratio to the plain reference measured in the same run: filling a
// 540 x 960 colour and depth buffer once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRaster.h"
#include "engine/render/RenderList.h"
#include "engine/render/ShadowProjector.h"
#include "engine/sdl/Frontend.h"
#include "engine/sdl/LaunchOptions.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/art/GameArt.h"
#include "game/core/M_EventManager.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/scenes/LobbyTower.h"
#include "game/tower/O_GridController.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/S_ProjectorController.h"
#include "game/tower/cameras/O_Camera_ShowTower.h"
#include "game/tower/models/TowerModels.h"
#include "game/tower/records/TowerData.h"
#include "game/tower/view/O_Floor.h"
#include "game/tower/view/O_Tower.h"

namespace {

using Clock = std::chrono::steady_clock;
// Both the screen size set in TowerScene and the reference buffers use these, so the x_reference
// ratios compare work over the same 518,400 pixels.
constexpr int kW = 540, kH = 960;
// With four sides to a floor this makes forty rooms.
constexpr int kFloors = 10;
constexpr double kFrame = 1.0 / 60;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The plain reference: one 540 x 960 colour and depth fill, best of a few.
double ReferenceSeconds() {
    std::vector<std::uint32_t> color(kW * kH);
    std::vector<float> depth(kW * kH);
    // Starts at one second, far above what a fill takes, so the first pass replaces it. Keeping
    // the minimum of fifty passes drops those slowed by other work on the machine.
    double best = 1;
    for (int i = 0; i < 50; ++i) {
        const auto t0 = Clock::now();
        std::fill(color.begin(), color.end(), 0x305080FFu);
        std::fill(depth.begin(), depth.end(), std::numeric_limits<float>::infinity());
        // Nothing reads the buffers afterwards, so without these two calls the compiler could drop
        // the fills.
        benchmark::DoNotOptimize(color.data());
        benchmark::DoNotOptimize(depth.data());
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    return best;
}

struct TowerScene {
    engine::Driver driver;
    // Plain pointers into the scene, set by the constructor and not deleted here.
    engine::Camera* camera = nullptr;
    O_Tower* tower = nullptr;

    TowerScene() {
        engine::Debug::SetEchoToStderr(false);
        driver.service<engine::ApplicationService>().SetScreenSize(kW, kH);
        TowerModels::RegisterAll();
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<M_EventManager>();
        M_DataManager* data = managers->AddComponent<M_DataManager>();
        // Ten floors, each side a model room (their furniture), in memory as a loaded record.
        TowerData& record = *M_DataManager::CurrentUser()->towerData;
        // The loop below binds by reference, so these point at the entries of modelRoomList
        // itself. They stay valid while that list is left unchanged.
        std::vector<const C_ModelRoomData*> models;
        for (const auto& [id, model] : data->modelRoomList)
            models.push_back(&model);
        // Models are dealt out in turn and start over when they run out: with six of them, floor 1
        // side 2 is index 6 and gets model 0 again. The list must hold at least one, since its
        // size is the divisor.
        for (int y = 0; y < kFloors; ++y)
            for (int x = 0; x < 4; ++x)
                record.SetRoomData(models[(y * 4 + x) % models.size()]->ToRoomData(
                    {static_cast<float>(x), static_cast<float>(y)}));
        auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* root = engine::GameObject::Create("Lobby", canvas->transform());
        root->AddComponent<engine::RectTransform>()->Stretch();
        // Comes after the record is filled, so the tower is built with its forty rooms already in
        // the user's data.
        LobbyTower parts = lobby_tower::Build(root->transform());
        tower = parts.tower;
        auto* show = engine::FindObjectOfType<O_Camera_ShowTower>(true);
        camera = show->cameraObject->GetComponent<engine::Camera>();
        // Lets the newly created components run a few frames before the input state is changed.
        Steps(3);
        parts.inputState->ChangeInputState(InputState::EDIT_TOWER); // size 48
        // Stops as soon as no room is loading, and after 600 frames (ten seconds of game time) at
        // the latest, so set-up cannot hang.
        for (int i = 0; i < 600 && Loading(); ++i)
            driver.Step(kFrame);
        Steps(120); // the opening swing and zoom are over
        // Set by hand after the 120 settling frames, so the measurements start from exactly this
        // size and not from wherever the zoom ended.
        camera->orthographicSize = O_Camera_ShowTower::kEditSize;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            driver.Step(kFrame);
    }
    bool Loading() const {
        // Empty room slots are skipped, and the first room still loading settles the answer. A
        // tower without rooms counts as loaded.
        for (auto& [n, floor] : tower->floorList)
            for (auto& [x, room] : floor->roomList)
                if (room && room->isLoading())
                    return true;
        return false;
    }
    std::vector<O_GridController*> Rooms() const {
        std::vector<O_GridController*> out;
        for (auto& [n, floor] : tower->floorList)
            for (auto& [x, room] : floor->roomList)
                if (room)
                    out.push_back(room.get());
        return out;
    }
};

void Report(benchmark::State& state, double total, double reference, std::int64_t frames) {
    // The floor of one frame avoids dividing by zero. For example, 0.5 s over 100 frames is 5 ms
    // each, and against a reference of 0.5 ms that reports x_reference as 10.
    const double each = total / static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["ms"] = each * 1e3;
    state.counters["x_reference"] = each / reference;
}

// The same fills as ReferenceSeconds, but timed by the library over its own number of iterations,
// so this shows an average where the other keeps the best pass.
void BM_ReferenceFill(benchmark::State& state) {
    std::vector<std::uint32_t> color(kW * kH);
    std::vector<float> depth(kW * kH);
    for (auto _ : state) {
        std::fill(color.begin(), color.end(), 0x305080FFu);
        std::fill(depth.begin(), depth.end(), std::numeric_limits<float>::infinity());
        benchmark::DoNotOptimize(color.data());
        benchmark::DoNotOptimize(depth.data());
    }
}
BENCHMARK(BM_ReferenceFill)->Unit(benchmark::kMicrosecond);

void BM_TowerStepAndBuild(benchmark::State& state) {
    TowerScene scene;
    const double reference = ReferenceSeconds();
    std::vector<engine::CameraPass> passes;
    // Kept outside the loop along with passes, so both are handed back to the engine for reuse
    // frame after frame.
    engine::MeshFrame alone;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.driver.Step(kFrame);
        engine::RenderList::Build(passes);
        const auto t1 = Clock::now();
        // No step runs between Build and this call, so it draws the scene in the state Build just
        // saw, which makes its time a fair amount to subtract.
        engine::MeshRaster::Render(*scene.camera, alone, nullptr);
        const auto t2 = Clock::now();
        // If step and build take 9 ms and the raster alone 6 ms, 3 ms is left. Timing noise could
        // push a small difference below zero, hence the clamp.
        const double build = std::max(0.0, Seconds(t0, t1) - Seconds(t1, t2));
        state.SetIterationTime(build);
        total += build;
    }
    Report(state, total, reference, state.iterations());
    // Confirms how many rooms the timed scene really held; a full tower gives 40.
    state.counters["rooms"] = static_cast<double>(scene.Rooms().size());
}
BENCHMARK(BM_TowerStepAndBuild)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TowerRaster(benchmark::State& state) {
    TowerScene scene;
    const double reference = ReferenceSeconds();
    engine::MeshFrame frame;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The scene is not stepped in this loop, so successive iterations draw an unchanged tower.
        engine::MeshRaster::Render(*scene.camera, frame, nullptr);
        benchmark::DoNotOptimize(frame.color.data());
        const double s = Seconds(t0, Clock::now());
        state.SetIterationTime(s);
        total += s;
    }
    Report(state, total, reference, state.iterations());
}
BENCHMARK(BM_TowerRaster)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TowerOffscreenDraw(benchmark::State& state) {
    TowerScene scene;
    const double reference = ReferenceSeconds();
    std::string error;
    const char* args[] = {"bench", "--offscreen", "--mute"};
    auto options = engine::sdl::LaunchOptions::Parse(3, args, &error);
    engine::sdl::Frontend frontend(*options, art::GamePictures());
    if (!frontend.Open(error)) {
        state.SkipWithError(error.c_str());
        // Leaves before Attach, so there is nothing to detach on this path.
        return;
    }
    frontend.Attach(scene.driver);
    // One untimed frame first, so work done just once after attaching stays out of the average.
    frontend.Frame(scene.driver);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        frontend.Frame(scene.driver);
        const double s = Seconds(t0, Clock::now());
        state.SetIterationTime(s);
        total += s;
    }
    Report(state, total, reference, state.iterations());
    // Called while both the front end and the scene's driver still exist; frontend, declared
    // later, is then destroyed before the scene.
    frontend.Detach();
}
BENCHMARK(BM_TowerOffscreenDraw)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FirstFrameAfterLoading(benchmark::State& state) {
    TowerScene scene;
    const double reference = ReferenceSeconds();
    S_ProjectorController* projector = S_ProjectorController::Instance();
    const std::vector<O_GridController*> rooms = scene.Rooms();
    std::vector<engine::CameraPass> passes;
    double total = 0;
    std::uint64_t masks = 0;
    for (auto _ : state) {
        // As a room finishes loading: its shadow buffer made anew and its projector on for a
        // frame; here all forty at once.
        state.PauseTiming();
        std::uint64_t before = 0;
        for (O_GridController* room : rooms) {
            projector->RecreateShadowBuffer(room);
            projector->ComputeShadowFrame(room);
            // Read after the two calls above, so any mask they draw themselves is left out of the
            // count.
            before += room->shadowTextureRenderer->masksDrawn();
        }
        state.ResumeTiming();
        const auto t0 = Clock::now();
        // The step and the list building are timed together, so the masks are paid for in
        // whichever of the two draws them.
        scene.driver.Step(kFrame);
        engine::RenderList::Build(passes);
        const double s = Seconds(t0, Clock::now());
        // With manual time this value is what gets reported; preparing the rooms and the two
        // frames that follow are outside it.
        state.SetIterationTime(s);
        total += s;
        std::uint64_t after = 0;
        for (O_GridController* room : rooms)
            after += room->shadowTextureRenderer->masksDrawn();
        // Adds the growth of the running counters during the timed span: forty rooms drawing one
        // mask each add 40.
        masks += after - before;
        state.PauseTiming();
        // Returns the projectors to their resting state, so the next iteration again starts from
        // rooms that have just been switched on.
        scene.Steps(2); // the projectors switch off again
        state.ResumeTiming();
    }
    Report(state, total, reference, state.iterations());
    state.counters["masks_per_frame"] =
        static_cast<double>(masks) /
        static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_FirstFrameAfterLoading)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
