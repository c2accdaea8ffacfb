/*
 * Drives five panel widgets with a hand-stepped engine and checks what they leave on their
 * objects: active flags, sprites, texts, alpha, sizes and positions. Some tests hide and show an
 * object, because several widgets reset or stop themselves when that happens. The others let time
 * pass through Wait and look at a fade, a resize or a sweep both midway and at its end.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ObjectPool.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/widgets/O_DisableSelfOnDisable.h"
#include "game/core/widgets/UI_ControlActiveTapButton.h"
#include "game/core/widgets/UI_GlowEffect.h"
#include "game/core/widgets/UI_ImageChanger.h"
#include "game/core/widgets/UI_TextChanger.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Adding 0.5 rounds to the nearest frame: 0.1 s is 6 frames, where plain truncation could give 5
// if the quotient fell just below 6.
void Wait(engine::Driver& driver, double seconds) {
    driver.Run(static_cast<int>(seconds / kFrame + 0.5), kFrame);
}

TEST(PanelWidgetsTest, DisableSelfKeepsTheObjectHiddenAfterItsParentReturns) {
    engine::Driver driver;
    auto* parent = engine::GameObject::Create("Panel");
    auto* child = engine::GameObject::Create("Hint", parent->transform());
    child->AddComponent<O_DisableSelfOnDisable>();
    parent->SetActive(false);
    parent->SetActive(true);
    // The child's own flag is checked, since it is what keeps the child hidden although the parent
    // is active again.
    EXPECT_FALSE(child->activeSelf());
    child->SetActive(true); // something shows it again
    EXPECT_TRUE(child->activeInHierarchy());
    child->SetActive(false);
    EXPECT_FALSE(child->activeSelf());
}

TEST(PanelWidgetsTest, ChangersShowTheInactiveStateWhenHidden) {
    engine::Driver driver;
    auto* go = engine::GameObject::Create("Toggle");
    auto* image = go->AddComponent<engine::Image>();
    auto* text = go->AddComponent<engine::Text>();
    auto* imageChanger = go->AddComponent<UI_ImageChanger>();
    imageChanger->targetImage = image;
    imageChanger->activeSprite = "Toggle_On";
    imageChanger->inactiveSprite = "Toggle_Off";
    auto* textChanger = go->AddComponent<UI_TextChanger>();
    textChanger->targetText = text;
    textChanger->activeString = "ON";
    textChanger->inactiveString = "OFF";

    imageChanger->ChangeImage(true);
    textChanger->ChangeText(true);
    EXPECT_EQ(image->sprite, "Toggle_On");
    EXPECT_EQ(text->text, "ON");
    // Nobody calls the changers with false here; hiding the object alone must bring back the
    // inactive sprite and text.
    go->SetActive(false);
    EXPECT_EQ(image->sprite, "Toggle_Off");
    EXPECT_EQ(text->text, "OFF");
    go->SetActive(true);
    // Hiding has already left "Toggle_Off", so the sprite is first switched on; otherwise the
    // check below would pass even if ChangeImage(false) did nothing.
    imageChanger->ChangeImage(true);
    imageChanger->ChangeImage(false);
    EXPECT_EQ(image->sprite, "Toggle_Off");
}

TEST(PanelWidgetsTest, TabLookFadesTheHeaderAndResizesTheRect) {
    engine::Driver driver;
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Tab");
    auto* rect = static_cast<engine::RectTransform*>(go->transform());
    rect->SetSizeDelta({200, 80});
    auto* header =
        engine::GameObject::Create("Header", go->transform())->AddComponent<engine::Text>();
    // Starts transparent, so that the fade in has the full way from 0 to 1 to go.
    header->color.a = 0.0f;
    auto* look = go->AddComponent<UI_ControlActiveTapButton>();
    look->headerText = header;
    look->buttomRect = rect;
    look->activeHeight = 120;
    look->inactiveHeight = 80;

    look->ControlActive(true);
    // The same 6 frames complete the resize but only half the fade, so the alpha must lie strictly
    // between 0 and 1.
    Wait(driver, 0.1);
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, 120.0f); // 0.1 s
    EXPECT_GT(header->color.a, 0.0f);
    EXPECT_LT(header->color.a, 1.0f); // 0.2 s
    Wait(driver, 0.1);
    EXPECT_FLOAT_EQ(header->color.a, 1.0f);
    // Only the height is animated; the width of 200 must survive.
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, 200.0f);

    look->ControlActive(false);
    // The header fades out faster than it fades in: 0.1 s is enough here.
    Wait(driver, 0.1);
    EXPECT_FLOAT_EQ(header->color.a, 0.0f);
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, 80.0f);

    // A look without header or rect is fine.
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<UI_ControlActiveTapButton>();
    bare->ControlActive(true);
}

// A glow pass runs from the left marker to the right one, then returns to the pool; a new
// pass starts every trigger term.
TEST(PanelWidgetsTest, GlowPassesSweepAcrossAndReturnToThePool) {
    engine::Driver driver;
    auto* panel = engine::GameObject::Create("Panel");
    // The panel stays hidden while the markers, the pool and the speeds are filled in, so the glow
    // starts with all of them set.
    panel->SetActive(false);
    auto* left = engine::GameObject::Create("Left", panel->transform());
    left->transform()->SetLocalPosition({-1, 0.5f, 0});
    auto* right = engine::GameObject::Create("Right", panel->transform());
    right->transform()->SetLocalPosition({1, 0.5f, 0});
    auto* pool =
        engine::GameObject::Create("Pool", panel->transform())->AddComponent<engine::ObjectPool>();
    pool->prefab = [] { return engine::GameObject::Create("GlowBar"); };
    auto* glow = panel->AddComponent<UI_GlowEffect>();
    glow->glowLeftPos = left->transform();
    glow->glowRightPos = right->transform();
    glow->glowTransPool = pool;
    glow->triggerTermTime = 1.5f;
    glow->moveSpeed = 2.0f; // crosses the 2 units in 1 s
    panel->SetActive(true);

    driver.Step(kFrame);
    driver.Step(kFrame);
    // Stops the test if no bar is out, because at(0) below needs one.
    ASSERT_EQ(pool->countActive(), 1);
    engine::GameObject* bar = pool->members().at(0);
    EXPECT_FLOAT_EQ(bar->transform()->localPosition().y, 0.5f);
    // Two frames at speed 2 move the bar at most 4/60, from -1 to about -0.93.
    EXPECT_LT(bar->transform()->localPosition().x, -0.9f);
    Wait(driver, 0.5);
    // About 32 frames have run by now, at most 1.07 units from -1, which the tolerance of 0.1
    // around the middle covers.
    EXPECT_NEAR(bar->transform()->localPosition().x, 0.0f, 0.1f);
    Wait(driver, 0.6);
    EXPECT_FALSE(bar->activeSelf()); // reached the right marker
    // The last step may carry the bar past the marker, so x is only required to be at least 1.
    EXPECT_GE(bar->transform()->localPosition().x, 1.0f);
    Wait(driver, 0.5); // the second pass reuses the bar
    // About 1.6 s have passed, more than the 1.5 s term. One member in total shows that the pool
    // handed out the same bar again.
    EXPECT_EQ(pool->countAll(), 1);
    EXPECT_TRUE(bar->activeSelf());

    // Hidden, the passes stop where they are.
    Wait(driver, 0.2);
    // The second pass is still on its way here, so a pass that went on while hidden would change x
    // during the next second.
    const float x = bar->transform()->localPosition().x;
    panel->SetActive(false);
    Wait(driver, 1.0);
    EXPECT_FLOAT_EQ(bar->transform()->localPosition().x, x);
}

} // namespace
