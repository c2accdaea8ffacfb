/*
 * Drives a button by screen point, by name and through queued input, and checks when a press
 * counts as a click. ButtonScene supplies one canvas with one button and counts its clicks. Direct
 * calls to the EventSystem take effect at once, while events queued through Input wait for the
 * driver's next Step. Interactable flags, groups and covering images decide whether a tap gets
 * through.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiActions.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

// The member order matters: the canvas is made from the scene and the button from the canvas. The
// listener captures this, so a ButtonScene must stay where it was built.
struct ButtonScene {
    UiScene scene;
    Canvas* canvas = scene.MakeCanvas();
    Button* play = UiScene::MakeButton("Play", canvas->transform(), {300, 100}, {0, -400});
    int clicks = 0;
    ButtonScene() {
        play->onClick.AddListener([this] { ++clicks; });
    }
    Vector2 center() const { return Screen({0, -400}); }
};

// Records what it saw of the interface in its own Update.
class Watcher : public Component {
public:
    // Must be set before the first Step, since Update reads through it without a null check.
    int* clicks = nullptr;
    int seenClicks = -1;
    bool seenOverUi = false;
    bool seenRelease = false;

protected:
    void Update() override {
        seenClicks = *clicks;
        seenOverUi = EventSystem::current()->IsPointerOverUI(Input::mousePosition());
        seenRelease = Input::GetMouseButtonUp(0);
    }
};

} // namespace

TEST(ButtonClick, ByPointByNameAndThroughTheInputQueue) {
    ButtonScene s;
    EXPECT_TRUE(EventSystem::current()->Click(s.center()));
    EXPECT_EQ(s.clicks, 1);
    EXPECT_TRUE(ui::TapButton("Play"));
    EXPECT_TRUE(ui::TapButton("Canvas/Play"));
    EXPECT_EQ(s.clicks, 3);
    EXPECT_FALSE(ui::TapButton("Missing"));

    // Queued events reach the button in the input phase, before any Update runs.
    auto* watcher = GameObject::Create("Watcher")->AddComponent<Watcher>();
    watcher->clicks = &s.clicks;
    Input::Tap(s.center());
    s.scene.driver.Step(1.0 / 60);
    EXPECT_EQ(s.clicks, 4);
    EXPECT_EQ(watcher->seenClicks, 4);
    EXPECT_TRUE(watcher->seenOverUi);
    EXPECT_TRUE(watcher->seenRelease);
}

// Three gestures, but only the last one clicks. The button is 300 wide and centred on x = 0, so x
// = 200 lies outside it and the final release at x = 5 is inside again.
TEST(ButtonClick, OnlyAPressAndReleaseOnTheSameButtonClicks) {
    ButtonScene s;
    auto* es = EventSystem::current();
    // Released outside.
    es->PointerDown(0, s.center());
    es->PointerUp(0, Screen({0, 300}));
    // Pressed outside, released on it.
    es->PointerDown(0, Screen({0, 300}));
    es->PointerUp(0, s.center());
    // Slid off and back on: still the same press.
    es->PointerDown(0, s.center());
    es->PointerMove(0, Screen({200, -400}));
    es->PointerUp(0, s.center() + Vector2{5, 0});
    EXPECT_EQ(s.clicks, 1);
}

// The pressed state needs the pointer over the button as well as held down: moving off clears it
// before the release.
TEST(ButtonClick, PressedStateTintsTheTargetWhileHeldOverIt) {
    ButtonScene s;
    auto* es = EventSystem::current();
    Image* img = s.play->GetComponent<Image>();
    es->PointerDown(0, s.center());
    EXPECT_TRUE(s.play->IsPressed());
    EXPECT_EQ(img->tint, s.play->colors.pressedColor);
    es->PointerMove(0, Screen({0, 500}));
    EXPECT_FALSE(s.play->IsPressed());
    es->PointerUp(0, Screen({0, 500}));
    EXPECT_NE(img->tint, s.play->colors.pressedColor);
}

TEST(ButtonClick, InteractableFlagsAndCoveringBlockTheClick) {
    ButtonScene s;
    s.play->SetInteractable(false);
    EXPECT_FALSE(ui::TapButton("Play"));
    EXPECT_EQ(s.play->GetComponent<Image>()->tint, s.play->colors.disabledColor);
    s.play->SetInteractable(true);

    // A non-interactable group above eats the tap without clicking.
    auto* group = s.canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(s.play->IsInteractable());
    EXPECT_FALSE(ui::TapButton("Play"));
    group->interactable = true;

    // A panel over the button takes the tap; the button is not reachable by name either.
    Image* cover = UiScene::MakeImage("Cover", s.canvas->transform(), {1080, 1920});
    EXPECT_FALSE(ui::TapButton("Play"));
    EXPECT_FALSE(EventSystem::current()->Click(s.center()));
    cover->gameObject()->SetActive(false);
    EXPECT_TRUE(ui::TapButton("Play"));
    EXPECT_EQ(s.clicks, 1);
}

// The first tap runs both listeners and the second only the scene's own, giving other = 1 and
// clicks = 2. Removing an id twice is harmless and returns false.
TEST(ButtonClick, ListenersCanBeRemovedOneByOneOrAll) {
    ButtonScene s;
    int other = 0;
    SubscriptionId id = s.play->onClick.AddListener([&] { ++other; });
    ui::TapButton("Play");
    EXPECT_TRUE(s.play->onClick.RemoveListener(id));
    EXPECT_FALSE(s.play->onClick.RemoveListener(id));
    ui::TapButton("Play");
    EXPECT_EQ(other, 1);
    EXPECT_EQ(s.clicks, 2);
    s.play->onClick.RemoveAllListeners();
    EXPECT_EQ(s.play->onClick.listenerCount(), 0u);
    ui::TapButton("Play");
    EXPECT_EQ(s.clicks, 2);
}

TEST(ButtonClick, AListenerThatDestroysItsButtonEndsTheClickSafely) {
    ButtonScene s;
    // Added after the counting listener, which has therefore run by the time the button goes. From
    // here on s.play dangles, so the last check looks the button up by name.
    s.play->onClick.AddListener([&s] { DestroyImmediate(s.play->gameObject()); });
    EXPECT_TRUE(EventSystem::current()->Click(s.center()));
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FALSE(ui::TapButton("Play"));
}
