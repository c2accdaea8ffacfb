/*
 * Checks which UI object a screen point reaches when images overlap on sorted canvases, and which
 * switches take an object out of the running. Layers builds one fixed arrangement through UiScene,
 * and its HitName turns an offset from the screen centre into the name of the hit object. The
 * first test runs a table of setups and points over fresh scenes, the second asks EventSystem for
 * the whole stack of hits at one point, and the third puts a nested canvas above the others and
 * then between them.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiActions.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

// Two overlapping images A (first sibling) and B (second) on a canvas, a second canvas C with
// one image "Over" at the same place, and a panel "Panel" holding "Inside" at (300, 0).
struct Layers {
    UiScene scene;
    Canvas* lower = nullptr;
    Canvas* upper = nullptr;
    Image* a = nullptr;
    Image* b = nullptr;
    Image* over = nullptr;
    RectTransform* panel = nullptr;
    Image* inside = nullptr;

    Layers() {
        upper = scene.MakeCanvas("Upper", 5); // created first, drawn later by its order
        lower = scene.MakeCanvas("Lower", 0);
        a = UiScene::MakeImage("A", lower->transform(), {200, 200});
        b = UiScene::MakeImage("B", lower->transform(), {200, 200}, {50, 0});
        over = UiScene::MakeImage("Over", upper->transform(), {100, 100}, {-80, 0});
        panel = UiScene::MakeRect("Panel", lower->transform(), {100, 100}, {300, 0});
        inside = UiScene::MakeImage("Inside", panel, {300, 300});
    }
    // An empty name stands for no hit, so the table can expect "" where the point lies on nothing.
    std::string HitName(Vector2 fromCentre) {
        GameObject* go = ui::HitAt(Screen(fromCentre));
        return go ? go->name() : "";
    }
};

} // namespace

TEST(UiHitTest, TopMostTargetFollowsSortOrderSiblingsAndGates) {
    struct Case {
        const char* what;
        std::function<void(Layers&)> setup;
        Vector2 point;
        const char* expected;
    };
    // The points follow from the spans along x: A covers -100 to 100, B -50 to 150, Over -130 to
    // -30 and Inside 150 to 450, while Panel ends at 350. So x = 20 lies in A and B, -90 in A and
    // Over, -40 in A, B and Over, and 420 in Inside alone, past its parent's edge.
    const Case cases[] = {
        {"later sibling is on top", [](Layers&) {}, {20, 0}, "B"},
        {"only the first sibling there", [](Layers&) {}, {-90, 0}, "Over"},
        {"higher canvas order wins over creation order", [](Layers&) {}, {-40, 0}, "Over"},
        {"sibling order can be changed",
         [](Layers& l) { l.a->transform()->SetAsLastSibling(); },
         {20, 0},
         "A"},
        {"inactive objects are skipped",
         [](Layers& l) { l.b->gameObject()->SetActive(false); },
         {20, 0},
         "A"},
        {"a disabled graphic is skipped", [](Layers& l) { l.b->SetEnabled(false); }, {20, 0}, "A"},
        {"raycastTarget off lets the tap through",
         [](Layers& l) { l.b->raycastTarget = false; },
         {20, 0},
         "A"},
        {"a group that does not block raycasts lets the tap through",
         [](Layers& l) {
             // The group sits on the canvas object, yet it governs the image below it in the tree.
             // With Over out of the way, B is the next one down at x = -40.
             l.upper->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         {-40, 0},
         "B"},
        {"a non-interactable group still blocks",
         [](Layers& l) {
             l.upper->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
         },
         {-40, 0},
         "Over"},
        {"a fully transparent group still blocks",
         [](Layers& l) { l.upper->gameObject()->AddComponent<CanvasGroup>()->alpha = 0; },
         {-40, 0},
         "Over"},
        {"without a mask the child reaches past its parent", [](Layers&) {}, {420, 0}, "Inside"},
        {"a rect mask clips hits outside it",
         [](Layers& l) { l.panel->gameObject()->AddComponent<RectMask2D>(); },
         {420, 0},
         ""},
        {"inside the mask the child is hit",
         [](Layers& l) { l.panel->gameObject()->AddComponent<Mask>(); },
         {310, 0},
         "Inside"},
        {"a disabled canvas hides its tree",
         [](Layers& l) { l.upper->SetEnabled(false); },
         {-40, 0},
         "B"},
        {"nothing there", [](Layers&) {}, {0, 700}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layers l;
        c.setup(l);
        EXPECT_EQ(l.HitName(c.point), c.expected);
    }
}

TEST(UiHitTest, RaycastAllListsEveryTargetTopMostFirst) {
    Layers l;
    // Canvas order is compared before sibling order: Over comes first from order 5, then B before
    // A as the later sibling on order 0.
    auto hits = EventSystem::current()->RaycastAll(Screen({-40, 0}));
    std::vector<std::string> names;
    for (auto& h : hits)
        names.push_back(h.gameObject->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Over", "B", "A"}));
    EXPECT_TRUE(EventSystem::current()->IsPointerOverUI(Screen({-40, 0})));
    EXPECT_FALSE(EventSystem::current()->IsPointerOverUI(Screen({0, 700})));
}

TEST(UiHitTest, NestedCanvasWithOverrideSortingDrawsAsItsOwnLayer) {
    Layers l;
    // A nested canvas inside the lower canvas, sorted above the upper one.
    RectTransform* holder = UiScene::MakeRect("Holder", l.lower->transform(), {100, 100}, {-80, 0});
    Canvas* nested = holder->gameObject()->AddComponent<Canvas>();
    nested->overrideSorting = true;
    nested->sortingOrder = 10;
    UiScene::MakeImage("Top", holder, {100, 100});
    EXPECT_EQ(l.HitName({-80, 0}), "Top");
    // Order 1 still beats the lower canvas's 0 but loses to the upper canvas's 5, and the change
    // must count at the next query, since nothing is stepped in between.
    nested->sortingOrder = 1;
    EXPECT_EQ(l.HitName({-80, 0}), "Over");
}
