// One engine frame of a busy scene: 1,000 objects, each with a component that updates, a
// routine that waits and resumes, and a looping tween; and a realistic interface and sprite scene.
// The "budget" counter is the frame cost we aim under: 1 % of a 60 fps frame, in microseconds.
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Measures engine::Driver::Step on scenes built in code, advancing a fixed 1/60 s per step so that
// one iteration is one frame. In both scenes the driver exists before any object is created, and
// one untimed step runs start-up work before the loop begins. The first scene loads a thousand
// objects with Bobber and a tween; BusyScene combines a laid-out canvas with a moving sprite
// hierarchy. BusyScene is run with and without a queued tap, so the gap between those two results
// is what the input costs.
constexpr double kFrameBudgetUs = 1e6 / 60 / 100;

class Bobber : public engine::Component {
public:
    float phase = 0;
    int ticks = 0;

    engine::Routine Tick() {
        // Runs without end, so the routine stays alive for any number of iterations. The 0.05 s
        // wait spans about three frames at 1/60 s, so most frames find a given routine still
        // waiting.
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
        // x is overwritten with the accumulated time while y and z are kept, so the transform
        // really changes in each frame that has a non-zero delta.
        p.x = phase;
        transform()->SetLocalPosition(p);
    }
};

void BM_DriverStep1000Objects(benchmark::State& state) {
    // Log lines echoed to stderr would add their writing time to the measured frames.
    engine::Debug::SetEchoToStderr(false);
    engine::Driver driver;
    auto* root = engine::GameObject::Create("Root");
    for (int i = 0; i < 1000; ++i) {
        auto* go = engine::GameObject::Create("Obj", root->transform());
        go->AddComponent<Bobber>();
        // Endless back-and-forth loops keep the tween count steady however long the benchmark
        // runs; one leg of 0.5 s lasts 30 frames.
        engine::Tween::Scale(go->transform(), 1.5f, 0.5f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine);
    }
    driver.Step(1.0 / 60); // Start hooks and routine start-up
    for (auto _ : state)
        driver.Step(1.0 / 60);
    // Counts objects, not frames, so the reported rate is object updates per second.
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["tweens"] = engine::Tween::activeCount();
}
BENCHMARK(BM_DriverStep1000Objects)->Unit(benchmark::kMicrosecond);

// The realistic scene: a canvas of 200 interface elements (rows in a vertical layout, each a
// horizontal layout of buttons with texts) tapped once per frame through the input model, and
// 500 sprites in a hierarchy four deep under a camera that moves every frame.
class Drifter : public engine::Component {
protected:
    void Update() override {
        engine::Vector3 p = transform()->localPosition();
        // A fixed step per frame, not scaled by time. The camera and the sprite groups both use
        // it, so they drift together and the sprites keep their place relative to the camera while
        // their world positions change.
        p.x += 0.01f;
        transform()->SetLocalPosition(p);
    }
};

struct BusyScene {
    engine::Driver driver;
    engine::Vector2 tapPoint;

    BusyScene() {
        engine::Debug::SetEchoToStderr(false);
        // Set before the canvas is built, so layout starts from this size; tapPoint is a position
        // on the same 1080 x 1920 screen.
        driver.service<engine::ApplicationService>().SetScreenSize(1080, 1920);
        BuildCanvas();
        BuildSprites();
        driver.Step(1.0 / 60);
    }

    void BuildCanvas() {
        using namespace engine;
        GameObject* root = GameObject::CreateWith<RectTransform>("Canvas");
        root->AddComponent<Canvas>();
        auto* list = static_cast<RectTransform*>(
            GameObject::CreateWith<RectTransform>("List", root->transform())->transform());
        list->Stretch();
        auto* column = list->gameObject()->AddComponent<VerticalLayoutGroup>();
        column->spacing = 8;
        column->childControlWidth = true;
        column->childControlHeight = true;
        // Starts at 2 for the canvas and the list. A full row adds 9 (itself, four buttons, four
        // labels), so 22 rows bring it to exactly 200, with 88 buttons.
        int made = 2;
        for (int row = 0; made < 200; ++row) {
            GameObject* r = GameObject::CreateWith<RectTransform>("Row", list);
            auto* h = r->AddComponent<HorizontalLayoutGroup>();
            h->spacing = 6;
            h->childControlWidth = true;
            h->childControlHeight = true;
            // Row backgrounds and labels are taken out of hit testing, so they cannot catch a tap
            // meant for a button.
            r->AddComponent<Image>()->raycastTarget = false;
            ++made;
            for (int col = 0; col < 4 && made < 200; ++col) {
                GameObject* b = GameObject::CreateWith<RectTransform>("Button", r->transform());
                b->AddComponent<Image>();
                b->AddComponent<Button>();
                GameObject* t = GameObject::CreateWith<RectTransform>("Label", b->transform());
                static_cast<RectTransform*>(t->transform())->Stretch();
                auto* text = t->AddComponent<Text>();
                // Numbers run on across rows: row 2, column 3 gives "Item 11".
                text->text = "Item " + std::to_string(row * 4 + col);
                text->fontSize = 36;
                text->raycastTarget = false;
                made += 2;
            }
        }
        tapPoint = {300, 1500};
    }

    void BuildSprites() {
        using namespace engine;
        GameObject* cam = GameObject::Create("Camera");
        cam->AddComponent<Camera>()->orthographicSize = 10;
        cam->AddComponent<Drifter>();
        for (int a = 0; a < 5; ++a) {
            GameObject* ga = GameObject::Create("A");
            // Movement is applied at the top of the hierarchy, so one changed transform shifts the
            // 100 sprites below it.
            ga->AddComponent<Drifter>();
            for (int b = 0; b < 5; ++b) {
                GameObject* gb = GameObject::Create("B", ga->transform());
                for (int c = 0; c < 4; ++c) {
                    GameObject* gc = GameObject::Create("C", gb->transform());
                    gc->transform()->SetLocalPosition({c * 0.5f, b * 0.5f, 0});
                    for (int d = 0; d < 5; ++d) {
                        GameObject* s = GameObject::Create("Sprite", gc->transform());
                        // The loops give 5 * 5 * 4 * 5 = 500 sprites. Added to the parent's
                        // offset, x runs from -4.0 to -1.7 and y from -2 to 4; the parts that
                        // depend on a and d sit on the sprite itself.
                        s->transform()->SetLocalPosition({d * 0.2f - 4.0f, a * 1.0f - 2.0f, 0});
                        s->AddComponent<SpriteRenderer>();
                    }
                }
            }
        }
    }
};

void BM_BusySceneTapFrame(benchmark::State& state) {
    BusyScene scene;
    engine::InputSystem* input = engine::Input::system();
    for (auto _ : state) {
        // Press and release are queued in this order before the step, so a complete tap is waiting
        // when the frame starts.
        input->Enqueue(engine::InputEvent::Down(scene.tapPoint));
        input->Enqueue(engine::InputEvent::Up(scene.tapPoint));
        scene.driver.Step(1.0 / 60);
    }
    state.counters["budget"] = kFrameBudgetUs;
}
BENCHMARK(BM_BusySceneTapFrame)->Unit(benchmark::kMicrosecond);

void BM_BusySceneIdleFrame(benchmark::State& state) {
    BusyScene scene;
    for (auto _ : state)
        scene.driver.Step(1.0 / 60);
    state.counters["budget"] = kFrameBudgetUs;
}
BENCHMARK(BM_BusySceneIdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
