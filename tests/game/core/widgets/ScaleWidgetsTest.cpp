/*
 * Drives the scale and rotation widgets through simulated frames and reads the transform at chosen
 * moments. Time passes just when the driver runs, so each check sees an exact point of an
 * animation: during a delay, partway through, or after the end. Several tests also hide the object
 * midway, to pin down the state in which a widget leaves its transform.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/core/widgets/UI_ControlScaleOnClick.h"
#include "game/core/widgets/UI_ControlScaleOnEnable.h"
#include "game/core/widgets/UI_LoopRotate.h"
#include "game/core/widgets/UI_ScaleChanger.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Turns seconds into whole frames. The added 0.5 rounds to the nearest frame, so 0.15 s gives 9
// frames even if the division lands just under 9 and would be cut to 8.
void Wait(engine::Driver& driver, double seconds) {
    driver.Run(static_cast<int>(seconds / kFrame + 0.5), kFrame);
}

// Rows of a list appear one after another, 0.1 s apart, each growing for 0.3 s.
TEST(ScaleWidgetsTest, ListRowsGrowInRowAfterRow) {
    engine::Driver driver;
    auto* list = engine::GameObject::Create("List");
    std::vector<engine::Transform*> rows;
    for (int i = 0; i < 4; ++i) {
        auto* row = engine::GameObject::Create("Row", list->transform());
        auto* grow = row->AddComponent<UI_ControlScaleOnEnable>();
        // With the child index followed, each row waits 0.2 + 0.1 * index seconds: row 0 starts at
        // 0.2 s and row 3 at 0.5 s.
        grow->waitTimeBeforeShow = 0.2f;
        grow->isFollowChildIndex = true;
        rows.push_back(row->transform());
    }
    // Hiding the list leaves the rows flat in y alone, the state from which they grow when shown.
    list->SetActive(false);
    for (auto* r : rows)
        EXPECT_EQ(r->localScale(), engine::Vector3(1, 0, 1));

    list->SetActive(true);
    Wait(driver, 0.15);
    EXPECT_FLOAT_EQ(rows[0]->localScale().y, 0.0f); // still waiting
    Wait(driver, 0.15);                             // 0.3 s
    EXPECT_GT(rows[0]->localScale().y, 0.0f);
    EXPECT_FLOAT_EQ(rows[3]->localScale().y, 0.0f);
    Wait(driver, 0.25); // 0.55 s: row 0 has grown, row 3 started at 0.5 s
    EXPECT_FLOAT_EQ(rows[0]->localScale().y, 1.0f);
    EXPECT_GT(rows[3]->localScale().y, 0.0f);
    EXPECT_LT(rows[3]->localScale().y, 1.0f);
    // Now 0.85 s in, past the end of the last row at 0.5 + 0.3 = 0.8 s.
    Wait(driver, 0.3);
    for (auto* r : rows)
        EXPECT_EQ(r->localScale(), engine::Vector3(1, 1, 1));

    // Hidden halfway, a row is flat again and its growth stops for good.
    list->SetActive(false);
    list->SetActive(true);
    // At 0.35 s row 3 is still in its wait, which ends at 0.5 s, so hiding it must also cancel a
    // growth that has yet to begin. Row 2, due at 0.4 s, carries on undisturbed.
    Wait(driver, 0.35);
    rows[3]->gameObject()->SetActive(false);
    Wait(driver, 1.0);
    EXPECT_EQ(rows[3]->localScale(), engine::Vector3(1, 0, 1));
    EXPECT_EQ(rows[2]->localScale(), engine::Vector3(1, 1, 1));
}

// Press feedback through real pointer events on an interface element.
TEST(ScaleWidgetsTest, PressShrinksAndReleaseRestores) {
    struct Case {
        bool firstScaleIsOne;
        float rest;
    };
    // The button is scaled to 2 in both cases: the first keeps that as its rest scale, the second
    // rests at 1 instead.
    for (Case c : {Case{false, 2.0f}, Case{true, 1.0f}}) {
        SCOPED_TRACE(c.firstScaleIsOne);
        engine::Driver driver;
        driver.service<engine::ApplicationService>().SetScreenSize(1080, 1920);
        auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvasGo->AddComponent<engine::Canvas>()->FitToScreen();
        auto* go =
            engine::GameObject::CreateWith<engine::RectTransform>("Button", canvasGo->transform());
        auto* rect = static_cast<engine::RectTransform*>(go->transform());
        rect->SetSizeDelta({100, 100});
        go->AddComponent<engine::Image>();
        // Set before the press widget is added, so the widget finds the scale of 2 when it takes
        // its rest scale.
        go->transform()->SetLocalScale({2, 2, 2});
        auto* press = go->AddComponent<UI_ControlScaleOnClick>();
        press->firstScaleIsOne = c.firstScaleIsOne;
        driver.Step(kFrame);
        EXPECT_EQ(press->firstScale(), engine::Vector3(c.rest, c.rest, c.rest));

        const engine::Vector2 centre = engine::ui::CenterOf(rect);
        engine::Input::Press(centre);
        Wait(driver, 0.2);
        // The press is relative to the rest scale: 2 * 0.95 = 1.9 in the first case, 0.95 in the
        // second.
        EXPECT_NEAR(go->transform()->localScale().x, c.rest * 0.95f, 1e-5);
        engine::Input::Release(centre);
        Wait(driver, 0.2);
        EXPECT_NEAR(go->transform()->localScale().x, c.rest, 1e-5);

        // Turned off while pressed: back to rest, and presses no longer shrink it.
        engine::Input::Press(centre);
        Wait(driver, 0.2);
        press->ControlActivePunchScale(false);
        Wait(driver, 0.2);
        EXPECT_NEAR(go->transform()->localScale().x, c.rest, 1e-5);
        engine::Input::Release(centre);
        engine::Input::Press(centre);
        Wait(driver, 0.2);
        EXPECT_NEAR(go->transform()->localScale().x, c.rest, 1e-5);
        engine::Input::Release(centre);
        // A frame passes after the release and before the feedback is turned on again, so the next
        // press starts from a released pointer.
        driver.Step(kFrame);
        press->ControlActivePunchScale(true);
        engine::Input::Press(centre);
        Wait(driver, 0.2);
        EXPECT_NEAR(go->transform()->localScale().x, c.rest * 0.95f, 1e-5);
    }
}

TEST(ScaleWidgetsTest, ScaleChangerPopsAndRestsInactiveWhenHidden) {
    engine::Driver driver;
    auto* go = engine::GameObject::Create("Badge");
    auto* changer = go->AddComponent<UI_ScaleChanger>();
    changer->activeScale = 1.2f;
    changer->inactiveScale = 0.8f;
    changer->ChangeScale(true);
    Wait(driver, 0.05);
    // Caught partway: after 0.05 s the scale has left 1.0 on its way to 1.2, which it reaches by
    // 0.15 s.
    EXPECT_GT(go->transform()->localScale().x, 1.0f);
    Wait(driver, 0.1);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.2f);
    changer->ChangeScale(false);
    Wait(driver, 0.15);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.8f);
    changer->ChangeScale(true);
    // Hiding cuts the growth short and leaves the object at inactiveScale, 0.8, not at the size it
    // had reached.
    go->SetActive(false); // mid-growth
    Wait(driver, 0.2);
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3(0.8f, 0.8f, 0.8f));
}

TEST(ScaleWidgetsTest, LoopRotateTurnsClockwiseWhileShown) {
    engine::Driver driver;
    auto* go = engine::GameObject::Create("Glow");
    go->AddComponent<UI_LoopRotate>()->rotateAmount = 10.0f;
    Wait(driver, 1.0);
    // Clockwise lowers z: one second at 10 degrees per second goes from 0 to -10, which reads as
    // 350.
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 350.0f, 0.05f);
    go->SetActive(false);
    Wait(driver, 1.0);
    go->SetActive(true);
    // No frame runs after the showing, so this reads the angle as the hidden second left it: still
    // 350, not 340.
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 350.0f, 0.05f);
}

} // namespace
