#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "game/puzzle/modes/camera/S_CameraController.h"

namespace {

using engine::Vector3;

// The puzzle camera at rest at (1, 2, -10) with an orthographic size of 10;
// frames of 0.01 s.
class CameraEffects : public ::testing::Test {
protected:
    CameraEffects() {
        engine::Random::InitState(3);
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->transform()->SetPosition(rest);
        camera = go->AddComponent<engine::Camera>();
        camera->orthographicSize = 10;
        controller = go->AddComponent<S_CameraController>();
    }
    void Frames(int n) { driver.Run(n, 0.01); }
    Vector3 Pos() const { return camera->transform()->position(); }

    engine::Driver driver;
    const Vector3 rest{1, 2, -10};
    engine::Camera* camera = nullptr;
    S_CameraController* controller = nullptr;
};

TEST_F(CameraEffects, SizePulseZoomsAndEasesBack) {
    ASSERT_EQ(S_CameraController::Instance(), controller);
    // The size per frame: in to 9.2 over 0.05 s, back to 10 over 0.2 s.
    auto trace = [&](int frames) {
        std::vector<float> sizes;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            sizes.push_back(camera->orthographicSize);
        }
        return sizes;
    };
    controller->ShakeCameraSize(0.92f);
    const std::vector<float> sizes = trace(40);
    const auto lowest = std::min_element(sizes.begin(), sizes.end());
    EXPECT_FLOAT_EQ(*lowest, 9.2f);
    const long atLowest = lowest - sizes.begin() + 1; // frames after the call
    EXPECT_GE(atLowest, 5);
    EXPECT_LE(atLowest, 6);
    EXPECT_LT(sizes[static_cast<std::size_t>(atLowest) + 10], 10.0f);
    EXPECT_FLOAT_EQ(sizes[static_cast<std::size_t>(atLowest) + 20], 10.0f);
    for (std::size_t i = 1; i < sizes.size(); ++i) // down, then up, never past rest
        EXPECT_LE(sizes[i], 10.0f);

    // A new pulse starts from the resting size, not from where the last one is.
    controller->ShakeCameraSize(0.95f);
    Frames(3);
    controller->ShakeCameraSize(0.97f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 10.0f);
    const std::vector<float> again = trace(40);
    EXPECT_FLOAT_EQ(*std::min_element(again.begin(), again.end()), 9.7f);
    EXPECT_FLOAT_EQ(again.back(), 10.0f);
}

TEST_F(CameraEffects, RateZeroTouchesNothing) {
    controller->ShakeCameraPos(0.5f, 0.3f, 10);
    Frames(5);
    camera->orthographicSize = 12; // someone else's change
    const Vector3 during = Pos();
    ASSERT_NE(during, rest);
    controller->ShakeCameraSize(0.0f);
    EXPECT_EQ(Pos(), during);
    EXPECT_EQ(camera->orthographicSize, 12.0f);
    Frames(1);
    EXPECT_NE(Pos(), during); // the shake goes on
    Frames(60);
    EXPECT_EQ(Pos(), rest);
}

TEST_F(CameraEffects, ShakesRestartFromRestAndEndThere) {
    for (int i = 0; i < 20; ++i) {
        controller->ShakeCameraPos(0.05f, 0.06f, 1);
        Frames(1);
        const Vector3 p = Pos();
        EXPECT_LE(std::abs(p.x - rest.x), 0.06f + 1e-5f);
        EXPECT_LE(std::abs(p.y - rest.y), 0.06f + 1e-5f);
    }
    Frames(10);
    EXPECT_EQ(Pos(), rest);

    // Each effect puts the other kind back to rest, and that one goes on.
    controller->ShakeCameraPos(0.5f, 0.3f, 10);
    Frames(5);
    ASSERT_NE(Pos(), rest);
    controller->ShakeCameraSize(0.92f);
    EXPECT_EQ(Pos(), rest);
    Frames(60);
    EXPECT_EQ(Pos(), rest);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 10.0f);
}

TEST_F(CameraEffects, SecondControllerRemovesItself) {
    engine::GameObject* other = engine::GameObject::Create("Other Camera");
    other->AddComponent<engine::Camera>();
    auto* copy = other->AddComponent<S_CameraController>();
    (void)copy;
    EXPECT_EQ(S_CameraController::Instance(), controller);
    EXPECT_EQ(other->GetComponent<S_CameraController>(), nullptr);
}

} // namespace
