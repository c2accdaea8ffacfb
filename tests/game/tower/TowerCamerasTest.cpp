/*
 * Checks how input states, floor counts and finger gestures steer the tower's cameras. Tests of
 * the whole lobby use LobbyTowerWorld, while the state timing and the picture format need just a
 * bare TowerScene. A state change is posted on the event bus, and the tower and both cameras
 * switch themselves and their gesture components in response. The lobby opens with a zoom and, on
 * a tall tower, a glide, so the tests let time run before they measure sizes or send gestures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LobbyTowerWorld.h"
#include "TowerTestScene.h"
#include "engine/LayerMask.h"
#include "engine/input/Input.h"
#include "engine/render/Physics.h"
#include "engine/services/Application.h"
#include "game/core/EventManager.h"
#include "game/tower/cameras/O_CameraResolution.h"
#include "game/tower/cameras/O_Camera_EditRoom.h"
#include "game/tower/cameras/O_Camera_ShowTower.h"
#include "game/tower/cameras/O_TowerSwipe.h"

namespace {

using towerlobby::LobbyTowerWorld;
using Bus = VarnelLibrary::EventSystem::EventManager;

// The camera parts of the lobby, as its builder made them.
struct Cameras {
    // The pointers are looked up when the struct is created and belong to that scene. After a
    // scene load a new Cameras is needed.
    O_Camera_ShowTower* show = engine::FindObjectOfType<O_Camera_ShowTower>(true);
    O_Camera_EditRoom* edit = engine::FindObjectOfType<O_Camera_EditRoom>(true);
    // The engine camera sits on cameraObject, which can be switched off separately from the
    // component that controls it.
    engine::Camera* tower() const { return show->cameraObject->GetComponent<engine::Camera>(); }
    engine::Transform* towerCam() const { return show->cameraObject->transform(); }
};

// Takes fractions of the screen, so the gestures below don't depend on its pixel size.
engine::Vector2 ScreenAt(float x, float y) {
    return {engine::Application::screenWidth() * x, engine::Application::screenHeight() * y};
}

TEST(InputState, TheFirstStateComesTwoFramesAfterStartAndEveryChangeIsPosted) {
    towertest::TowerScene scene;
    std::vector<InputState> heard;
    struct Listener : engine::Component {
        std::vector<InputState>* heard = nullptr;
        void On(EVENT_TYPE, engine::Object*, const InputState& s) { heard->push_back(s); }
    };
    auto* listener = engine::GameObject::Create("Listener")->AddComponent<Listener>();
    // Must be set before the listener is registered, because On writes through this pointer.
    listener->heard = &heard;
    Bus::Instance()->AddListener<EVENT_TYPE::CHANGE_INPUT_STATE>(listener, &Listener::On);
    scene.Step(1);
    EXPECT_TRUE(heard.empty()) << "nothing in the first frame";
    scene.Step(2);
    ASSERT_EQ(heard, std::vector<InputState>{InputState::SHOW_TOWER});
    // The same state again still posts; the tap threshold follows each state.
    scene.input->ChangeInputState(InputState::SHOW_TOWER);
    // The bus gets one more event although the state did not change, so listeners must cope with
    // repeats.
    EXPECT_EQ(heard.size(), 2u);
    for (auto [state, threshold] :
         {std::pair{InputState::EDIT_ROOM, 0.1f}, std::pair{InputState::SELECTED_FURNITURE, 0.5f},
          std::pair{InputState::EDIT_TOWER, 0.5f}}) {
        scene.input->ChangeInputState(state);
        EXPECT_FLOAT_EQ(engine::Input::tapThreshold(), threshold);
    }
    // The vector is declared after the scene and therefore destroyed before it. Without this line
    // a late event could write into a vector that no longer exists.
    Bus::Instance()->RemoveListener<EVENT_TYPE::CHANGE_INPUT_STATE>(listener, &Listener::On);
}

TEST(TowerCameras, EachInputStateSwitchesTheTowerTheCamerasAndTheirGestures) {
    LobbyTowerWorld w("states");
    ASSERT_TRUE(w.Enter());
    w.Seconds(1.2); // the opening zoom is over
    Cameras c;
    // Both lookups can yield null, and everything below dereferences them.
    ASSERT_TRUE(c.show && c.edit);
    O_Tower* tower = LobbyTowerWorld::Tower();
    EXPECT_EQ(LobbyTowerWorld::Input()->nowInputState, InputState::SHOW_TOWER);
    EXPECT_FALSE(c.edit->cameraObject->activeSelf()) << "the edit-room camera is off from start";
    EXPECT_FLOAT_EQ(c.tower()->orthographicSize, c.show->cameraPinch->maxCameraSize);
    struct Row {
        InputState state;
        bool tower, swipes, icons, towerCamera, pinch, drag, editCamera;
        float tap;
    };
    // The rows run in order on one lobby, so each also tests the switch from the row before.
    // SHOW_TOWER appears twice, to be reached from wall editing and from furniture editing. In the
    // two room states the swipes stay enabled although the tower object itself is inactive.
    const Row rows[] = {
        {InputState::EDIT_TOWER, true, true, true, true, false, true, false, 0.5f},
        {InputState::EDIT_WAll, true, false, false, true, false, true, false, 0.5f},
        {InputState::SHOW_TOWER, true, true, false, true, true, true, false, 0.5f},
        {InputState::EDIT_ROOM, false, true, false, false, false, false, true, 0.1f},
        {InputState::SELECTED_FURNITURE, false, true, false, false, false, false, true, 0.5f},
        {InputState::SHOW_TOWER, true, true, false, true, true, true, false, 0.5f},
    };
    // The loop sets the states directly instead of tapping the edit button, so the edit type has
    // to be set by hand first.
    tower->SetTowerEditType(TowerEditType::EditStructure);
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.state));
        LobbyTowerWorld::Input()->ChangeInputState(r.state);
        w.Frames(1);
        EXPECT_EQ(tower->gameObject()->activeSelf(), r.tower);
        EXPECT_EQ(tower->swipeLeft->enabled(), r.swipes);
        EXPECT_EQ(tower->swipeRight->enabled(), r.swipes);
        EXPECT_EQ(!LobbyTowerWorld::Icons().empty(), r.icons);
        EXPECT_EQ(c.show->cameraObject->activeSelf(), r.towerCamera);
        EXPECT_EQ(c.show->cameraPinch->enabled(), r.pinch);
        EXPECT_EQ(c.show->cameraDrag->enabled(), r.drag);
        EXPECT_EQ(c.edit->cameraObject->activeSelf(), r.editCamera);
        EXPECT_EQ(c.edit->cameraPinch->enabled(), r.editCamera);
        EXPECT_EQ(c.edit->cameraRotate->enabled(), r.editCamera);
        EXPECT_FLOAT_EQ(engine::Input::tapThreshold(), r.tap);
        // Both structure states put the tower camera at a fixed size of 48, whatever it was
        // before.
        if (r.state == InputState::EDIT_TOWER || r.state == InputState::EDIT_WAll) {
            EXPECT_FLOAT_EQ(c.tower()->orthographicSize, 48);
        }
    }
    // Back to just looking, the size stays 48 until the player pinches.
    EXPECT_FLOAT_EQ(c.tower()->orthographicSize, 48);
}

TEST(TowerCameras, TheHeightRangeFollowsTheFloorsAndADragStartsAfterFivePercent) {
    LobbyTowerWorld w("drag");
    ASSERT_TRUE(w.Enter());
    Cameras c;
    O_CameraDrag* drag = c.show->cameraDrag.get();
    w.Seconds(2.5);
    EXPECT_FLOAT_EQ(drag->maxCameraPosY, 90);
    EXPECT_NEAR(c.towerCam()->position().y, 90, 1e-3) << "one floor: no glide";

    // Fills floors 0 to 5 on one side, which makes six floors.
    for (int y = 0; y < 6; ++y)
        ASSERT_TRUE(w.StageRoom({0, static_cast<float>(y)}, WallType::AllPossible));
    // A new start of the lobby builds the six floors; its clock starts with the scene.
    engine::SceneManager::LoadScene("Lobby");
    w.Frames(1);
    // The load replaced the lobby's objects, so the old pointers must not be used any more.
    c = Cameras{};
    drag = c.show->cameraDrag.get();
    // Stops shortly before the delay of 1.01 s is over. The next 0.5 s ends at about 1.45 s,
    // halfway through the 0.9 s glide, and the last 0.5 s passes its end at 1.91 s.
    w.Seconds(0.95);
    EXPECT_NEAR(c.towerCam()->position().y, 90, 1e-3) << "the glide waits 1.01 s";
    w.Seconds(0.5);
    // Six floors give 75 + 15 * 6 = 165.
    EXPECT_FLOAT_EQ(drag->maxCameraPosY, 165);
    const float midway = c.towerCam()->position().y;
    // Loose bounds, as the exact height depends on the glide's curve and the frame timing; they
    // prove that the camera is under way and has not jumped.
    EXPECT_GT(midway, 95);
    EXPECT_LT(midway, 148);
    w.Seconds(0.5);
    EXPECT_NEAR(c.towerCam()->position().y, 150, 1e-3) << "0.9 s glide to the top floor";

    // A press that moves less than 5 % of the screen height does not drag.
    const float h = static_cast<float>(engine::Application::screenHeight());
    // Movements are measured from this point as shares of the screen height: 4 % stays below the
    // threshold of 5 %, 6 % and 7 % are beyond it.
    const engine::Vector2 start = ScreenAt(0.5f, 0.45f);
    engine::Input::Press(start);
    w.Frames(2);
    engine::Input::MoveTo(start + engine::Vector2{0, h * 0.04f});
    w.Frames(2);
    EXPECT_NEAR(c.towerCam()->position().y, 150, 1e-3);
    engine::Input::MoveTo(start + engine::Vector2{0, h * 0.06f});
    w.Frames(2);
    engine::Input::MoveTo(start + engine::Vector2{0, h * 0.07f});
    w.Frames(2);
    const float moved = c.towerCam()->position().y;
    EXPECT_LT(moved, 150) << "past the threshold a finger moving up lowers the camera";
    // Once dragging, a small movement moves it too.
    engine::Input::MoveTo(start + engine::Vector2{0, h * 0.072f});
    // The last step is just 0.2 % of the height, so it moves the camera because the threshold
    // applies to the start of a drag and not to each movement.
    w.Frames(2);
    EXPECT_LT(c.towerCam()->position().y, moved);
    engine::Input::Release(start + engine::Vector2{0, h * 0.072f});
    w.Frames(2);

    // A new floor raises the top.
    Bus::Instance()->PostNotification<EVENT_TYPE::CREATE_NEW_FLOOR>(nullptr, 7);
    // No floor was built: the limit follows the number in the event, 75 + 15 * 7 = 180.
    EXPECT_FLOAT_EQ(drag->maxCameraPosY, 180);
}

TEST(TowerCameras, APinchStopsAtTheSizeRange) {
    LobbyTowerWorld w("pinch");
    ASSERT_TRUE(w.Enter());
    w.Seconds(1.2);
    Cameras c;
    O_CameraPinch* pinch = c.show->cameraPinch.get();
    // The opening zoom must be over, or it would change the size at the same time as the fingers.
    ASSERT_FALSE(pinch->nowDoSizing);
    // Two fingers closing (zoom out) far past the widest size.
    const engine::Vector2 a = ScreenAt(0.3f, 0.5f), b = ScreenAt(0.7f, 0.5f);
    engine::Input::Press(a, 1);
    engine::Input::Press(b, 2);
    w.Frames(2);
    // The gap shrinks from 0.4 to 0.1 of the width. The camera already starts at its widest, so
    // the size has to hold at the limit.
    engine::Input::MoveTo(ScreenAt(0.45f, 0.5f), 1);
    engine::Input::MoveTo(ScreenAt(0.55f, 0.5f), 2);
    w.Frames(2);
    EXPECT_FLOAT_EQ(c.tower()->orthographicSize, pinch->maxCameraSize);
    // Spreading them wide zooms in, down to the narrowest size.
    engine::Input::MoveTo(ScreenAt(0.0f, 0.5f), 1);
    engine::Input::MoveTo(ScreenAt(1.0f, 0.5f), 2);
    w.Frames(2);
    const float narrower = c.tower()->orthographicSize;
    EXPECT_LT(narrower, pinch->maxCameraSize);
    EXPECT_GE(narrower, pinch->minCameraSize);
    // The spread alone need not reach the lower limit, so thirty wheel steps push the size well
    // past it to test the clamp.
    for (int i = 0; i < 30; ++i)
        engine::Input::Wheel(1, ScreenAt(0.5f, 0.5f));
    w.Frames(3);
    EXPECT_FLOAT_EQ(c.tower()->orthographicSize, pinch->minCameraSize);
    engine::Input::Release(ScreenAt(0.0f, 0.5f), 1);
    engine::Input::Release(ScreenAt(1.0f, 0.5f), 2);
    w.Frames(2);
}

TEST(TowerCameras, ABackgroundTapTurnsTheEditRoomCameraBackToItsFirstPose) {
    LobbyTowerWorld w("background");
    ASSERT_TRUE(w.Enter());
    w.Seconds(1.2);
    Cameras c;
    LobbyTowerWorld::Input()->ChangeInputState(InputState::EDIT_ROOM);
    w.Frames(2);
    O_CameraRotate* rotate = c.edit->cameraRotate.get();
    engine::Camera* cam = c.edit->cameraObject->GetComponent<engine::Camera>();
    // The points below are turned into rays with this camera, so it has to be the one that the
    // taps go through.
    ASSERT_EQ(engine::Camera::main(), cam);
    const engine::Quaternion first = rotate->transform()->localRotation();
    const float firstSize = cam->orthographicSize;
    // A one-finger drag orbits the pivot; a wheel step zooms.
    const engine::Vector2 p = ScreenAt(0.5f, 0.5f);
    engine::Input::Press(p);
    w.Frames(2);
    engine::Input::MoveTo(p + engine::Vector2{60, 40});
    w.Frames(2);
    engine::Input::Release(p + engine::Vector2{60, 40});
    engine::Input::Wheel(1, p);
    w.Frames(3);
    // Makes sure that the view really left its first pose; otherwise the return checked below
    // would prove nothing.
    EXPECT_GT(engine::Quaternion::Angle(rotate->transform()->localRotation(), first), 10);
    EXPECT_NE(cam->orthographicSize, firstSize);

    // A tap on the background (nothing else under it, the edit room beside it): back in
    // 0.5 s, both turn and size.
    auto* reset = engine::FindObjectOfType<O_CameraInitCollider>(true);
    engine::Vector2 background = ScreenAt(0.5f, 0.05f);
    // Looks for a free spot along the left and right edges, from the bottom up. A point counts
    // when the first thing its ray meets is on the CameraInitCollider layer, so nothing nearer
    // covers it. The last match wins, and the bottom centre is used if there is none.
    for (float y = 0.05f; y < 0.95f; y += 0.05f)
        for (float x : {0.05f, 0.95f}) {
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(cam->ScreenPointToRay(ScreenAt(x, y)), hit,
                                         engine::Physics::Infinity,
                                         reset->checkBackgroundLayerMask) &&
                hit.transform()->gameObject()->layer() ==
                    engine::LayerMask::NameToLayer("CameraInitCollider"))
                background = ScreenAt(x, y);
        }
    engine::Input::Tap(background);
    w.Frames(2);
    EXPECT_TRUE(rotate->nowDoRotating);
    // Slightly longer than the 0.5 s return, so the pose and the size have arrived.
    w.Seconds(0.55);
    EXPECT_LT(engine::Quaternion::Angle(rotate->transform()->localRotation(), first), 0.01f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, firstSize);
    EXPECT_FALSE(rotate->nowDoRotating);
}

TEST(TowerCameras, TheResolutionKeepsANineBySixteenPictureWithBlackBars) {
    struct Case {
        int width, height;
        engine::Rect want;
    };
    // 540x960 is 9:16 already and fills the screen. On 1200x1200 the picture is 9/16 = 0.5625 of
    // the width, with the rest split between left and right. On 1080x2400 it needs 1080 * 16 / 9 =
    // 1920 of 2400 pixels, a height of 0.8 with bars of 0.1 above and below.
    const Case cases[] = {
        {540, 960, {0, 0, 1, 1}},
        {1200, 1200, {(1 - 0.5625f) / 2, 0, 0.5625f, 1}},
        {1080, 2400, {0, 0.1f, 1, 0.8f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height));
        towertest::TowerScene scene;
        // The size is set before the component is added, so its first step already works with the
        // size of this case.
        scene.driver.service<engine::ApplicationService>().SetScreenSize(k.width, k.height);
        engine::GameObject* go = engine::GameObject::Create("Cam");
        auto* cam = go->AddComponent<engine::Camera>();
        go->AddComponent<O_CameraResolution>();
        scene.Step(1);
        EXPECT_NEAR(cam->rect.x, k.want.x, 1e-4f);
        EXPECT_NEAR(cam->rect.y, k.want.y, 1e-4f);
        EXPECT_NEAR(cam->rect.width, k.want.width, 1e-4f);
        EXPECT_NEAR(cam->rect.height, k.want.height, 1e-4f);
        // The camera draws inside its rect alone, so the bars depend on the whole screen being
        // cleared first.
        EXPECT_TRUE(cam->clearScreenBeforePass);
    }
}

} // namespace
