/*
 * Checks how screen positions become world positions at a fixed distance or on a plane, and when a
 * finger movement counts as a swipe in a wanted direction. The depth tests share a small scene
 * with round numbers, so that expected points can be worked out by hand. The swipe test needs no
 * scene and hands start and end points straight to SwipeBase.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/input/ScreenDepth.h"
#include "engine/input/SwipeBase.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// 200 x 400 pixels; the camera at (0, 0, -50) looks along +z, 10 pixels per world unit.
struct DepthScene : uitest::UiScene {
    Camera* cam;
    DepthScene() : UiScene(200, 400) {
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition({0, 0, -50});
        cam = go->AddComponent<Camera>();
        // The size is half the view height: 40 units over 400 pixels.
        cam->orthographicSize = 20;
    }
};

TEST(ScreenDepth, FixedDistanceCountsFromTheCameraForBothProjections) {
    DepthScene s;
    ScreenDepth depth; // 10 in front
    ExpectNear(depth.Convert({100, 200}, s.cam), {0, 0, -40});
    // 50 pixels right and 100 up of the screen centre make 5 and 10 units.
    ExpectNear(depth.Convert({150, 300}, s.cam), {5, 10, -40});
    // A screen movement is a world movement in the view plane, 1/10 of the pixels.
    ExpectNear(depth.ConvertDelta({100, 200}, {100, 260}, s.cam), {0, 6, 0});

    s.cam->orthographic = false;
    s.cam->fieldOfView = 90; // half the screen height is the distance
    ExpectNear(depth.Convert({100, 400}, s.cam), {0, 10, -40});
}

TEST(ScreenDepth, APlaneTakesWhereTheRayMeetsItAndRefusesParallelOrBehindRays) {
    DepthScene s;
    ScreenDepth ground{ScreenDepth::Kind::Plane, 0, {0, 0, 20}, {0, 0, 1}};
    ExpectNear(ground.Convert({100, 200}, s.cam), {0, 0, 20});
    Vector3 world;
    ScreenDepth parallel{ScreenDepth::Kind::Plane, 0, {0, 0, 0}, {0, 1, 0}};
    EXPECT_FALSE(parallel.TryConvert({100, 200}, s.cam, world));
    ScreenDepth behind{ScreenDepth::Kind::Plane, 0, {0, 0, -80}, {0, 0, 1}};
    EXPECT_FALSE(behind.TryConvert({100, 200}, s.cam, world));
    // With no point to convert to, the movement is zero rather than a leftover value.
    EXPECT_EQ(behind.ConvertDelta({0, 0}, {10, 10}, s.cam), Vector3::zero());
    EXPECT_FALSE(ground.TryConvert({1, 1}, nullptr, world));
}

TEST(SwipeBase, FiresWithinTheArcOfItsDirectionAndOverItsLength) {
    struct Case {
        const char* name;
        float angle, arc, length;
        Vector2 move;
        bool fires;
    };
    // An arc of 90 allows 45 degrees to either side: (80, 77) lies at 43.9 degrees, (80, 83) at
    // 46.1. The move (-80, -30) points to -159.4 degrees, which is 20.6 from 180 once wrapped. A
    // negative arc accepts each direction, but a zero move has none and is refused even at length
    // 0.
    const Case cases[] = {
        {"right", 0, 90, 50, {80, 0}, true},
        {"right, 44 degrees up", 0, 90, 50, {80, 77}, true},
        {"right, 46 degrees up", 0, 90, 50, {80, 83}, false},
        {"left across the 180 seam, below", 180, 90, 50, {-80, -30}, true},
        {"left across the 180 seam, above", -180, 90, 50, {-80, 30}, true},
        {"up is no left", 180, 90, 50, {0, 100}, false},
        {"too short", 0, 90, 50, {49, 0}, false},
        {"any direction", 0, -1, 50, {-10, -60}, true},
        {"no movement", 0, -1, 0, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwipeBase swipe;
        swipe.requiredAngle = c.angle;
        swipe.requiredArc = c.arc;
        swipe.requiredLength = c.length;
        int fired = 0;
        swipe.onSwipe.Subscribe([&](Vector2 a, Vector2 b) {
            ++fired;
            EXPECT_EQ(b - a, c.move);
        });
        EXPECT_EQ(swipe.HandleSwipe({300, 300}, Vector2{300, 300} + c.move), c.fires);
        EXPECT_EQ(fired, c.fires ? 1 : 0);
    }
}

} // namespace
