/*
 * Checks that the canvas registry and the drawing layers built from it keep up as canvases are
 * created, disabled, moved in the order or destroyed. The first test changes one scene step by
 * step and compares the registry with a full scene search after each change. The second keeps two
 * Drivers alive and shows that layers and forced layout concern the current one.
 */
#include "engine/ui/UiTestScene.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace engine;
using namespace uitest;

namespace {

// Names of the drawing layers in sorted order, so a whole stack can be compared with a plain list.
std::vector<std::string> LayerNames() {
    std::vector<std::string> out;
    for (Canvas* c : Canvas::SortedDrawLayers())
        out.push_back(c->name());
    return out;
}

} // namespace

// Canvases that come and go or change state between frames are found as a walk over the scene
// finds them, and the drawing layers follow.
TEST(CanvasRegistry, DrawLayersFollowCanvasesCreatedDisabledDeactivatedAndDestroyed) {
    UiScene scene;
    GameObject* earlyObject = GameObject::CreateWith<RectTransform>("Early");
    Canvas* late = scene.MakeCanvas("Late");
    Canvas* early = nullptr;
    Canvas* nested = nullptr;
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> layers;
    };
    // The steps build on each other and must run in this order. The lambdas capture by reference,
    // so a pointer set in one step is there for later ones. Early comes before Late although its
    // canvas was added second, because its object is older. Nested sorts at -1 and so precedes
    // both, but it drops out whenever its parent canvas is disabled or inactive.
    const std::vector<Step> steps = {
        {"one canvas", [] {}, {"Late"}},
        {"a canvas on an object created earlier",
         [&] { early = earlyObject->AddComponent<Canvas>(); },
         {"Early", "Late"}},
        {"an overriding nested canvas",
         [&] {
             GameObject* go = GameObject::CreateWith<RectTransform>("Nested", late->transform());
             nested = go->AddComponent<Canvas>();
             nested->overrideSorting = true;
             nested->sortingOrder = -1;
         },
         {"Nested", "Early", "Late"}},
        {"nested one stops overriding",
         [&] { nested->overrideSorting = false; },
         {"Early", "Late"}},
        {"overriding again, parent disabled",
         [&] {
             nested->overrideSorting = true;
             late->SetEnabled(false);
         },
         {"Early"}},
        {"parent enabled, object deactivated",
         [&] {
             late->SetEnabled(true);
             late->gameObject()->SetActive(false);
         },
         {"Early"}},
        {"reactivated", [&] { late->gameObject()->SetActive(true); }, {"Nested", "Early", "Late"}},
        {"deferred destroy keeps it for the frame",
         [&] { engine::Destroy(early); },
         {"Nested", "Early", "Late"}},
        {"gone after the frame", [&] { scene.driver.Step(1.0 / 60); }, {"Nested", "Late"}},
        {"parent destroyed now", [&] { DestroyImmediate(late->gameObject()); }, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Compares the order as well as the content with the scene search.
        EXPECT_EQ(ComponentRegistry<Canvas>::Find(), FindObjectsOfType<Canvas>());
        EXPECT_EQ(LayerNames(), s.layers);
    }
}

TEST(CanvasRegistry, ForceUpdateFitsActiveRootCanvasesOfTheCurrentDriverOnly) {
    auto first = std::make_unique<UiScene>(1080, 1920);
    Canvas* shown = first->MakeCanvas("Shown");
    Canvas* hidden = first->MakeCanvas("Hidden");
    hidden->gameObject()->SetActive(false);
    auto second = std::make_unique<UiScene>(1080, 1920);
    Canvas* other = second->MakeCanvas("Other");
    // Building the second scene made its Driver current, so the first scene's canvases are not
    // listed.
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Other"}));

    first->driver.MakeCurrent();
    first->SetScreen(540, 960);
    Canvas::ForceUpdateCanvases();
    // A fitted root canvas sits at the middle of the screen: 540x960 gives (270, 480). The two
    // canvases below keep (540, 960), the middle of the original 1080x1920.
    EXPECT_EQ(shown->rectTransform()->position(), Vector3(270, 480, 0));
    EXPECT_EQ(hidden->rectTransform()->position(), Vector3(540, 960, 0)) << "inactive: not fitted";
    EXPECT_EQ(other->rectTransform()->position(), Vector3(540, 960, 0)) << "another Driver's";
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Shown"}));

    second.reset();
    // Set again so the check does not depend on which Driver is current after the second one is
    // destroyed.
    first->driver.MakeCurrent();
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Shown", "Hidden"}));
}
