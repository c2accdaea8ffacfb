/*
 * Runs the progress, scale and colour tweens frame by frame on a driver with a fixed step, and
 * checks the values they write to one UI object. A run goes from play or playReverse through the
 * start callback and the steps to the end callback, and a reversed run restores the tween's
 * direction when it ends or is cut. Since the frame length is fixed, the tests can state in which
 * frame something has to happen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/marketing/morvane/MorvaneTween.h"

namespace {

using namespace Morvane;
constexpr double kFrame = 1.0 / 60;

class MorvaneTweenTest : public ::testing::Test {
public:
    engine::Driver driver;
    engine::GameObject* object = nullptr;
    engine::Image* image = nullptr;

    void SetUp() override {
        Debug::SetEchoToStderr(false);
        object = engine::GameObject::CreateWith<engine::RectTransform>("Frame");
        image = object->AddComponent<engine::Image>();
    }
    ProgressTween* Progress(float duration) {
        auto* tween = object->AddComponent<ProgressTween>();
        tween->duration = duration;
        return tween;
    }
};

TEST_F(MorvaneTweenTest, EachStepCountsTwoFramesSoASecondRunEndsInThe31stFrame) {
    auto* tween = Progress(1);
    int ends = 0;
    tween->onEnd = [&] { ++ends; };
    tween->play(); // the first step comes in the next frame's routine phase
    for (int frame = 1; frame <= 30; ++frame) {
        driver.Step(kFrame);
        // Each step adds 2/60 of the one-second run: frame 1 gives 0.033, frame 15 gives 0.5 and
        // frame 30 gives 1. The tween still counts as running at 1, because the end is only
        // noticed in the next frame.
        ASSERT_NEAR(image->fillAmount(), 2.0 * frame / 60, 1e-4) << frame;
        ASSERT_TRUE(tween->isRunning()) << frame;
    }
    driver.Step(kFrame);
    EXPECT_FALSE(tween->isRunning());
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
}

TEST_F(MorvaneTweenTest, PlayDuringARunAndReverseDuringAReverseDoNothing) {
    auto* tween = object->AddComponent<ScaleTween>();
    tween->from = {0, 0, 0};
    tween->to = {1, 1, 1};
    tween->duration = 0.4f;
    int starts = 0;
    tween->onStart = [&] { ++starts; };
    tween->play();
    // Three frames leave the run of 0.4 seconds, about twelve steps, well under way, so the second
    // play meets a running tween. A restart would raise the start count to 2.
    driver.Run(3, kFrame);
    tween->play();
    driver.Run(20, kFrame);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(object->transform()->localScale(), (engine::Vector3{1, 1, 1}));

    tween->playReverse();
    driver.Run(3, kFrame);
    tween->playReverse(); // ignored: a reversed run is under way
    driver.Run(20, kFrame);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(object->transform()->localScale(), (engine::Vector3{0, 0, 0}));
    EXPECT_FALSE(tween->reversed());
    EXPECT_EQ(tween->from, (engine::Vector3{0, 0, 0})) << "ready to play forward again";
}

TEST_F(MorvaneTweenTest, AReversedColourRunEndsAtTheForwardStartColour) {
    auto* tween = object->AddComponent<ColorTween>();
    tween->from = {0, 0, 0, 0};
    tween->to = {0, 0, 0, 0.7f};
    tween->duration = 0.2f;
    tween->play();
    driver.Run(10, kFrame);
    EXPECT_EQ(image->color, (engine::Color{0, 0, 0, 0.7f}));
    tween->playReverse();
    driver.Run(10, kFrame);
    EXPECT_EQ(image->color, (engine::Color{0, 0, 0, 0}));
    tween->play();
    driver.Run(10, kFrame);
    EXPECT_EQ(image->color, (engine::Color{0, 0, 0, 0.7f}));
}

TEST_F(MorvaneTweenTest, DelayIsRealTimeAndScaledTimeHasNone) {
    auto* real = Progress(0.1f);
    real->startDelay = 0.5f;
    int started = 0;
    real->onStart = [&] { ++started; };
    real->play();
    // The delay of 0.5 seconds is 30 frames long. Checking after 29 and after 31 leaves a frame of
    // slack on either side for rounding.
    driver.Run(29, kFrame);
    EXPECT_EQ(started, 0);
    driver.Run(2, kFrame);
    EXPECT_EQ(started, 1);

    auto* scaled = object->AddComponent<ColorTween>();
    scaled->ignoreTimeScale = false;
    scaled->startDelay = 5;
    int scaledStarts = 0;
    scaled->onStart = [&] { ++scaledStarts; };
    scaled->play();
    // No frame is stepped between play and this check, so the delay of 5 must have been skipped
    // altogether.
    EXPECT_EQ(scaledStarts, 1) << "starts at once, in the call";
}

TEST_F(MorvaneTweenTest, ARunCutByDeactivationPlaysAgainAndUndoesItsReverse) {
    auto* tween = object->AddComponent<ColorTween>();
    tween->from = {1, 1, 1, 0};
    tween->to = {1, 1, 1, 1};
    tween->duration = 1;
    tween->playReverse();
    driver.Run(5, kFrame);
    // Deactivating the object ends the run before its time, so the reversal has to be undone here
    // and not by the normal end.
    object->SetActive(false);
    EXPECT_FALSE(tween->isRunning());
    EXPECT_FALSE(tween->reversed());
    EXPECT_EQ(tween->from, (engine::Color{1, 1, 1, 0}));
    object->SetActive(true);
    int ends = 0;
    tween->onEnd = [&] { ++ends; };
    tween->play();
    // Forty frames are enough for a one-second run since each step counts two. The end callback
    // also shows that the cut run does not block a new one.
    driver.Run(40, kFrame);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(image->color, (engine::Color{1, 1, 1, 1}));
}

} // namespace
