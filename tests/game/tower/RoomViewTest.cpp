/*
 * Checks what a room looks like over time and from the lobby camera. The projector tests step
 * frames of 1/60 s and follow how long a room's shadow stays on, how its colour fades and whether
 * the routines end with the room. The last test renders an object id for each pixel and counts
 * which pieces can be seen as the tower turns. The shadow tests first wait out the fade that a
 * load starts, because it would mix with the spans they measure.
 */
#include <gtest/gtest.h>

#include "TowerTestScene.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRaster.h"
#include "engine/render/ShadowProjector.h"
#include "engine/services/ApplicationService.h"

using namespace towertest;
using engine::Color;
using engine::Vector3;

namespace {

// Both parts have to be enabled, so the shadow counts as off as soon as either of them stops.
bool On(O_GridController* room) {
    return room->shadowTextureRenderer->enabled() && room->drawTargetObject->enabled();
}

// Steps frames of 1/60 s until the projector is off; the time it stayed on.
float OnFor(TowerScene& s, O_GridController* room) {
    // The cap of 600 frames, ten seconds, ends the loop for a projector that never goes off, and
    // the caller's comparison then fails.
    int frames = 0;
    while (On(room) && frames < 600) {
        s.Step();
        ++frames;
    }
    return frames / 60.0f;
}

} // namespace

TEST(Projector, SpansExtendFramesDoNotCutThemAndColourFadesRestartFromTheColourReached) {
    TowerScene s;
    O_GridController* room = TowerScene::Room();
    ASSERT_TRUE(s.Load(room, RoomData({0, 0}, WallType::AllPossible)));
    s.Step(70); // the load's fade is over
    ASSERT_FALSE(On(room));

    s.projector->ComputeShadowDuring(0.3f, room);
    s.Step(6); // 0.1 s
    // At this point 0.2 s of the first span are left. The new request brings the remaining time to
    // 0.5 s instead of adding up to 0.7 s.
    s.projector->ComputeShadowDuring(0.5f, room);
    EXPECT_NEAR(OnFor(s, room), 0.5f, 2.5f / 60);

    s.projector->ComputeShadowDuring(0.3f, room);
    s.projector->ComputeShadowFrame(room);
    s.Step();
    EXPECT_TRUE(On(room)) << "the frame's end leaves a running span on";
    // One frame of the span has already been used by the step above. The tolerance of two and a
    // half frames allows for rounding to whole frames.
    EXPECT_NEAR(OnFor(s, room), 0.3f - 1 / 60.0f, 2.5f / 60);

    // Two fades 0.4 s apart: the second starts from the colour reached, one second from then.
    room->shadowTextureRenderer->shadowColor = Color(0, 0, 0, 0);
    // A fade takes one second, so after 24 frames, 0.4 s, the alpha should be about 0.4.
    s.projector->ChangeShadowColor(Color(0, 0, 0, 1), room);
    s.Step(24);
    const float reached = room->shadowTextureRenderer->shadowColor.a;
    EXPECT_NEAR(reached, 0.4f, 0.03f);
    s.projector->ChangeShadowColor(Color(0, 0, 0, 0), room);
    // Half of the second fade has passed, so half of the reached alpha is left: about 0.2. A fade
    // that restarted from the full colour would show about 0.5.
    s.Step(30);
    EXPECT_NEAR(room->shadowTextureRenderer->shadowColor.a, reached * 0.5f, 0.03f);
    // Together 61 frames, just over a second, after which the colour must be exactly the target
    // and the routine's entry gone.
    s.Step(31);
    EXPECT_EQ(room->shadowTextureRenderer->shadowColor, Color(0, 0, 0, 0));
    EXPECT_TRUE(s.projector->changeShadowColorCor.empty());

    // A projector's own material stays; one without gets the controller's.
    auto own = std::make_shared<engine::Material>("Own");
    auto shared = std::make_shared<engine::Material>("Shadow");
    s.projector->shadowMaterial = shared;
    auto* projector = room->shadowTextureRenderer->GetComponent<engine::ShadowProjector>();
    projector->material = own;
    // The material is settled when a shadow is requested, so it has to be set on the projector
    // before this call.
    s.projector->ComputeShadowFrame(room);
    EXPECT_EQ(projector->material, own);
    O_GridController* other = TowerScene::Room();
    s.projector->ComputeShadowFrame(other);
    EXPECT_EQ(other->shadowTextureRenderer->GetComponent<engine::ShadowProjector>()->material,
              shared);
}

TEST(Projector, ADestroyedRoomsRoutinesEndAndAStandingRoomDrawsNoMask) {
    TowerScene s;
    O_GridController* room = TowerScene::Room();
    ASSERT_TRUE(s.Load(room, RoomData({0, 0}, {Piece(2, 5, 0, 5, 0), Piece(3, 10, 0, 9, 0)},
                                      WallType::AllPossible)));
    s.Step(70);
    // The load has drawn at least one mask. The count is kept to show that an unchanged room adds
    // none in the next second.
    const std::uint64_t drawn = room->shadowTextureRenderer->masksDrawn();
    EXPECT_GT(drawn, 0u);
    s.Step(60);
    EXPECT_EQ(room->shadowTextureRenderer->masksDrawn(), drawn) << "a standing room draws none";

    O_GridController* doomed = TowerScene::Room();
    // Starts all three kinds of request and destroys the room before any frame has run, the
    // earliest point at which they can lose it.
    s.projector->ComputeShadowDuring(1.0f, doomed);
    s.projector->ChangeShadowColor(Color(1, 0, 0, 1), doomed);
    s.projector->ComputeShadowFrame(doomed);
    engine::Destroy(doomed->gameObject());
    // A second and a half outlasts both the span and the fade. After the destroy the room's
    // pointer serves only as a key and is not dereferenced.
    s.Step(90);
    EXPECT_EQ(s.projector->remainTime.count(doomed), 0u);
    EXPECT_EQ(s.projector->changeShadowColorCor.count(doomed), 0u);
}

namespace {

// The lobby's view: orthographic, from above the open corner of the room facing the camera.
engine::Camera* LobbyCamera(Vector3 target) {
    engine::GameObject* go = engine::GameObject::Create("Camera");
    const engine::Quaternion q = engine::Quaternion::Euler(30, 225, 0);
    go->transform()->SetRotation(q);
    // Backs away from the target along the view direction. The projection is orthographic, so the
    // distance of 120 does not change sizes; it only has to stay within the far plane at 400.
    go->transform()->SetPosition(target - q * Vector3{0, 0, 1} * 120);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographicSize = 30;
    cam->farClipPlane = 400;
    engine::GameObject::Create("Sun")
        ->AddComponent<engine::DirectionalLight>()
        ->transform()
        ->SetEulerAngles({50, 200, 0});
    return cam;
}

// Counts the pixels of an object and everything below it, because a piece may be drawn by child
// objects. An id of 0 means an empty pixel, and the others are one higher than their index in
// objects.
int PixelsOf(const engine::MeshFrame& f, const engine::GameObject* root) {
    int n = 0;
    for (std::uint32_t id : f.id)
        if (id && f.objects[id - 1]->transform()->IsChildOf(root->transform()))
            ++n;
    return n;
}

} // namespace

TEST(RoomProbe, TheRoomBehindStaysHiddenByTheFrontRoomsWallsAtEveryRestAngle) {
    TowerScene s;
    // The screen size must be fixed before rendering, since the pixel counts below depend on it.
    s.driver.service<engine::ApplicationService>().SetScreenSize(360, 640);
    engine::GameObject* tower = engine::GameObject::Create("Tower");
    std::vector<O_GridController*> rooms;
    // Places four rooms on one level, one per side, with the same two pieces in each.
    for (int side = 0; side < 4; ++side) {
        O_GridController* room = TowerScene::Room();
        room->transform()->SetParent(tower->transform(), false);
        ASSERT_TRUE(s.Load(room, RoomData({static_cast<float>(side), 0},
                                          {Piece(3, 7, 0, 7, 0), Piece(5, 1, 4, 7, 0)},
                                          WallType::AllPossible)));
        rooms.push_back(room);
    }
    engine::Camera* cam = LobbyCamera({0, 7, 0});
    for (int turn = 0; turn < 4; ++turn) {
        tower->transform()->SetEulerAngles({0, 90.0f * turn, 0});
        const engine::MeshFrame f = engine::MeshRaster::Render(*cam);
        // The front room's open corner points at the camera; the back room's away from it.
        auto cornerDepth = [&](O_GridController* r) {
            // In view space a smaller z is nearer, so the room whose open corner comes first in
            // the sorted list is the front one.
            return cam->WorldToView(r->transform()->TransformPoint({15, 0, 15})).z;
        };
        // Sorts a copy, so the rooms keep their order by side for the next turn.
        auto byDepth = rooms;
        std::sort(byDepth.begin(), byDepth.end(),
                  [&](auto* a, auto* b) { return cornerDepth(a) < cornerDepth(b); });
        const std::string what = "tower at " + std::to_string(90 * turn);
        for (const auto& item : byDepth.front()->itemList)
            EXPECT_GT(PixelsOf(f, item->gameObject()), 50) << what << ": the front room's pieces";
        for (const auto& item : byDepth.back()->itemList)
            EXPECT_EQ(PixelsOf(f, item->gameObject()), 0) << what << ": the room behind";
        // The wall piece on its wall shows in front of the wall.
        O_Item* shelf = byDepth.front()->itemList[1].get();
        // A point on the shelf, given in its own axes, is projected to the screen; the object
        // drawn at that pixel must belong to the shelf and not to the wall behind it.
        const Vector3 face = shelf->transform()->TransformPoint({0.5f, 0.5f, 0});
        const engine::GameObject* seen = f.ObjectAt(cam->WorldToScreenPoint(face).xy());
        ASSERT_TRUE(seen) << what;
        EXPECT_TRUE(seen->transform()->IsChildOf(shelf->transform()))
            << what << ": " << seen->name();
    }
}
