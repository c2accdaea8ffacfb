/*
 * Slides an object between two markers, y = 100 when shown and y = -400 when hidden, and checks
 * its position together with its active flag. Slide builds the small scene, and the tests then
 * call Move and step the driver by hand, so that they can look at the object in the middle of a
 * slide.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/core/widgets/UI_MoveUI.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Slide {
    engine::Driver driver;
    UI_MoveUI* move = nullptr;

    explicit Slide(bool startsShown) {
        engine::GameObject* root = engine::Instantiate([&] {
            auto* parent = engine::GameObject::CreateWith<engine::RectTransform>("Parent");
            auto* shown = engine::GameObject::Create("Shown", parent->transform());
            shown->transform()->SetLocalPosition({0, 100, 0});
            auto* hidden = engine::GameObject::Create("Hidden", parent->transform());
            hidden->transform()->SetLocalPosition({0, -400, 0});
            auto* go = engine::GameObject::Create("Slider", parent->transform());
            move = go->AddComponent<UI_MoveUI>();
            move->afterPos = shown->transform();
            move->beforePos = hidden->transform();
            // Both flags follow startsShown: with false the object starts inactive and at y =
            // -400.
            move->isInactiveInStart = !startsShown;
            move->isBeforePosInStart = !startsShown;
            return parent;
        });
        (void)root;
    }
    engine::GameObject* go() { return move->gameObject(); }
    float y() { return move->transform()->localPosition().y; }
};

TEST(MoveUI, StartsWhereTheSceneSays) {
    Slide hidden(false);
    EXPECT_FALSE(hidden.go()->activeSelf());
    EXPECT_FLOAT_EQ(hidden.y(), -400);
    Slide shown(true);
    EXPECT_TRUE(shown.go()->activeSelf());
    EXPECT_FLOAT_EQ(shown.y(), 100);
}

TEST(MoveUI, ActiveThroughTheWholeSlideInAndInactiveOnceSlidOut) {
    Slide s(false);
    s.move->Move(true);
    for (double t = 0; t < 0.5; t += kFrame) {
        // Tested before each step, so an object activated one frame late already fails at t = 0.
        ASSERT_TRUE(s.go()->activeSelf()) << t;
        s.driver.Step(kFrame);
    }
    s.driver.Step(kFrame);
    EXPECT_TRUE(s.go()->activeSelf());
    EXPECT_NEAR(s.y(), 100, 1e-3);

    s.move->Move(false);
    s.driver.Step(0.15);
    EXPECT_TRUE(s.go()->activeSelf()) << "still on its way out";
    // 12 frames add 0.2 s to the 0.15 s above, so the slide out must end within 0.35 s.
    s.driver.Run(12, kFrame);
    EXPECT_FALSE(s.go()->activeSelf());
    EXPECT_NEAR(s.y(), -400, 1e-3);

    // A slide in that interrupts a slide out keeps the object shown.
    s.move->Move(true);
    s.driver.Step(0.1);
    s.move->Move(false);
    s.driver.Step(0.05);
    s.move->Move(true);
    // 40 frames are about 0.67 s, long enough for a deactivation left over from the interrupted
    // slide out to show up.
    s.driver.Run(40, kFrame);
    EXPECT_TRUE(s.go()->activeSelf());
    EXPECT_NEAR(s.y(), 100, 1e-3);
}

} // namespace
