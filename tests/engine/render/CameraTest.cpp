/*
 * Checks the camera's conversions between world, viewport and screen, and the choice of main
 * camera. One test compares against points worked out by hand, one sends points to the screen and
 * back for differently placed cameras, and one follows the choice as cameras are disabled or
 * deactivated. Screen points carry the distance from the camera as their z, which is what makes
 * the way back possible.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/render/Camera.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

Camera* MakeCamera(Vector3 pos, Vector3 euler, bool ortho, const char* tag = "MainCamera") {
    GameObject* go = GameObject::Create("Cam");
    go->SetTag(tag);
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    Camera* c = go->AddComponent<Camera>();
    c->orthographic = ortho;
    return c;
}

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST(CameraConversions, OrthographicScreenPointsOfKnownWorldPoints) {
    UiScene scene(1080, 1920);
    Camera* cam = MakeCamera({0, 0, -10}, {}, true);
    cam->orthographicSize = 8; // 16 units tall, 9 units wide on a 9:16 screen
    // 1920 pixels over 16 units are 120 per unit, so (4.5, 8) lies 540 right and 960 up of the
    // centre (540, 960), in the corner. The z of 10 is the distance from the camera at z = -10.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {540, 960, 10});
    ExpectNear(cam->WorldToScreenPoint({4.5f, 8, 0}), {1080, 1920, 10});
    ExpectNear(cam->WorldToViewportPoint({-4.5f, -8, 5}), {0, 0, 15});
    ExpectNear(cam->ScreenToWorldPoint({1080, 0, 10}), {4.5f, -8, 0});

    // A viewport letterboxed to the middle half of the height.
    cam->rect = {0, 0.25f, 1, 0.5f};
    EXPECT_EQ(cam->pixelRect(), engine::Rect(0, 480, 1080, 960));
    // The view is still 16 units tall but now fills 960 pixels from 480 up, so its top edge is at
    // 1440.
    ExpectNear(cam->WorldToScreenPoint({0, 8, 0}), {540, 1440, 10});
    ExpectNear(cam->ScreenToViewportPoint({540, 480, 0}), {0.5f, 0, 0});
}

TEST(CameraConversions, WorldScreenWorldRoundTripsForEveryKindOfCamera) {
    struct Case {
        const char* what;
        Vector3 pos, euler;
        bool ortho;
        engine::Rect viewport;
    };
    const Case cases[] = {
        {"2D board camera", {0, 2, -10}, {0, 0, 0}, true, {0, 0, 1, 1}},
        {"tilted tower camera", {10, 60, -80}, {20, -30, 0}, true, {0, 0.1f, 1, 0.8f}},
        {"rolled orthographic", {0, 0, -5}, {0, 0, 30}, true, {0, 0, 1, 1}},
        {"perspective edit-room camera", {3, 4, -12}, {25, 45, 0}, false, {0, 0, 1, 1}},
    };
    const Vector3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 7, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiScene scene(1080, 1920);
        Camera* cam = MakeCamera(c.pos, c.euler, c.ortho);
        cam->rect = c.viewport;
        for (Vector3 p : points) {
            Vector3 s = cam->WorldToScreenPoint(p);
            ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
            Vector3 v = cam->WorldToViewportPoint(p);
            ExpectNear(cam->ViewportToWorldPoint(v), p, 2e-3f);
            // The ray through the point's screen position passes through the point.
            Ray ray = cam->ScreenPointToRay({s.x, s.y});
            Vector3 toP = p - ray.origin;
            // The dot product is the distance along the ray to the spot nearest the point. If the
            // ray misses, GetPoint gives that spot instead of the point and the check fails.
            float along = Vector3::Dot(toP, ray.direction);
            ExpectNear(ray.GetPoint(along), p, 5e-3f);
        }
    }
}

TEST(CameraConversions, MainCameraIsTheFirstEnabledTaggedOne) {
    UiScene scene;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera({}, {}, true, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera({}, {}, true);
    Camera* b = MakeCamera({}, {}, true);
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    other->depth = -1;
    a->SetEnabled(true);
    // The full list includes the untagged camera, which can never be the main one, and leaves out
    // the one on the inactive object.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{other, a}));
}
