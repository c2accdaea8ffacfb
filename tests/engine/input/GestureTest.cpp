/*
 * Feeds scripted finger, wheel and key events into the input system and checks the gestures,
 * pointer states and finger filters that come out. Each test queues events on the static Input
 * class, steps the scene's driver by 0.1 s so that they are taken in, and then reads the results
 * back from Input. Script wraps this cycle and gathers gestures over successive frames, because
 * Input reports them for the current frame alone.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/input/Input.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;
using namespace uitest;

namespace {

// Frames of 0.1 s; each entry is what the finger does in that frame.
struct Script {
    UiScene scene;
    std::vector<TapGesture> taps;
    std::vector<SwipeGesture> swipes;
    std::vector<DragPhase> drags;
    // The events must be queued before the step and the gestures read after it, since the step
    // turns the queue into state. The lists are not cleared between calls, so a later count
    // includes earlier frames.
    void Frame(std::function<void()> events = {}) {
        if (events)
            events();
        scene.driver.Step(0.1);
        for (auto& t : Input::taps())
            taps.push_back(t);
        for (auto& s : Input::swipes())
            swipes.push_back(s);
        if (Input::drag().phase != DragPhase::None)
            drags.push_back(Input::drag().phase);
    }
};

} // namespace

TEST(GestureRecognition, TapSwipeAndDragAreToldApartByTimeAndDistance) {
    struct Case {
        const char* what;
        std::vector<std::vector<InputEvent>> frames;
        int taps, swipes;
        std::vector<DragPhase> drags;
    };
    using E = InputEvent;
    // Times follow from the frame count: the long hold is released six frames after the press, so
    // after 0.6 s. The wobble of (4, 3) is 5 pixels and starts no drag. The quick move covers 200
    // pixels in 0.2 s, the slow one 100 pixels in 0.6 s. The slow drag reports Moved in its frames
    // without an event too, which gives four Moved phases.
    const Case cases[] = {
        {"press and release in one frame", {{E::Down({100, 100}), E::Up({100, 100})}}, 1, 0, {}},
        {"a short hold with a small wobble",
         {{E::Down({100, 100})}, {E::Move({104, 103})}, {E::Up({104, 103})}},
         1,
         0,
         {}},
        {"held too long is no tap",
         {{E::Down({100, 100})}, {}, {}, {}, {}, {}, {E::Up({100, 100})}},
         0,
         0,
         {}},
        {"a quick long move is a swipe",
         {{E::Down({100, 100})}, {E::Move({200, 100})}, {E::Up({300, 100})}},
         0,
         1,
         {DragPhase::Began, DragPhase::Ended}},
        {"a slow long move is only a drag",
         {{E::Down({100, 100})},
          {E::Move({130, 100})},
          {},
          {},
          {E::Move({160, 100})},
          {},
          {E::Up({200, 100})}},
         0,
         0,
         {DragPhase::Began, DragPhase::Moved, DragPhase::Moved, DragPhase::Moved, DragPhase::Moved,
          DragPhase::Ended}},
        {"a cancelled touch is nothing", {{E::Down({100, 100})}, {E::Cancel()}}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script s;
        for (auto& frame : c.frames)
            s.Frame([&] {
                for (auto& e : frame)
                    Input::Queue(e);
            });
        s.Frame();
        EXPECT_EQ(static_cast<int>(s.taps.size()), c.taps);
        EXPECT_EQ(static_cast<int>(s.swipes.size()), c.swipes);
        EXPECT_EQ(s.drags, c.drags);
    }
}

TEST(GestureRecognition, SwipeReportsDirectionAndSpeedAndTheThresholdsCanChange) {
    Script s;
    s.Frame([] { Input::Press({500, 500}); });
    s.Frame([] { Input::Release({500, 800}); });
    ASSERT_EQ(s.swipes.size(), 1u);
    EXPECT_NEAR(s.swipes[0].direction.y, 1, 1e-5f);
    EXPECT_NEAR(s.swipes[0].speed, 3000, 1); // 300 pixels in 0.1 s

    // With the edit-room threshold a 0.2-second press is no longer a tap.
    Input::SetTapThreshold(0.1f);
    // Press, idle frame and release put 0.2 s between down and up, over the limit of 0.1 s set
    // here and under the 0.5 s set below.
    s.Frame([] { Input::Press({100, 100}); });
    s.Frame();
    s.Frame([] { Input::Release({100, 100}); });
    EXPECT_TRUE(s.taps.empty());
    Input::SetTapThreshold(0.5f);
    s.Frame([] { Input::Press({100, 100}); });
    s.Frame();
    s.Frame([] { Input::Release({100, 100}); });
    EXPECT_EQ(s.taps.size(), 1u);
}

TEST(GestureRecognition, TwoFingersPinchAndTheWheelZooms) {
    Script s;
    s.Frame([] {
        Input::Press({400, 1000}, 1);
        Input::Press({600, 1000}, 2);
    });
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_FLOAT_EQ(Input::pinch().scale, 1);
    s.Frame([] {
        Input::MoveTo({350, 1000}, 1);
        Input::MoveTo({650, 1000}, 2);
    });
    EXPECT_TRUE(Input::pinch().active);
    // The distance between the fingers grows from 200 to 300 pixels, so the scale is 300 / 200.
    // Both move outward by 50, which leaves the centre in place.
    EXPECT_NEAR(Input::pinch().scale, 1.5f, 1e-5f);
    EXPECT_EQ(Input::pinch().center, Vector2(500, 1000));
    auto held = Input::GetFingers({});
    EXPECT_NEAR(Fingers::PinchScale(held), 1.5f, 1e-5f);
    s.Frame([] { Input::Release({350, 1000}, 1); });
    EXPECT_EQ(Input::touchCount(), 2); // the lifted finger still counts in its last frame
    s.Frame([] { Input::Release({650, 1000}, 2); });
    // A finger is dropped one frame after its release, hence the extra step.
    s.Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    s.Frame([] { Input::Wheel(2); });
    EXPECT_TRUE(Input::pinch().active);
    // Each wheel step multiplies the scale by 1.1, and 1.1 * 1.1 = 1.21.
    EXPECT_NEAR(Input::pinch().scale, 1.21f, 1e-5f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
    s.Frame();
    EXPECT_FALSE(Input::pinch().active);
}

TEST(PointerState, ButtonTouchAndKeyStatesLastOneFrame) {
    Script s;
    s.Frame([] { Input::Press({10, 20}); });
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    s.Frame([] { Input::MoveTo({15, 20}); });
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
    s.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // In the release frame the button already counts as up while the touch is still listed, as
    // Ended.
    s.Frame([] { Input::Release({15, 20}); });
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(15, 20));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    s.Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    s.Frame([] { Input::KeyPress(KeyCode::Escape); });
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    s.Frame([] { Input::KeyPress(KeyCode::Escape); }); // key repeat is not a new press
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    s.Frame([] { Input::KeyRelease(KeyCode::Escape); });
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

    // Events queued from another thread land in the next frame.
    std::thread t([] { Input::Tap({1, 1}); });
    // Joining before the step makes sure the tap is queued when the frame begins. Press and
    // release then fall into that one frame.
    t.join();
    s.Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST(FingerFilters, TouchesThatStartOnTheInterfaceAreLeftOutOfSceneControls) {
    Script s;
    Canvas* canvas = s.scene.MakeCanvas();
    UiScene::MakeImage("Bar", canvas->transform(), {1080, 200}, {0, 860}); // across the top
    std::vector<int> downs;
    Input::system()->onFingerDown().Subscribe([&](const Finger& f) { downs.push_back(f.index); });
    s.Frame([] {
        Input::Press({500, 1900}, 1); // on the bar
        Input::Press({500, 500}, 2);  // on the scene
    });
    // The default filter drops finger 1. In the explicit filters the first flag leaves out fingers
    // that started on the interface, the second those over it now, and the number is the finger
    // count demanded, with 0 for no demand.
    auto scene = Input::GetFingers({});
    ASSERT_EQ(scene.size(), 1u);
    EXPECT_EQ(scene[0].index, 2);
    EXPECT_EQ(Input::GetFingers({false, false, 0}).size(), 2u);
    EXPECT_TRUE(Input::GetFingers({false, false, 1}).empty()); // needs exactly one
    // The event is not filtered: it reports the finger on the bar too.
    EXPECT_EQ(downs, (std::vector<int>{1, 2}));

    // A finger that slides onto the bar is over it now but did not start there.
    s.Frame([] { Input::MoveTo({500, 1900}, 2); });
    EXPECT_EQ(Input::GetFingers({true, false, 0}).size(), 1u);
    EXPECT_TRUE(Input::GetFingers({true, true, 0}).empty());
    // Negative damping means no smoothing, so the factor is the full 1. Otherwise it is 1 -
    // exp(-damping * time), here about 0.632.
    EXPECT_NEAR(Fingers::DampenFactor(-1, 0.1f), 1, 1e-6f);
    EXPECT_NEAR(Fingers::DampenFactor(10, 0.1f), 1 - std::exp(-1.0f), 1e-6f);
}
