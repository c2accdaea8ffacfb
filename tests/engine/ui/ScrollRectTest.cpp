#include "engine/ui/UiTestScene.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiActions.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

// A vertical list: a 400x600 viewport at the screen centre and a 400x1800 content hanging from
// its top edge (anchored position 0 = top of the list shown).
struct ListScene {
    UiScene scene;
    Canvas* canvas = scene.MakeCanvas();
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* row = nullptr;
    int rowClicks = 0;

    explicit ListScene(ScrollRect::MovementType type) {
        Image* view = UiScene::MakeImage("View", canvas->transform(), {400, 600});
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        content = UiScene::MakeRect("Content", view->transform(), {0, 1800}, {}, {0, 1}, {1, 1},
                                    {0.5f, 1});
        scroll->content = content;
        scroll->horizontal = false;
        scroll->movementType = type;
        row = UiScene::MakeButton("Row", content, {400, 100});
        auto* rt = UiScene::Rect(row->gameObject());
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetAnchoredPosition({0, -250});
        row->onClick.AddListener([this] { ++rowClicks; });
    }
    float y() const { return content->anchoredPosition().y; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.driver.Step(1.0 / 60);
    }
    // Drag by dy over `frames` frames (one move per frame), then release.
    void Drag(float dy, int frames) {
        auto* es = EventSystem::current();
        Vector2 p = Screen({0, 0});
        es->PointerDown(0, p);
        for (int i = 1; i <= frames; ++i) {
            es->PointerMove(0, p + Vector2{0, dy * i / frames});
            Frames(1);
        }
        es->PointerUp(0, p + Vector2{0, dy});
    }
};

} // namespace

TEST(ScrollRectMovement, ClampedContentNeverLeavesItsRange) {
    ListScene s(ScrollRect::MovementType::Clamped);
    s.Drag(-300, 5); // pulling down at the top
    EXPECT_FLOAT_EQ(s.y(), 0);
    s.Drag(5000, 10); // far past the bottom
    s.Frames(120);
    EXPECT_NEAR(s.y(), 1200, 1e-3f);
    EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 0, 1e-4f);
}

TEST(ScrollRectMovement, ElasticOvershootSpringsBack) {
    ListScene s(ScrollRect::MovementType::Elastic);
    s.Drag(-300, 5);
    float stretched = s.y();
    EXPECT_LT(stretched, 0);
    EXPECT_GT(stretched, -300); // rubber band: less than the finger moved
    s.Frames(2);
    EXPECT_GT(s.y(), stretched);
    s.Frames(120);
    EXPECT_NEAR(s.y(), 0, 0.5f);
}

TEST(ScrollRectMovement, AFlingGlidesOnAndSlowsDownInGameFrames) {
    ListScene s(ScrollRect::MovementType::Clamped);
    s.Drag(300, 5); // 60 units per frame
    float released = s.y();
    float v0 = s.scroll->velocity().y;
    EXPECT_GT(v0, 1000); // close to 60 * 60 units per second
    s.Frames(1);
    float v1 = s.scroll->velocity().y;
    EXPECT_NEAR(v1, v0 * std::pow(0.135f, 1.0f / 60), 1.0f);
    s.Frames(30);
    float half = s.y();
    EXPECT_GT(half, released + 50);
    EXPECT_LT(s.scroll->velocity().y, v1 * 0.5f);
    s.Frames(600);
    EXPECT_EQ(s.scroll->velocity().y, 0);
    float rest = s.y();
    s.Frames(10);
    EXPECT_EQ(s.y(), rest);

    // Without inertia the list stops where the finger left it.
    ListScene still(ScrollRect::MovementType::Clamped);
    still.scroll->inertia = false;
    still.Drag(300, 5);
    float at = still.y();
    still.Frames(30);
    EXPECT_EQ(still.y(), at);
}

TEST(ScrollRectMovement, NormalizedPositionRoundTripsAndReportsChanges) {
    ListScene s(ScrollRect::MovementType::Clamped);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 1, 1e-4f); // top
    int changes = 0;
    s.scroll->onValueChanged.AddListener([&](Vector2) { ++changes; });
    s.scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(s.y(), 900, 1e-2f);
    EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);
    s.Frames(1);
    EXPECT_EQ(changes, 1);
    s.Frames(3);
    EXPECT_EQ(changes, 1);
}

TEST(ScrollRectMovement, DraggingStartedOnARowScrollsInsteadOfClicking) {
    ListScene s(ScrollRect::MovementType::Clamped);
    Vector2 rowCentre = ui::CenterOf(UiScene::Rect(s.row->gameObject()));
    ui::DragAcross(rowCentre, rowCentre + Vector2{0, 120}, 6);
    EXPECT_EQ(s.rowClicks, 0);
    // The list follows the finger from where the drag began (past the 10-pixel threshold).
    EXPECT_NEAR(s.y(), 100, 1e-2f);
    EXPECT_FALSE(s.row->IsPressed());
    // A short wobble under the drag threshold is still a tap.
    auto* es = EventSystem::current();
    Vector2 now = ui::CenterOf(UiScene::Rect(s.row->gameObject()));
    es->PointerDown(0, now);
    es->PointerMove(0, now + Vector2{0, 4});
    es->PointerUp(0, now + Vector2{0, 4});
    EXPECT_EQ(s.rowClicks, 1);
}

TEST(ScrollRectMovement, WheelScrollsTheListUnderThePointer) {
    ListScene s(ScrollRect::MovementType::Clamped);
    EventSystem::current()->Scroll(Screen({0, 0}), {0, -2}); // wheel toward the user
    EXPECT_NEAR(s.y(), 80, 1e-3f);
    EventSystem::current()->Scroll(Screen({0, 0}), {0, 10});
    EXPECT_NEAR(s.y(), 0, 1e-3f);
}
