/*
 * Checks where layout groups place and size their children, using hand-computed numbers.
 * GroupScene offers one group rect, each test adds a layout component and children to it, and
 * Canvas::ForceUpdateCanvases then runs the layout before anything is measured. y grows upward, so
 * TopLeft reads xMin and yMax, and lower rows have smaller y. A change made after a pass, such as
 * another start corner or a hidden row, is measured after another ForceUpdateCanvases.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

// A 400x300 group rect whose top-left corner is at screen (100, 500).
struct GroupScene {
    UiScene scene;
    Canvas* canvas = scene.MakeCanvas();
    // Anchors at the canvas's lower-left corner and a pivot of (0, 1) make the position the
    // top-left corner, so the rect covers x 100 to 500 and y 200 to 500.
    RectTransform* group = UiScene::MakeRect("Group", canvas->transform(), {400, 300}, {100, 500},
                                             {0, 0}, {0, 0}, {0, 1});
    RectTransform* Child(const std::string& name, Vector2 size) {
        return UiScene::MakeRect(name, group, size);
    }
};

Vector2 TopLeft(RectTransform* rt) {
    engine::Rect r = rt->worldRect();
    return {r.xMin(), r.yMax()};
}

} // namespace

TEST(LayoutGroups, VerticalStacksWithPaddingSpacingAndAlignment) {
    struct Case {
        TextAnchor align;
        float firstX, firstTop;
    };
    // Children 100 and 200 wide, 50 tall, spacing 10, padding left 5 top 7 right 9 bottom 11.
    // The block is 110 tall; free height = 300 - 18 - 110 = 172; free width per child varies.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 105, 493},
        {TextAnchor::MiddleCenter, 100 + 5 + (386 - 100) / 2.0f, 493 - 86},
        {TextAnchor::LowerRight, 100 + 400 - 9 - 100, 493 - 172},
    };
    // For LowerRight, A's top is 493 - 172 = 321, B's is 60 lower at 261, and B ends at 211, which
    // is the group's bottom of 200 plus the padding of 11.
    for (const Case& c : cases) {
        GroupScene s;
        auto* v = s.group->gameObject()->AddComponent<VerticalLayoutGroup>();
        // The order is left, right, top, bottom.
        v->padding = {5, 9, 7, 11};
        v->spacing = 10;
        v->childAlignment = c.align;
        RectTransform* a = s.Child("A", {100, 50});
        RectTransform* b = s.Child("B", {200, 50});
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(TopLeft(a).x, c.firstX, 1e-3f);
        EXPECT_NEAR(TopLeft(a).y, c.firstTop, 1e-3f);
        EXPECT_NEAR(TopLeft(b).y, c.firstTop - 60, 1e-3f);
        EXPECT_EQ(a->rect().size(), Vector2(100, 50)); // sizes untouched without child control
    }
}

TEST(LayoutGroups, HorizontalControlsAndExpandsChildrenWhenAsked) {
    GroupScene s;
    auto* h = s.group->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 20;
    h->childControlWidth = true;
    h->childControlHeight = true;
    h->childForceExpandWidth = true;
    RectTransform* a = s.Child("A", {10, 10});
    RectTransform* b = s.Child("B", {10, 10});
    b->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 100;
    RectTransform* hidden = s.Child("Hidden", {10, 10});
    // An inactive child takes no part: counted in, it would add a second gap and a third share,
    // leaving (400 - 40 - 100) / 3, about 86.7, for A.
    hidden->gameObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    // 400 - 20 spacing - 100 preferred = 280 spare, shared equally: A 140, B 240.
    EXPECT_NEAR(a->rect().width, 140, 1e-3f);
    EXPECT_NEAR(b->rect().width, 240, 1e-3f);
    EXPECT_NEAR(TopLeft(b).x, 100 + 140 + 20, 1e-3f);
    EXPECT_NEAR(a->rect().height, 0, 1e-3f); // controlled height with nothing preferred
}

TEST(LayoutGroups, GridFillsRowsFromTheStartCorner) {
    GroupScene s;
    auto* g = s.group->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 80};
    g->spacing = {10, 5};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(s.Child("C" + std::to_string(i), {1, 1}));
    Canvas::ForceUpdateCanvases();
    // The pitch is cell plus spacing, 110 across and 85 down, so cell 2 starts at 100 + 220 and
    // cell 3 opens the second row at 500 - 85.
    EXPECT_EQ(TopLeft(cells[0]), Vector2(100, 500));
    EXPECT_EQ(TopLeft(cells[2]), Vector2(320, 500));
    EXPECT_EQ(TopLeft(cells[3]), Vector2(100, 415));
    EXPECT_EQ(cells[4]->rect().size(), Vector2(100, 80));

    g->startCorner = GridLayoutGroup::Corner::UpperRight;
    Canvas::ForceUpdateCanvases();
    // The first cell takes the right end of the three-column block, which is 320 wide and ends at
    // x = 420. Measured from the group's edge at 500 it would start at 400 instead.
    EXPECT_EQ(TopLeft(cells[0]), Vector2(320, 500));
}

TEST(LayoutGroups, ContentSizeFitterGrowsAListWithItsRows) {
    GroupScene s;
    auto* v = s.group->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->padding = {0, 0, 10, 10};
    v->spacing = 4;
    auto* fit = s.group->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 6; ++i)
        s.Child("Row" + std::to_string(i), {400, 50});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(s.group->rect().height, 20 + 6 * 50 + 5 * 4, 1e-3f);
    // The top edge stays put (pivot at the top), rows grow downward.
    EXPECT_NEAR(TopLeft(s.group).y, 500, 1e-3f);
    s.group->GetChild(5)->gameObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(s.group->rect().height, 20 + 5 * 50 + 4 * 4, 1e-3f);
}

TEST(LayoutGroups, FittedTextWrapsAtItsLaidOutWidth) {
    GroupScene s;
    auto* v = s.group->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->childControlWidth = true;
    v->childControlHeight = true;
    auto* text = s.Child("Label", {0, 0})->gameObject()->AddComponent<Text>();
    text->fontSize = 20; // 10 units per Latin letter with the default metrics
    text->text = "aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa"; // three 100-unit words
    s.group->SetSizeDelta({250, 300});
    Canvas::ForceUpdateCanvases();
    auto* label = UiScene::Rect(text->gameObject());
    // On one line the text would want 3 * 100 + 2 * 6 = 312, more than the group has, so the label
    // is held to 250. The height has to be worked out from that final width, since at 312 the text
    // would be a single line of 23.
    EXPECT_NEAR(label->rect().width, 250, 1e-3f);
    // Two words fit per line (100 + 6 + 100 <= 250), so two lines of 23 units.
    EXPECT_NEAR(label->rect().height, 46, 1e-3f);
}
