// One engine frame of a busy scene: 1,000 objects, each with a component that updates, a
// routine that waits and resumes, and a looping tween.
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

namespace {

class Bobber : public engine::Component {
public:
    float phase = 0;
    int ticks = 0;

    engine::Routine Tick() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame{};
            co_await engine::WaitForSeconds{0.05f};
        }
    }

protected:
    void Start() override { StartCoroutine(Tick()); }
    void Update() override {
        phase += engine::Time::deltaTime();
        engine::Vector3 p = transform()->localPosition();
        p.x = phase;
        transform()->SetLocalPosition(p);
    }
};

void BM_DriverStep1000Objects(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Driver driver;
    auto* root = engine::GameObject::Create("Root");
    for (int i = 0; i < 1000; ++i) {
        auto* go = engine::GameObject::Create("Obj", root->transform());
        go->AddComponent<Bobber>();
        engine::Tween::Scale(go->transform(), 1.5f, 0.5f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine);
    }
    driver.Step(1.0 / 60); // Start hooks and routine start-up
    for (auto _ : state)
        driver.Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["tweens"] = engine::Tween::activeCount();
}
BENCHMARK(BM_DriverStep1000Objects)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
