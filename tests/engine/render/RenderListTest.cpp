/*
 * Checks what cameras draw and in what order, and when renderers count as seen. One group of tests
 * builds the render list directly and reads names, pixel rectangles and colours from it. The other
 * steps the driver, whose frame runs the visibility pass, then reads each renderer's flag or the
 * calls its handlers received. Both share a camera with round numbers, 100 pixels to a unit, so
 * expected values can be worked out by hand.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteCatalog.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>

using namespace engine;
using namespace uitest;

namespace {

Camera* BoardCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    Camera* c = go->AddComponent<Camera>();
    // The size is half the view's height: 2 x 9.6 = 19.2 units over 1920 pixels. Width follows
    // from the aspect, 5.4 units to each side.
    c->orthographicSize = 9.6f; // 100 pixels per unit on 1080x1920
    return c;
}

// The name serves as both the object's name and the key of its picture, so registering that key in
// the catalog changes this sprite's size. An unregistered picture is drawn one unit square.
SpriteRenderer* Sprite(const char* name, Vector3 pos, int order = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = name;
    sr->sortingOrder = order;
    return sr;
}

std::vector<std::string> Names(const CameraPass& pass) {
    std::vector<std::string> out;
    for (auto& i : pass.items)
        out.push_back(i.name);
    return out;
}

void ExpectRect(const engine::Rect& r, engine::Rect e) {
    EXPECT_NEAR(r.x, e.x, 1e-3f);
    EXPECT_NEAR(r.y, e.y, 1e-3f);
    EXPECT_NEAR(r.width, e.width, 1e-3f);
    EXPECT_NEAR(r.height, e.height, 1e-3f);
}

// Records the calls in order, so a test sees repeated or missing notices as well as the final
// state. It must sit on the same object as the renderer it watches.
class VisibilityProbe : public Component, public IVisibilityHandler {
public:
    std::vector<bool> seen;
    void OnBecameVisible() override { seen.push_back(true); }
    void OnBecameInvisible() override { seen.push_back(false); }
};

} // namespace

TEST(RenderListOrder, SortingOrderThenDistanceThenCullingMaskAndScreenCulling) {
    UiScene scene;
    Camera* cam = BoardCamera();
    Sprite("Sky", {0, 0, 50}, -10);
    Sprite("FarBlock", {1, 0, 5});
    Sprite("NearBlock", {-1, 0, 1});
    Sprite("Effect", {0, 0, 20}, 5);
    Sprite("Offscreen", {40, 0, 0});
    SpriteRenderer* hidden = Sprite("OtherLayer", {0, 1, 0});
    LayerMask::SetLayerName(23, "SelectedFurniture");
    hidden->gameObject()->SetLayer(23);
    // Clears the one bit of layer 23. OtherLayer stands well inside the view, so the mask alone
    // keeps it out, whereas Offscreen at x = 40 is dropped by its position.
    cam->cullingMask = ~(1 << 23);

    auto passes = RenderList::Build();
    ASSERT_EQ(passes.size(), 1u);
    // Sky comes first through its order of -10 and Effect last through 5, though Effect is farther
    // off than both blocks. The blocks share order 0, so the farther, at z = 5, precedes the one
    // at z = 1.
    EXPECT_EQ(Names(passes[0]),
              (std::vector<std::string>{"Sky", "FarBlock", "NearBlock", "Effect"}));
    const RenderItem& near = passes[0].items[2];
    // The screen's centre is (540, 960). The sprite's left edge is at x = -1.5, so 540 - 150 =
    // 390, and its half unit of height gives 960 - 50 = 910.
    ExpectRect(near.rect, {390, 910, 100, 100}); // 1x1 unit at 100 px per unit
    EXPECT_EQ(passes[0].clearColor, cam->backgroundColor);
}

TEST(RenderListOrder, SpriteSizeTintAndMaterialColour) {
    UiScene scene;
    BoardCamera();
    // 300 x 100 pixels at 100 per unit make 3 x 1 units. Doubling x gives 6 units, or 600 pixels,
    // centred on 540 and so starting at 240.
    SpriteCatalog::Current().Register("Wide", {{300, 100}, {}, 100});
    SpriteRenderer* wide = Sprite("Wide", {});
    wide->transform()->SetLocalScale({2, 1, 1});
    wide->color = Color(1, 1, 1, 0.5f);
    auto shared = std::make_shared<Material>("Piece");
    shared->SetColor(Color(0, 1, 0, 1));
    wide->SetSharedMaterial(shared);
    SpriteRenderer* other = Sprite("Other", {3, 3, 0});
    other->SetSharedMaterial(shared);
    other->material().SetColor(Color::red()); // its own copy; the shared one is untouched
    EXPECT_EQ(shared->color(), Color(0, 1, 0, 1));

    auto items = RenderList::Build()[0].items;
    ASSERT_EQ(items.size(), 2u);
    ExpectRect(items[0].rect, {240, 910, 600, 100});
    // Tint and material colour multiply channel by channel: white at half alpha times opaque green
    // is green at half alpha.
    EXPECT_EQ(items[0].color, Color(0, 1, 0, 0.5f));
    EXPECT_EQ(items[1].color, Color::red());
}

TEST(RenderListOrder, TextMeshesAndParticlesAreListedInScreenSpace) {
    UiScene scene;
    BoardCamera();
    GameObject* label = GameObject::Create("Score");
    auto* tm = label->AddComponent<TextMesh>();
    tm->text = "+50";
    tm->fontSize = 10;
    tm->characterSize = 0.1f; // a line is 1.15 units: 115 pixels
    GameObject* fx = GameObject::Create("Pop");
    fx->transform()->SetPosition({2, 0, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    // Without automatic play, the two particles from Emit are the only ones, which gives three
    // items with the label.
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0;
    ps->main.startSize = 0.5f;
    ps->shape.shape = ParticleSystem::ShapeModule::Shape::Point;
    fx->AddComponent<ParticleSystemRenderer>()->sortingOrder = 3;
    ps->Emit(2);

    auto items = RenderList::Build()[0].items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, RenderItem::Kind::Text);
    EXPECT_NEAR(items[0].rect.height, 115, 1e-2f);
    EXPECT_NEAR(items[0].rect.center().x, 540, 1e-2f); // anchored at its middle
    EXPECT_NEAR(items[0].textScale, 10, 1e-3f);
    EXPECT_EQ(items[1].kind, RenderItem::Kind::Particle);
    // Half a unit is 50 pixels, and the object's x of 2 puts the centre at 540 + 200 = 740.
    EXPECT_NEAR(items[1].rect.width, 50, 1e-3f);
    EXPECT_NEAR(items[1].rect.center().x, 740, 1e-3f);
}

TEST(RenderListOrder, VisibilityHandlersHearWhenCamerasStartAndStopSeeingThem) {
    UiScene scene;
    Camera* cam = BoardCamera();
    SpriteRenderer* sr = Sprite("Cloud", {0, 0, 0});
    auto* probe = sr->gameObject()->AddComponent<VisibilityProbe>();
    scene.driver.Step(1.0 / 60);
    EXPECT_EQ(probe->seen, (std::vector<bool>{true}));
    // The view ends at y = 9.6, so the sprite at 30 is out until the camera moves to the same
    // height.
    sr->transform()->SetPosition({0, 30, 0}); // above the view
    scene.driver.Step(1.0 / 60);
    cam->transform()->SetPosition({0, 30, -10}); // the camera follows it up
    scene.driver.Step(1.0 / 60);
    // The second step changes nothing, so it must add no call: handlers hear of changes, not of
    // each frame.
    scene.driver.Step(1.0 / 60);
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false, true}));
}

// Renderers that come and go between frames, including one destroyed while it was seen,
// are followed without a search of the scene (and without touching a dead one).
TEST(RenderListOrder, VisibilityFollowsRenderersCreatedAndDestroyedBetweenFrames) {
    UiScene scene;
    BoardCamera();
    SpriteRenderer* first = Sprite("Cloud", {0, 0, 0});
    first->gameObject()->AddComponent<VisibilityProbe>();
    scene.driver.Step(1.0 / 60);
    ASSERT_TRUE(first->isVisible());
    // This destroy is deferred, so the visible renderer goes away during the next step. The test
    // does not use the pointer again after that.
    engine::Destroy(first->gameObject());
    SpriteRenderer* second = Sprite("Sun", {1, 0, 0});
    auto* probe = second->gameObject()->AddComponent<VisibilityProbe>();
    scene.driver.Step(1.0 / 60);
    second->gameObject()->SetActive(false);
    scene.driver.Step(1.0 / 60);
    EXPECT_FALSE(second->isVisible()) << "an inactive renderer is seen by no camera";
    // An inactive object's handlers are not called.
    EXPECT_EQ(probe->seen, (std::vector<bool>{true}));
}

namespace {
// Moves the camera onto a point when its renderer first becomes visible.
class CameraMover : public Component, public IVisibilityHandler {
public:
    Camera* camera = nullptr;
    Vector3 to;
    void OnBecameVisible() override {
        if (camera)
            camera->transform()->SetPosition(to);
    }
    void OnBecameInvisible() override {}
};

// Destroys the camera when its renderer first becomes visible.
class CameraKiller : public Component, public IVisibilityHandler {
public:
    Camera* camera = nullptr;
    // The pointer is cleared before the camera is destroyed, so this component is never left
    // holding a dead camera.
    void OnBecameVisible() override { DestroyImmediate(std::exchange(camera, nullptr)); }
    void OnBecameInvisible() override {}
};
} // namespace

// Visibility handlers run inside the pass: renderers after them see the camera as the handler
// left it, never a stale view of it.
TEST(RenderListOrder, RenderersAfterAHandlerSeeTheCameraAsTheHandlerLeftIt) {
    {
        UiScene scene;
        Camera* cam = BoardCamera();
        SpriteRenderer* here = Sprite("Here", {0, 0, 0});
        // At y = 30 it is outside the camera's first view, so it can be seen only if the pass uses
        // the moved camera. Here is created first, as its handler must run before this renderer is
        // tested.
        SpriteRenderer* above = Sprite("Above", {0, 30, 0});
        auto* mover = here->gameObject()->AddComponent<CameraMover>();
        mover->camera = cam;
        mover->to = {0, 30, -10};
        scene.driver.Step(1.0 / 60);
        // Here keeps its answer for this pass: it was judged before its own handler moved the
        // camera away.
        EXPECT_TRUE(here->isVisible());
        EXPECT_TRUE(above->isVisible()) << "seen by the camera moved in the same pass";
    }
    {
        UiScene scene;
        Camera* cam = BoardCamera();
        SpriteRenderer* first = Sprite("First", {0, 0, 0});
        // Next lies inside the view, so nothing but the loss of the camera can leave it unseen.
        SpriteRenderer* next = Sprite("Next", {0, 1, 0});
        first->gameObject()->AddComponent<CameraKiller>()->camera = cam;
        scene.driver.Step(1.0 / 60);
        EXPECT_TRUE(first->isVisible());
        EXPECT_FALSE(next->isVisible()) << "the camera was destroyed before its turn";
    }
}

namespace {
// A renderer with given world bounds.
class BoxRenderer : public Renderer {
public:
    Vector3 lo, hi;
    bool WorldBounds(Vector3& min, Vector3& max) const override {
        min = lo;
        max = hi;
        return true;
    }
};
} // namespace

// The board camera sees x in [-5.4, 5.4], y in [-9.6, 9.6], 0.3 to 1000 in front of z = -10.
// Boxes flat along one axis or more (sprites, points) are culled like full boxes.
TEST(RenderListOrder, BoxesAreSeenWhenAnyPartIsInTheViewVolume) {
    struct Case {
        const char* what;
        Vector3 lo, hi;
        bool seen;
    };
    // In depth the view runs from z = -9.7 to 990, so the box from 995 lies beyond it while the
    // one from 900 to 1000 crosses its end. The line from y = -20 to 20 has both ends outside yet
    // passes through the view, so testing corners alone would miss it.
    const Case cases[] = {
        {"flat sprite in the middle", {-1, -1, 0}, {1, 1, 0}, true},
        {"straddling the right edge", {5, 0, 0}, {6, 1, 0}, true},
        {"just right of the view", {5.5f, 0, 0}, {6, 1, 0}, false},
        {"straddling the left edge", {-6, 0, 0}, {-5, 1, 0}, true},
        {"straddling the bottom edge", {0, -10, 0}, {1, -9, 0}, true},
        {"just above the view", {0, 9.7f, 0}, {1, 10, 0}, false},
        {"a line across the view, flat in x", {0, -20, 0}, {0, 20, 0}, true},
        {"a line left of the view, flat in x", {-6, -20, 0}, {-6, 20, 0}, false},
        {"a point inside", {2, 3, 4}, {2, 3, 4}, true},
        {"a point behind the camera", {0, 0, -10.5f}, {0, 0, -10.5f}, false},
        {"a box reaching from behind into view", {0, 0, -20}, {1, 1, -9}, true},
        {"a box beyond the far plane", {0, 0, 995}, {1, 1, 1000}, false},
        {"a deep box reaching the far plane", {0, 0, 900}, {1, 1, 1000}, true},
    };
    UiScene scene;
    Camera* cam = BoardCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* r = GameObject::Create(c.what)->AddComponent<BoxRenderer>();
        r->lo = c.lo;
        r->hi = c.hi;
        // The direct test comes first, then the frame's pass must reach the same answer for the
        // same box.
        EXPECT_EQ(r->VisibleTo(*cam), c.seen);
        scene.driver.Step(1.0 / 60);
        EXPECT_EQ(r->isVisible(), c.seen);
        // Each box is removed at once, so the next case's frame has no earlier renderers in it.
        DestroyImmediate(r->gameObject());
    }
}

// Equal sorting order and distance leave object creation order, whatever order the renderers
// were added in; a renderer whose destroy is under way or whose object is inactive is left out.
TEST(RenderListOrder, TiesKeepObjectCreationOrderAndSkipLeavingRenderers) {
    UiScene scene;
    BoardCamera();
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    GameObject* d = GameObject::Create("D");
    // Components are added in reverse, so an order taken from when renderers were added would give
    // D, C, B, A.
    for (GameObject* go : {d, c, b, a})
        go->AddComponent<SpriteRenderer>()->sprite = go->name();
    EXPECT_EQ(Names(RenderList::Build()[0]), (std::vector<std::string>{"A", "B", "C", "D"}));
    engine::Destroy(b);
    c->SetActive(false);
    // C leaves as soon as it is inactive, while B stays listed until the step below completes its
    // destroy.
    EXPECT_EQ(Names(RenderList::Build()[0]), (std::vector<std::string>{"A", "B", "D"}))
        << "a deferred destroy keeps it until the frame ends";
    scene.driver.Step(1.0 / 60);
    EXPECT_EQ(Names(RenderList::Build()[0]), (std::vector<std::string>{"A", "D"}));
}

// The pass keeps a renderer's last answer while nothing it depends on changed: after every kind
// of change, each renderer's flag must be what a fresh test says. A sprite sits near the right
// edge under a parent, so small moves of either side flip it.
TEST(RenderListOrder, KeptVisibilityFollowsEveryChangeItDependsOn) {
    struct Case {
        const char* what;
        std::function<void(Camera*, SpriteRenderer*, Transform*)> change;
    };
    // Some changes flip the edge sprite and some do not, which is why no row states an answer. A
    // camera at x = -4 sees up to 1.4, and a size of 2 narrows the half width to 2 x 1080 / 1920 =
    // 1.125; both lose the sprite. The parent's scale of 0.2 also shrinks the local offset, to
    // 0.07, so the sprite then spans 4.97 to 5.17 and remains in view.
    const Case cases[] = {
        {"nothing", [](Camera*, SpriteRenderer*, Transform*) {}},
        {"the sprite moves out",
         [](Camera*, SpriteRenderer* s, Transform*) {
             s->transform()->SetLocalPosition({3, 0, 0});
         }},
        {"its parent moves out",
         [](Camera*, SpriteRenderer*, Transform* p) {
             p->SetLocalPosition({8, 0, 0});
         }},
        {"its parent shrinks it away",
         [](Camera*, SpriteRenderer*, Transform* p) {
             p->SetLocalScale({0.2f, 0.2f, 1});
         }},
        {"the camera moves",
         [](Camera* c, SpriteRenderer*, Transform*) {
             c->transform()->SetPosition({-4, 0, -10});
         }},
        {"the camera turns",
         [](Camera* c, SpriteRenderer*, Transform*) {
             c->transform()->SetRotation(Quaternion::Euler({0, 0, 90}));
         }},
        {"the camera zooms in",
         [](Camera* c, SpriteRenderer*, Transform*) { c->orthographicSize = 2; }},
        {"the screen turns wide",
         [](Camera*, SpriteRenderer*, Transform*) {
             Driver::Current()->service<ApplicationService>().SetScreenSize(1920, 1080);
         }},
        {"the sprite grows",
         [](Camera*, SpriteRenderer* s, Transform*) {
             s->SetSize({0.1f, 0.1f});
         }},
        {"the sprite's picture changes size",
         [](Camera*, SpriteRenderer* s, Transform*) { s->sprite = "Tiny"; }},
        {"the catalog learns the picture",
         [](Camera*, SpriteRenderer*, Transform*) {
             SpriteCatalog::Current().Register("Edge", SpriteMetrics{{10, 10}, {}, 100});
         }},
        {"the sprite's layer is culled",
         [](Camera* c, SpriteRenderer* s, Transform*) {
             c->cullingMask = ~(1 << 5);
             s->gameObject()->SetLayer(5);
         }},
        {"the camera's mask drops the layer",
         [](Camera* c, SpriteRenderer*, Transform*) { c->cullingMask = 0; }},
        {"the camera switched off",
         [](Camera* c, SpriteRenderer*, Transform*) { c->SetEnabled(false); }},
        {"the camera's far plane",
         [](Camera* c, SpriteRenderer*, Transform*) { c->farClipPlane = 1; }},
        {"the renderer switched off",
         [](Camera*, SpriteRenderer* s, Transform*) { s->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps moved or disabled objects from affecting the next.
        UiScene scene;
        Camera* cam = BoardCamera();
        // Registered before the first frame, so the case that switches to this picture tests the
        // sprite's change and not a change in the catalog.
        SpriteCatalog::Current().Register("Tiny", SpriteMetrics{{2, 2}, {}, 100});
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->SetLocalPosition({5, 0, 0});
        SpriteRenderer* edge = Sprite("Edge", {0, 0, 0});
        // False keeps the local values rather than the world position; the next line then sets the
        // offset from the parent.
        edge->transform()->SetParent(parent->transform(), false);
        // The centre is at 5 + 0.35 = 5.35, so the sprite spans 4.85 to 5.85 across the view's
        // edge and starts out visible.
        edge->transform()->SetLocalPosition({0.35f, 0, 0}); // right edge of the view at x 5.4
        SpriteRenderer* middle = Sprite("Middle", {0, 0, 0});
        scene.driver.Step(1.0 / 60);
        // The first frame works out the answers and this one can reuse them, so the change below
        // meets answers already kept.
        scene.driver.Step(1.0 / 60); // a pass with everything kept
        c.change(cam, edge, parent->transform());
        scene.driver.Step(1.0 / 60);
        // Middle is checked too, because camera changes reach both sprites, while a change to the
        // edge sprite must not disturb its neighbour's answer.
        for (SpriteRenderer* r : {edge, middle})
            EXPECT_EQ(r->isVisible(), r->VisibleTo(*cam))
                << c.what << ": " << r->gameObject()->name();
    }
}
