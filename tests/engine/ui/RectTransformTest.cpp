/*
 * Checks that anchors, pivots, sizes, scale and rotation yield the expected screen rects, and that
 * a root canvas scales to the screen. Tests build a small tree with UiScene::MakeRect and compare
 * worldRect with computed numbers, mostly through ExpectRect. MakeRect takes size, position,
 * anchorMin, anchorMax and pivot in that order, and the size is added to the span between the
 * anchors, so a negative size insets a stretched rect. The canvas tests work from a reference of
 * 1080 by 1920 units.
 */
#include "engine/ui/UiTestScene.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

void ExpectRect(const engine::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

} // namespace

// A 400x200 parent whose lower-left corner is at screen (100, 300).
TEST(RectTransformLayout, AnchorsPivotAndSizeGiveTheScreenRect) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, size, pos;
        engine::Rect expected;
    };
    // A rect's size is the parent's size times the anchor span, plus the given size; its pivot
    // then sits at the anchor point plus the position. For the case stretched across the top, that
    // is 400 * 1 + 0 by 200 * 0 + 60 with the pivot (0.5, 1) at (300, 500), so the lower-left
    // corner is (300 - 200, 500 - 60) = (100, 440).
    const Case cases[] = {
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         {250, 375, 100, 50}},
        {"bottom-left corner, pivot at its corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {10, 20},
         {110, 320, 100, 50}},
        {"top-right corner, pivot at its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 50},
         {-10, -20},
         {390, 430, 100, 50}},
        {"stretched with insets",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -40},
         {0, 0},
         {110, 320, 380, 160}},
        {"stretched across, fixed height at the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 60},
         {0, 0},
         {100, 440, 400, 60}},
        {"pivot moves the rect around the anchored point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {100, 50},
         {0, 0},
         {300, 350, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiScene scene;
        Canvas* canvas = scene.MakeCanvas();
        RectTransform* parent = UiScene::MakeRect("Parent", canvas->transform(), {400, 200},
                                                  {100, 300}, {0, 0}, {0, 0}, {0, 0});
        RectTransform* child =
            UiScene::MakeRect("Child", parent, c.size, c.pos, c.anchorMin, c.anchorMax, c.pivot);
        ExpectRect(child->worldRect(), c.expected.x, c.expected.y, c.expected.width,
                   c.expected.height);
        EXPECT_NEAR(child->anchoredPosition().x, c.pos.x, 1e-3f);
        EXPECT_NEAR(child->anchoredPosition().y, c.pos.y, 1e-3f);
    }
}

TEST(RectTransformLayout, ChildrenFollowTheirAnchorsWhenTheParentResizes) {
    UiScene scene;
    Canvas* canvas = scene.MakeCanvas();
    RectTransform* parent = UiScene::MakeRect("Parent", canvas->transform(), {400, 200}, {100, 300},
                                              {0, 0}, {0, 0}, {0, 0});
    RectTransform* corner =
        UiScene::MakeRect("Corner", parent, {50, 50}, {-5, -5}, {1, 1}, {1, 1}, {1, 1});
    RectTransform* fill = UiScene::MakeRect("Fill", parent, {-20, -20}, {}, {0, 0}, {1, 1});
    RectTransform* inner = UiScene::MakeRect("Inner", fill, {10, 10}, {}, {1, 0}, {1, 0}, {1, 0});

    // The parent's pivot is its lower-left corner, so it grows to the right and up and now ends at
    // (700, 600). Corner therefore starts at 700 - 5 - 50 = 645 and 600 - 5 - 50 = 545.
    parent->SetSizeDelta({600, 300});

    ExpectRect(corner->worldRect(), 645, 545, 50, 50);
    ExpectRect(fill->worldRect(), 110, 310, 580, 280);
    // A grandchild anchored to the stretched child's lower-right corner follows it too.
    ExpectRect(inner->worldRect(), 680, 310, 10, 10);
    EXPECT_EQ(corner->anchoredPosition(), Vector2(-5, -5));
}

TEST(RectTransformLayout, ScaleAndRotationApplyToCornersAndHitTests) {
    UiScene scene;
    Canvas* canvas = scene.MakeCanvas();
    RectTransform* rt = UiScene::MakeRect("Box", canvas->transform(), {100, 40});
    rt->SetLocalScale({2, 2, 1});
    ExpectRect(rt->worldRect(), 440, 920, 200, 80);

    rt->SetLocalEulerAngles({0, 0, 90});
    // worldRect stays upright, so after a quarter turn width and height trade places around the
    // same centre, (540, 960).
    ExpectRect(rt->worldRect(), 500, 860, 80, 200);
    // This point is 90 above the centre, within half the length of 100; the next is 90 to the
    // right, beyond half the thickness of 40.
    EXPECT_TRUE(rt->ContainsScreenPoint({540, 1050})); // along the turned long side
    EXPECT_FALSE(rt->ContainsScreenPoint({630, 960})); // where the unturned box would be

    // A collapsed pop-up panel (scale y 0) has no inside.
    rt->SetLocalEulerAngles({0, 0, 0});
    rt->SetLocalScale({1, 0, 1});
    EXPECT_FALSE(rt->ContainsScreenPoint({540, 960}));
}

TEST(RectTransformLayout, OffsetsAndEdgeInsetsAgreeWithSizeAndPosition) {
    UiScene scene;
    Canvas* canvas = scene.MakeCanvas();
    RectTransform* parent = UiScene::MakeRect("Parent", canvas->transform(), {400, 200}, {100, 300},
                                              {0, 0}, {0, 0}, {0, 0});
    RectTransform* rt = UiScene::MakeRect("R", parent, {0, 0}, {}, {0, 0}, {1, 1});
    rt->SetOffsetMin({10, 20});
    // Each offset moves its own corner and leaves the other in place: 400 - 10 - 30 = 360 wide and
    // 200 - 20 - 40 = 140 tall.
    rt->SetOffsetMax({-30, -40});
    ExpectRect(rt->worldRect(), 110, 320, 360, 140);
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));

    // The top edge lands at 500 - 15 = 485, so the rect starts at 435; the horizontal axis keeps
    // its stretch.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 50);
    ExpectRect(rt->worldRect(), 110, 435, 360, 50);
}

TEST(CanvasScaling, RootCanvasFitsTheScreenFromTheReferenceResolution) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // The match value blends the ratios w / 1080 and h / 1920 as powers, not as an average. 1440
    // by 1920 gives 1.3333 and 1, and at 0.5 that is the square root of 1.3333, or 1.1547, where a
    // plain mean would give 1.1667.
    const Case cases[] = {
        {1080, 1920, 0, 1.0f},    {540, 960, 0, 0.5f},   {540, 960, 1, 0.5f},
        {1440, 1920, 0, 1.3333f}, {1440, 1920, 1, 1.0f}, {1440, 1920, 0.5f, 1.1547f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        UiScene scene(c.w, c.h);
        Canvas* canvas = scene.MakeCanvas();
        canvas->matchWidthOrHeight = c.match;
        // The canvas was made before its match value was set, so it has to be fitted again.
        canvas->FitToScreen();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3f);
        ExpectRect(canvas->rectTransform()->worldRect(), 0, 0, float(c.w), float(c.h));
        // A button pinned to the top-right corner lands in the screen's corner.
        RectTransform* pin =
            UiScene::MakeRect("Pin", canvas->transform(), {100, 100}, {}, {1, 1}, {1, 1}, {1, 1});
        engine::Rect r = pin->worldRect();
        EXPECT_NEAR(r.xMax(), c.w, 1e-2f);
        EXPECT_NEAR(r.yMax(), c.h, 1e-2f);
        EXPECT_NEAR(r.width, 100 * c.scale, 1e-2f);
    }
}

TEST(CanvasScaling, ScreenResizeMovesCornerAnchoredElements) {
    UiScene scene(1080, 1920);
    Canvas* canvas = scene.MakeCanvas();
    RectTransform* pin = UiScene::MakeRect("Pin", canvas->transform(), {100, 100}, {-20, -20},
                                           {1, 1}, {1, 1}, {1, 1});
    scene.SetScreen(1080, 2400); // a taller phone
    Canvas::ForceUpdateCanvases();
    // The width is unchanged, so the scale stays 1 and the inset stays 20: 2400 - 20 = 2380.
    // Scaling by height would make the inset 25.
    EXPECT_NEAR(pin->worldRect().yMax(), 2380, 1e-2f);
    EXPECT_NEAR(pin->worldRect().xMax(), 1060, 1e-2f);
}

TEST(CanvasScaling, ACanvasOnAPlainObjectGetsARectTransform) {
    UiScene scene;
    GameObject* go = GameObject::Create("Plain");
    Canvas* c = go->AddComponent<Canvas>();
    ASSERT_NE(c->rectTransform(), nullptr);
    Ref<Canvas> keep(c);
    EXPECT_TRUE(keep);
    Image* child = UiScene::MakeImage("Child", go->transform(), {10, 10});
    // 540 is the middle of a 1080-wide screen, so the new canvas already spans it without further
    // setup.
    EXPECT_NEAR(child->rectTransform()->worldRect().center().x, 540, 1e-3f);
}
