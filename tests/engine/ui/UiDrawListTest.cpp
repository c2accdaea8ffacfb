/*
 * Builds small interface trees, flattens them with UiDrawList::Build and checks the items that
 * come out: their order, screen rectangles, tint, clip and transform. Each test makes its UiScene
 * first, because the scene holds the Driver and the screen size that the canvases are fitted to.
 * Filled images are also checked one step earlier, through the triangles they produce in a unit
 * square. Tweens are checked by running frames and then building the list again.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

// Each three points in a row form one triangle, and an empty list gives 0. Overlapping triangles
// would count twice, so a matching area also speaks against overlap.
float TriangleArea(const std::vector<Vector2>& t) {
    float area = 0;
    // Adding 2 to the index, not subtracting it from the unsigned size, keeps an empty list from
    // wrapping round to a huge bound.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector2 a = t[i], b = t[i + 1], c = t[i + 2];
        // Half the cross product of two edges; the absolute value makes the winding irrelevant.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

std::vector<std::string> Names(const std::vector<UiDrawItem>& items) {
    std::vector<std::string> out;
    for (auto& i : items)
        out.push_back(i.name);
    return out;
}

} // namespace

TEST(UiDrawing, ItemsComeInLayerAndSiblingOrderWithGroupAlphaAndClip) {
    UiScene scene;
    // The canvas with the higher sorting order is made first, so creation order alone can't
    // produce the expected list.
    Canvas* top = scene.MakeCanvas("Top", 2);
    Canvas* base = scene.MakeCanvas("Base", 1);
    UiScene::MakeImage("Dialog", top->transform(), {200, 200});
    Image* back = UiScene::MakeImage("Back", base->transform(), {1080, 1920});
    Image* panel = UiScene::MakeImage("Panel", base->transform(), {400, 400});
    // The panel drops out of the list but still clips its children.
    panel->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Image* row = UiScene::MakeImage("Row", panel->transform(), {600, 100});
    row->color = Color(1, 0, 0, 0.8f);
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Image* invisible = UiScene::MakeImage("Invisible", base->transform(), {10, 10});
    invisible->color.a = 0;
    (void)back;

    auto items = UiDrawList::Build();
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Back", "Row", "Dialog"}));
    const UiDrawItem& r = items[1];
    // The row's own alpha times that of the group on its parent: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(r.color.a, 0.4f);
    ASSERT_TRUE(r.clip.has_value());
    // The panel is centred on a 1080x1920 screen: 540 - 200 = 340 and 960 - 200 = 760. The row
    // reaches 100 units beyond it on both sides.
    EXPECT_EQ(*r.clip, engine::Rect(340, 760, 400, 400));
    EXPECT_EQ(r.rect, engine::Rect(240, 910, 600, 100)); // the front end clips, not the model
    EXPECT_EQ(r.layerOrder, 1);
}

TEST(UiDrawing, FilledImagesCoverTheirShare) {
    UiScene scene;
    Canvas* canvas = scene.MakeCanvas();
    Image* gauge = UiScene::MakeImage("Gauge", canvas->transform(), {100, 100});
    gauge->type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.3f}, {Image::FillMethod::Horizontal, 1, 0.7f},
        {Image::FillMethod::Vertical, 0, 0.5f},   {Image::FillMethod::Radial360, 0, 0.125f},
        {Image::FillMethod::Radial360, 2, 0.6f},  {Image::FillMethod::Radial360, 3, 1.0f},
        {Image::FillMethod::Radial360, 1, 0.0f},
    };
    // A wedge of 1/8 runs from the middle of an edge to a corner and has the area 0.5 * 0.5 / 2 =
    // 0.125. Between such steps the ray meets the edge at uneven distances, so for 0.6 only more
    // than half is asked.
    for (const Case& c : cases) {
        gauge->fillMethod = c.method;
        gauge->fillOrigin = c.origin;
        gauge->SetFillAmount(c.amount);
        auto tris = gauge->FillTriangles();
        float area = TriangleArea(tris);
        // Radial shares of a square are not shares of its area except at multiples of 1/8.
        if (c.method != Image::FillMethod::Radial360 || c.amount == 0.125f || c.amount == 1.0f ||
            c.amount == 0.0f)
            EXPECT_NEAR(area, c.amount, 1e-4f);
        else
            EXPECT_GT(area, 0.5f);
        for (Vector2 p : tris) {
            EXPECT_GE(p.x, -1e-5f);
            EXPECT_LE(p.x, 1 + 1e-5f);
        }
    }
    // A quarter turn clockwise from the bottom covers the lower-left quarter.
    gauge->fillMethod = Image::FillMethod::Radial360;
    gauge->fillOrigin = 0;
    gauge->SetFillAmount(0.25f);
    for (Vector2 p : gauge->FillTriangles()) {
        EXPECT_LE(p.x, 0.5f + 1e-5f);
        EXPECT_LE(p.y, 0.5f + 1e-5f);
    }
    // The gauge is the only graphic, so an empty list shows that a zero fill yields no item at
    // all.
    gauge->SetFillAmount(0);
    EXPECT_TRUE(UiDrawList::Build().empty());
}

TEST(UiDrawing, TurnedAndMirroredElementsAndTextsCarryTheirTransform) {
    UiScene scene(540, 960); // canvas scale 0.5
    Canvas* canvas = scene.MakeCanvas();
    Image* icon = UiScene::MakeImage("Icon", canvas->transform(), {100, 50});
    icon->transform()->SetLocalEulerAngles({0, 0, 90});
    Image* mirrored = UiScene::MakeImage("Mirror", canvas->transform(), {100, 50}, {300, 0});
    mirrored->transform()->SetLocalScale({-1, 1, 1});
    auto* label = UiScene::MakeRect("Label", canvas->transform(), {400, 100}, {0, 300})
                      ->gameObject()
                      ->AddComponent<Text>();
    label->text = "Hi";
    label->fontSize = 40;
    auto* raw = UiScene::MakeRect("Photo", canvas->transform(), {10, 10}, {0, -300})
                    ->gameObject()
                    ->AddComponent<RawImage>();
    raw->texture = std::make_shared<Texture2D>(64, 32);
    // Takes the size from the texture, so the texture must be set first; the 10x10 given above is
    // replaced.
    raw->SetNativeSize();

    auto items = UiDrawList::Build();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_NEAR(items[0].rotation, 90, 1e-3f);
    // The rectangle keeps its unturned proportions, 50 by 25, and the quarter turn is carried only
    // in the rotation.
    EXPECT_NEAR(items[0].rect.width, 50, 1e-3f); // 100 canvas units at scale 0.5
    EXPECT_NEAR(items[0].rect.height, 25, 1e-3f);
    EXPECT_TRUE(items[1].flipX);
    EXPECT_EQ(items[2].kind, UiDrawItem::Kind::Text);
    EXPECT_FLOAT_EQ(items[2].textScale, 0.5f);
    EXPECT_EQ(items[2].text.lines.size(), 1u);
    EXPECT_EQ(items[3].kind, UiDrawItem::Kind::RawImage);
    EXPECT_EQ(items[3].texture, raw->texture);
    // The texture's 64 pixels become 64 canvas units, halved by the canvas scale.
    EXPECT_NEAR(items[3].rect.width, 32, 1e-3f);
}

TEST(UiDrawing, TweensFadeGroupsAndGraphicsAndSizeRects) {
    UiScene scene;
    Canvas* canvas = scene.MakeCanvas();
    Image* backdrop = UiScene::MakeImage("Backdrop", canvas->transform(), {1080, 1920});
    backdrop->SetAlpha(0);
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    Tween::Fade(backdrop, 0.7f, 0.2f);
    Tween::Fade(group, 0.5f, 0.2f);
    Tween::RectSize(backdrop->rectTransform(), {100, 50}, 0.2f);
    // Twelve frames of 1/60 are 0.2 seconds, the whole length of the three tweens, so the end
    // values can be checked.
    scene.driver.Run(12, 1.0 / 60);
    auto items = UiDrawList::Build();
    ASSERT_EQ(items.size(), 1u);
    // The two fades multiply: 0.7 * 0.5 = 0.35.
    EXPECT_NEAR(items[0].color.a, 0.35f, 1e-4f);
    EXPECT_NEAR(items[0].rect.width, 100, 1e-3f);
    // The tween dies with its graphic.
    Tween::ColorTo(backdrop, Color::red(), 1.0f);
    DestroyImmediate(backdrop->gameObject());
    // The colour tween has a second to run, so these frames would step it on a destroyed graphic
    // if it were still alive.
    scene.driver.Run(2, 1.0 / 60);
    EXPECT_TRUE(UiDrawList::Build().empty());
}
