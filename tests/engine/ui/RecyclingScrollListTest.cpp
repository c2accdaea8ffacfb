/*
 * Checks that a scrolling list keeps views just for the rows in sight and reuses them as it moves.
 * ListScene puts a list of 100-unit rows in a 600-unit view; Rows answers the list's questions and
 * counts the views it builds, and the visibility callback logs rows coming and going. A test moves
 * the content and calls Refresh, or changes Rows and calls ReloadData, whose argument picks the
 * start with 0, the end with 1 and the current position with -1.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

// Rows of 100 units; each view shows its row number.
struct Rows : IRecyclingListSource {
    int count = 100;
    int built = 0;
    int GetNumberOfCells(RecyclingScrollList&) override { return count; }
    float GetCellViewSize(RecyclingScrollList&, int) override { return 100; }
    GameObject* GetCellView(RecyclingScrollList& list, int i) override {
        GameObject* v = list.GetCellView("Row", [this] {
            ++built;
            GameObject* go = GameObject::CreateWith<RectTransform>("Row");
            go->AddComponent<Text>();
            return go;
        });
        // Set on each call, because a recycled view still carries the number of its former row.
        v->GetComponent<Text>()->text = std::to_string(i);
        return v;
    }
};

struct ListScene {
    UiScene scene;
    Canvas* canvas = scene.MakeCanvas();
    ScrollRect* scroll = nullptr;
    RecyclingScrollList* list = nullptr;
    Rows rows;
    std::vector<std::pair<int, bool>> visibility;

    ListScene() {
        Image* view = UiScene::MakeImage("View", canvas->transform(), {400, 600});
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->movementType = ScrollRect::MovementType::Clamped;
        scroll->content = UiScene::MakeRect("Content", view->transform(), {400, 10});
        list = view->gameObject()->AddComponent<RecyclingScrollList>();
        // The list gets a pointer into this object, and the callback below holds this, so a
        // ListScene must stay where it was built.
        list->SetSource(&rows);
        list->cellViewVisibilityChanged = [this](GameObject*, int i, bool shown) {
            visibility.emplace_back(i, shown);
        };
    }
    std::vector<int> Shown() const { return list->VisibleCells(); }
};

} // namespace

TEST(RecyclingList, KeepsViewsOnlyForTheCellsInSightAndReusesThem) {
    ListScene s;
    s.list->ReloadData(0);
    // Row 6 starts at 600, right on the view's lower edge, and does not count as in sight.
    EXPECT_EQ(s.Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(s.rows.built, 6);
    EXPECT_NEAR(UiScene::Rect(s.scroll->content->gameObject())->rect().height, 10000, 1e-3f);
    GameObject* row3 = s.list->ActiveView(3);
    EXPECT_EQ(row3->GetComponent<Text>()->text, "3");
    EXPECT_NEAR(UiScene::Rect(row3)->worldRect().yMax(), 960 + 300 - 300, 1e-3f);

    // This is half of the range 10000 - 600. The old views must be recycled before the new rows
    // ask for theirs, or built would pass 6.
    s.scroll->SetVerticalNormalizedPosition(0.5f); // 4700 units down
    s.list->Refresh();
    EXPECT_EQ(s.Shown(), (std::vector<int>{47, 48, 49, 50, 51, 52}));
    EXPECT_EQ(s.rows.built, 6); // every view came back from the recycled ones
    EXPECT_EQ(s.list->ActiveView(50)->GetComponent<Text>()->text, "50");
    EXPECT_EQ(s.visibility.size(), 6u + 6u + 6u); // six shown, six hidden, six shown

    // Scrolling half a row brings one more row in sight; nothing else changes.
    s.visibility.clear();
    UiScene::Rect(s.scroll->content->gameObject())->SetAnchoredPosition({0, 4750});
    s.list->Refresh();
    // The view now covers 4750 to 5350, which cuts through rows 47 and 53, and a partly visible
    // row counts as in sight.
    EXPECT_EQ(s.Shown(), (std::vector<int>{47, 48, 49, 50, 51, 52, 53}));
    EXPECT_EQ(s.visibility, (std::vector<std::pair<int, bool>>{{53, true}}));
}

TEST(RecyclingList, ReloadFollowsTheSourceAndCanKeepThePosition) {
    ListScene s;
    s.list->ReloadData(1);
    EXPECT_EQ(s.Shown().back(), 99);
    s.rows.count = 3;
    s.list->ReloadData(-1); // keep the position: clamped back to the shorter list
    // Three rows are 300 units, shorter than the view, so the position goes back to the top; the
    // step gives the scroll a frame to settle before the check.
    s.scene.driver.Step(1.0 / 60);
    EXPECT_EQ(s.Shown(), (std::vector<int>{0, 1, 2}));
    s.rows.count = 0;
    s.list->ReloadData(0);
    EXPECT_TRUE(s.Shown().empty());
    EXPECT_EQ(s.list->numberOfCells(), 0);
}
