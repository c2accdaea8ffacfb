// Hit tests answered from the cached layout: after any change to the interface, a tap must hit
// exactly what a fresh layout pass followed by a fresh walk hits (what every ray cast did before
// the cache), and a frame that asks many times walks once.
#include "engine/ui/UiTestScene.h"

#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

// A list of four 400x100 button rows under a label that sizes itself to its text, stacked by a
// vertical layout in a group; a second canvas holds a pop-up over the first row, hidden.
struct ListScene {
    UiScene scene;
    Canvas* lower = scene.MakeCanvas("Lower", 0);
    Canvas* upper = scene.MakeCanvas("Upper", 5);
    RectTransform* list = UiScene::MakeRect("List", lower->transform(), {400, 700}, {0, 0});
    VerticalLayoutGroup* layout = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    CanvasGroup* group = list->gameObject()->AddComponent<CanvasGroup>();
    Text* label = nullptr;
    std::vector<Button*> rows;
    Image* popup = UiScene::MakeImage("Popup", upper->transform(), {400, 100}, {0, 300});

    ListScene() {
        layout->spacing = 10;
        RectTransform* l = UiScene::MakeRect("Label", list, {400, 40});
        label = l->gameObject()->AddComponent<Text>();
        label->text = "Title";
        label->fontSize = 30;
        l->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
            ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 4; ++i) {
            rows.push_back(UiScene::MakeButton("Row" + std::to_string(i), list, {400, 100}));
            rows.back()->gameObject()->AddComponent<LayoutElement>();
        }
        popup->gameObject()->SetActive(false);
    }

    // Probes down the list's middle and across its edges.
    static std::vector<Vector2> Probes() {
        std::vector<Vector2> out;
        for (float y = 380; y >= -380; y -= 40)
            for (float x : {-150.0f, 0.0f, 199.0f, 230.0f})
                out.push_back(Screen({x, y}));
        return out;
    }
    static std::string Name(GameObject* go) { return go ? go->name() : "-"; }
};

} // namespace

TEST(UiHitCache, TapsAfterLayoutChangesHitWhatAFreshLayoutHits) {
    struct Case {
        const char* what;
        std::function<void(ListScene&)> change;
        Vector2 tap;          // from the screen centre
        const char* expected; // what the tap there hits afterwards
    };
    const Case cases[] = {
        {"nothing changed", [](ListScene&) {}, {0, 250}, "Row0"},
        {"a row switched off: the rows below move up",
         [](ListScene& s) { s.rows[0]->gameObject()->SetActive(false); },
         {0, 250},
         "Row1"},
        {"sibling order",
         [](ListScene& s) { s.rows[2]->transform()->SetSiblingIndex(1); },
         {0, 250},
         "Row2"},
        {"a row resized",
         [](ListScene& s) {
             UiScene::Rect(s.rows[0]->gameObject())->SetSizeDelta({400, 300});
         },
         {0, 100},
         "Row0"},
        {"layout spacing (a public field)",
         [](ListScene& s) { s.layout->spacing = 150; },
         {0, 250},
         ""},
        {"layout padding (a public field)",
         [](ListScene& s) { s.layout->padding.top = 120; },
         {0, 220},
         "Label"},
        {"a row leaves the layout (a public field)",
         [](ListScene& s) { s.rows[0]->GetComponent<LayoutElement>()->ignoreLayout = true; },
         {0, 250},
         "Row1"},
        {"the label's text grows it (a public field)",
         [](ListScene& s) { s.label->text = "One\nTwo\nThree\nFour"; },
         {0, 250},
         "Label"},
        {"the group stops blocking (a public field)",
         [](ListScene& s) { s.group->blocksRaycasts = false; },
         {0, 250},
         ""},
        {"a row no longer a target (a public field)",
         [](ListScene& s) { s.rows[0]->GetComponent<Image>()->raycastTarget = false; },
         {0, 250},
         ""},
        {"a pop-up opens on the upper canvas",
         [](ListScene& s) { s.popup->gameObject()->SetActive(true); },
         {0, 260},
         "Popup"},
        {"canvas order swapped (a public field)",
         [](ListScene& s) {
             s.popup->gameObject()->SetActive(true);
             s.scene.driver.Step(1.0 / 60);
             (void)ui::HitAt(Screen({0, 260}));
             s.upper->sortingOrder = -1;
         },
         {0, 260},
         "Row0"},
        {"anchors moved",
         [](ListScene& s) {
             s.list->SetAnchors({0, 0.5f}, {0, 0.5f});
         },
         {-540, 250},
         "Row0"},
        {"the list moved",
         [](ListScene& s) {
             s.list->SetAnchoredPosition({0, 500});
         },
         {0, 750},
         "Row0"},
        {"a parent scaled",
         [](ListScene& s) {
             s.list->SetLocalScale({0.5f, 0.5f, 1});
         },
         {0, 125},
         "Row0"},
        {"the screen resized",
         [](ListScene& s) { s.scene.SetScreen(540, 960); },
         {-270, -353},
         "Row0"},
        {"a row destroyed now",
         [](ListScene& s) { DestroyImmediate(s.rows[0]->gameObject()); },
         {0, 250},
         "Row1"},
        {"a row added on top",
         [](ListScene& s) {
             UiScene::MakeButton("New", s.list, {400, 100})->transform()->SetSiblingIndex(1);
         },
         {0, 250},
         "New"},
        {"a row moved to the other canvas",
         [](ListScene& s) { s.rows[1]->transform()->SetParent(s.upper->transform(), false); },
         {0, 110},
         "Row1"},
        {"the list's image switched off",
         [](ListScene& s) { s.rows[0]->GetComponent<Image>()->SetEnabled(false); },
         {0, 250},
         ""},
    };
    for (const Case& c : cases) {
        ListScene s;
        s.scene.driver.Step(1.0 / 60);
        const auto probes = ListScene::Probes();
        for (Vector2 p : probes)
            (void)ui::HitAt(p); // warm: every probe answered from the cache afterwards
        c.change(s);
        std::vector<std::string> cached;
        for (Vector2 p : probes)
            cached.push_back(ListScene::Name(ui::HitAt(p)));
        const std::string tapped = ListScene::Name(ui::HitAt(Screen(c.tap)));
        for (std::size_t i = 0; i < probes.size(); ++i) {
            Canvas::ForceUpdateCanvases();
            EXPECT_EQ(cached[i], ListScene::Name(ui::HitAt(probes[i])))
                << c.what << " at " << probes[i].x << "," << probes[i].y;
        }
        EXPECT_EQ(tapped, c.expected[0] ? c.expected : "-") << c.what;
        // And a tap there reaches the button it hits.
        if (tapped.rfind("Row", 0) == 0)
            EXPECT_TRUE(ui::TapButton(tapped)) << c.what;
    }
}

TEST(UiHitCache, AFrameOfQuestionsWalksOnceAndAnIdleFrameNotAtAll) {
    ListScene s;
    EventSystem* es = EventSystem::current();
    InputSystem* input = Input::system();
    s.scene.driver.Step(1.0 / 60);
    const Vector2 tap = Screen({0, 250});
    int clicks = 0;
    s.rows[0]->onClick.AddListener([&clicks] { ++clicks; });

    // The input model, the event system's press and release and the game's own question all
    // ask about the same point in this frame.
    const std::uint64_t before = es->raycastWalks();
    input->Enqueue(InputEvent::Down(tap, 3));
    input->Enqueue(InputEvent::Up(tap, 3));
    s.scene.driver.Step(1.0 / 60);
    EXPECT_TRUE(es->IsPointerOverUI(tap));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(es->raycastWalks() - before, 1u);

    // Nothing changed: no layout pass, no walk.
    const std::uint64_t stamp = Canvas::UpdateCanvases();
    s.scene.driver.Step(1.0 / 60);
    EXPECT_EQ(Canvas::UpdateCanvases(), stamp);
    EXPECT_TRUE(es->IsPointerOverUI(tap));
    EXPECT_EQ(es->raycastWalks() - before, 1u);

    // A change in the frame: the next question lays out again and walks again.
    s.rows[0]->gameObject()->SetActive(false);
    EXPECT_NE(Canvas::UpdateCanvases(), stamp);
    EXPECT_EQ(ui::HitAt(tap), s.rows[1]->gameObject());
    EXPECT_EQ(es->raycastWalks() - before, 2u);
}
