/*
 * Checks that the registry of live cameras always agrees with a fresh walk over the scene, that
 * each Driver has its own list, and that a projection taken from a camera maps points exactly as
 * the camera does. The main test runs a table of steps that add, switch, move and destroy cameras
 * and compares both views after each step. The others cover what a camera sees during its own
 * destruction and what remains when whole scenes are torn down.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

Camera* MakeCamera(GameObject* go, const char* tag = "MainCamera") {
    go->SetTag(tag);
    go->transform()->SetPosition({0, 0, -10});
    return go->AddComponent<Camera>();
}

// Remembers which cameras were found while it was being destroyed.
class DyingCamera : public Camera {
public:
    // Null records nothing. Otherwise the vector must outlive the camera, since it is written
    // during destruction.
    std::vector<Camera*>* seenAtDestroy = nullptr;

protected:
    void OnDestroy() override {
        if (seenAtDestroy)
            *seenAtDestroy = Camera::allCameras();
    }
};

// The registry must give exactly what a walk over the scene gives.
void ExpectSameAsSceneWalk(const char* step) {
    SCOPED_TRACE(step);
    // Comparing the vectors checks the order as well as the members.
    EXPECT_EQ(ComponentRegistry<Camera>::Find(), FindObjectsOfType<Camera>());
    Camera* walkedMain = nullptr;
    // The loop tests the enabled flag and the tag but not whether the object is active; for that
    // it relies on the walk leaving inactive objects out.
    for (Camera* c : FindObjectsOfType<Camera>())
        if (!walkedMain && c->enabled() && c->gameObject()->CompareTag("MainCamera"))
            walkedMain = c;
    EXPECT_EQ(Camera::main(), walkedMain);
}

} // namespace

// Cameras that come and go, change state or move in the hierarchy between frames are found as
// a walk over the scene finds them: object creation order, then component order.
TEST(CameraRegistry, FollowsCamerasThroughCreationStateChangesAndDestruction) {
    UiScene scene;
    GameObject* early = GameObject::Create("Early");
    GameObject* late = GameObject::Create("Late");
    GameObject* holder = GameObject::Create("Holder");
    Camera* onLate = nullptr;
    Camera* onEarly = nullptr;
    Camera* second = nullptr;
    Camera* loose = nullptr;
    // The steps run later, in table order, and share the pointers above by reference, so each may
    // use cameras made by the steps before it. The later object gets its camera first on purpose:
    // a list kept in order of adding would differ from the walk once the earlier object has one
    // too.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"camera added to the later object first", [&] { onLate = MakeCamera(late); }},
        {"then to the earlier one", [&] { onEarly = MakeCamera(early); }},
        {"a second camera on one object", [&] { second = MakeCamera(early); }},
        {"disabled", [&] { onEarly->SetEnabled(false); }},
        {"re-enabled", [&] { onEarly->SetEnabled(true); }},
        {"object deactivated", [&] { early->SetActive(false); }},
        {"object reactivated", [&] { early->SetActive(true); }},
        {"moved under an inactive parent",
         [&] {
             // The new parent is already inactive when the object moves under it, so the camera
             // drops out without any change to its own object's flag.
             holder->SetActive(false);
             late->transform()->SetParent(holder->transform());
         }},
        {"parent activated", [&] { holder->SetActive(true); }},
        {"camera on an object created inactive",
         [&] {
             GameObject* go = GameObject::Create("Inactive");
             go->SetActive(false);
             loose = MakeCamera(go);
         }},
        {"that object activated", [&] { loose->gameObject()->SetActive(true); }},
        {"deferred destroy, same frame", [&] { engine::Destroy(onEarly); }},
        {"deferred destroy, after the frame", [&] { scene.driver.Step(1.0 / 60); }},
        {"component destroyed now", [&] { DestroyImmediate(second); }},
        {"object destroyed now", [&] { DestroyImmediate(late); }},
        {"another frame", [&] { scene.driver.Step(1.0 / 60); }},
    };
    for (auto& [what, step] : steps) {
        step();
        ExpectSameAsSceneWalk(what);
    }
    // The other three are gone: two destroyed as components, one together with its object.
    EXPECT_EQ(Camera::main(), loose);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{loose}));
}

TEST(CameraRegistry, ACameraBeingDestroyedIsNoLongerListed) {
    UiScene scene;
    Camera* keep = MakeCamera(GameObject::Create("Keep"));
    auto* dying = GameObject::Create("Dying")->AddComponent<DyingCamera>();
    // The list starts with the dying camera in it, so the check also fails if OnDestroy never ran
    // and nothing was written.
    std::vector<Camera*> seen{dying};
    dying->seenAtDestroy = &seen;
    DestroyImmediate(dying);
    EXPECT_EQ(seen, (std::vector<Camera*>{keep})) << "component destroyed alone";

    auto* withObject = GameObject::Create("Dying too")->AddComponent<DyingCamera>();
    seen = {withObject};
    withObject->seenAtDestroy = &seen;
    DestroyImmediate(withObject->gameObject());
    EXPECT_EQ(seen, (std::vector<Camera*>{keep})) << "destroyed with its object";
}

TEST(CameraRegistry, EachDriverSeesOnlyItsOwnCameras) {
    auto first = std::make_unique<UiScene>();
    Camera* a = MakeCamera(GameObject::Create("A"));
    auto second = std::make_unique<UiScene>(); // now current
    // The new scene's Driver is current and has no camera yet; the first one's camera must not
    // show through.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* b = MakeCamera(GameObject::Create("B"));
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b}));
    first->driver.MakeCurrent();
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a}));
    // Destroying the other Driver (and its cameras) leaves this one's list whole.
    second.reset();
    // Made current again so that the next camera lands here whatever the teardown left as current.
    first->driver.MakeCurrent();
    Camera* c = MakeCamera(GameObject::Create("C"));
    // The lower depth puts this camera first although it was created last.
    c->depth = -1;
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{c, a}));
    first.reset();
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}

// A projection taken once maps points exactly as the camera does, for every kind of camera
// (parented and turned, so world rather than local placement counts).
TEST(CameraRegistry, ProjectionTakenOnceMatchesTheCameraExactly) {
    UiScene scene(1080, 1920);
    GameObject* rig = GameObject::Create("Rig");
    rig->transform()->SetPosition({3, -2, 1});
    rig->transform()->SetEulerAngles({0, 15, 10});
    struct Case {
        const char* what;
        bool ortho;
        float size, fov;
        Vector3 euler;
        engine::Rect viewport;
    };
    const Case cases[] = {
        {"board camera", true, 9.6f, 60, {}, {0, 0, 1, 1}},
        {"zero-size orthographic", true, 0, 60, {}, {0, 0, 1, 1}},
        {"tilted letterboxed", true, 5, 60, {20, -30, 5}, {0, 0.1f, 1, 0.8f}},
        {"perspective", false, 5, 45, {25, 45, 0}, {0, 0, 1, 1}},
        {"zero field of view", false, 5, 0, {}, {0, 0, 1, 1}},
    };
    // The last point is the rig's own position and so the camera's, which puts it at depth 0,
    // where a perspective division needs care.
    const Vector3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 7, 10}, {3, -2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = GameObject::Create("Cam", rig->transform());
        go->transform()->SetLocalEulerAngles(c.euler);
        Camera* cam = go->AddComponent<Camera>();
        cam->orthographic = c.ortho;
        cam->orthographicSize = c.size;
        cam->fieldOfView = c.fov;
        cam->rect = c.viewport;
        // Must come after the last camera setting, because the points below use this one
        // projection without asking the camera again.
        const ViewportProjection view = cam->viewportProjection();
        for (Vector3 p : points) {
            Vector3 expected = cam->WorldToViewportPoint(p);
            Vector3 got = view.WorldToViewportPoint(p);
            // Exact equality, with no tolerance. As NaN is not equal to itself, the zero-size and
            // zero-angle cameras must give real numbers too.
            EXPECT_EQ(got.x, expected.x);
            EXPECT_EQ(got.y, expected.y);
            EXPECT_EQ(got.z, expected.z);
            // And back through the independent inverse mapping.
            if (c.size != 0 && (c.ortho || c.fov != 0)) {
                // Left out for a zero size or angle, where the view has no extent and the mapping
                // cannot be undone.
                Vector3 back = cam->ViewportToWorldPoint(got);
                EXPECT_NEAR(back.x, p.x, 2e-3f);
                EXPECT_NEAR(back.y, p.y, 2e-3f);
                EXPECT_NEAR(back.z, p.z, 2e-3f);
            }
        }
        DestroyImmediate(go);
    }
}
