// One camera pass of a furnished room at 720 x 1280: three wall slabs, a floor and 40 pieces of
// five boxes each, under the light, with a kept floor shadow. The reference is the part no pass
// can skip: clearing colour, depth and id buffers of the same size.
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshLayers.h"
#include "engine/render/MeshRaster.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShadowProjector.h"
#include "engine/services/ApplicationService.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using namespace engine;

constexpr int kW = 720, kH = 1280;

// The scene that both room benchmarks build before their timing loops. The Driver is a member, so
// it exists before the constructor body asks it for services and creates objects, and it lives as
// long as the Room. The cam pointer is borrowed from the camera's GameObject.
struct Room {
    Driver driver;
    Camera* cam = nullptr;
    Room() {
        Debug::SetEchoToStderr(false);
        driver.service<ApplicationService>().SetScreenSize(kW, kH);
        MeshLayers::Register();
        GameObject* c = GameObject::Create("Camera");
        c->transform()->SetRotation(Quaternion::Euler(30, 225, 0));
        // Backs the camera off 60 units along its own view direction from (7.5, 5, 7.5), a point
        // above the middle of the 15 x 15 floor. The rotation must be the one set above, or the
        // room slides out of the centre of the picture.
        c->transform()->SetPosition(Quaternion::Euler(30, 225, 0) * Vector3{0, 0, -60} +
                                    Vector3{7.5f, 5, 7.5f});
        cam = c->AddComponent<Camera>();
        cam->orthographicSize = 14;
        cam->farClipPlane = 200;
        GameObject::Create("Sun")->AddComponent<DirectionalLight>()->transform()->SetEulerAngles(
            {50, 30, 0});
        GameObject* room = GameObject::Create("Room");
        auto slab = [&](const char* name, Vector3 lo, Vector3 hi, int layer) {
            GameObject* go = GameObject::Create(name, room->transform());
            go->SetLayer(layer);
            MeshBuilder b;
            b.AddBox(lo, hi, {0.9f, 0.85f, 0.8f});
            go->AddComponent<MeshFilter>()->sharedMesh = b.Build();
            go->AddComponent<MeshRenderer>();
        };
        // The floor's top face lies at y = 0, where the pieces stand. Of the three slabs it alone
        // goes on the receiver layer.
        slab("Floor", {0, -1, 0}, {15, 0, 15}, MeshLayers::ShadowReciever);
        slab("Right", {-1, -1, 0}, {0, 15, 15}, 0);
        slab("Left", {0, -1, -1}, {15, 15, 0}, 0);
        GameObject* items = GameObject::Create("Items", room->transform());
        // One piece is four boxes and a cylinder. It is built once and its mesh is shared by the
        // 40 renderers, so the mesh data exists only once.
        MeshBuilder b;
        b.AddBox({0, 0, 0}, {1.6f, 0.5f, 1.6f}, {0.6f, 0.4f, 0.2f});
        b.AddBox({0.1f, 0.5f, 0.1f}, {0.3f, 1.5f, 0.3f}, {0.5f, 0.3f, 0.1f});
        b.AddBox({1.3f, 0.5f, 0.1f}, {1.5f, 1.5f, 0.3f}, {0.5f, 0.3f, 0.1f});
        b.AddBox({0.1f, 1.5f, 0.1f}, {1.5f, 1.7f, 0.3f}, {0.7f, 0.5f, 0.3f});
        b.AddCylinder({0.8f, 0.5f, 0.8f}, 0.4f, 0.3f, 12, {0.9f, 0.2f, 0.2f});
        MeshPtr piece = b.Build();
        for (int i = 0; i < 40; ++i) {
            GameObject* go = GameObject::Create("Piece", items->transform());
            // Seven pieces to a row, with integer division giving the row: i = 39 is column 4 of
            // row 5, at x = 9, z = 12. Pieces are 1.6 wide, so the steps of 2.0 and 2.2 leave
            // gaps, and the last column ends at 14.6, inside the floor.
            go->transform()->SetLocalPosition({1.0f + (i % 7) * 2.0f, 0, 1.0f + (i / 7) * 2.2f});
            go->AddComponent<MeshFilter>()->sharedMesh = piece;
            go->AddComponent<MeshRenderer>();
        }
        auto* tex = room->AddComponent<ShadowTextureRenderer>();
        auto* target = room->AddComponent<DrawTarget>();
        target->casterRoot = items->transform();
        target->receiverRoot = room->transform();
        // Draws the mask once by hand, then switches both components off. BM_ShadowMask calls
        // DrawMask directly and needs no enabled component.
        tex->DrawMask();
        tex->SetEnabled(false);
        target->SetEnabled(false);
    }
};

// The vectors outlive the loop, so only the first iteration allocates; later ones just refill
// 921,600 elements each. DoNotOptimize keeps the compiler from dropping fills whose result nobody
// reads.
void BM_ReferenceClearBuffers(benchmark::State& state) {
    std::vector<std::uint32_t> color, id;
    std::vector<float> depth;
    for (auto _ : state) {
        color.assign(kW * kH, 0x305080FFu);
        depth.assign(kW * kH, std::numeric_limits<float>::infinity());
        id.assign(kW * kH, 0);
        benchmark::DoNotOptimize(color.data());
        benchmark::DoNotOptimize(depth.data());
        benchmark::DoNotOptimize(id.data());
    }
}
BENCHMARK(BM_ReferenceClearBuffers)->Unit(benchmark::kMicrosecond);

// Room and frame are made outside the loop, so scene setup is not timed and each pass renders into
// the same frame object.
void BM_FurnishedRoomPass(benchmark::State& state) {
    Room room;
    MeshFrame frame;
    for (auto _ : state) {
        MeshRaster::Render(*room.cam, frame, nullptr);
        benchmark::DoNotOptimize(frame.color.data());
    }
}
BENCHMARK(BM_FurnishedRoomPass)->Unit(benchmark::kMicrosecond);

void BM_ShadowMask(benchmark::State& state) {
    Room room;
    auto* tex = FindObjectOfType<ShadowTextureRenderer>();
    for (auto _ : state)
        tex->DrawMask();
}
BENCHMARK(BM_ShadowMask)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
