// Mesh passes through the SDL front end: the depth-buffered picture arrives on screen as one
// texture, world sprites are depth-tested in it with their art's alpha.
#include "engine/Driver.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/Frontend.h"
#include "game/art/GameArt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace engine;

struct Rgb {
    int r, g, b;
};

class MeshPassOffscreen : public ::testing::Test {
protected:
    void SetUp() override {
        sdl::LaunchOptions o;
        o.offscreen = true;
        // 270 x 480 is exactly 9:16, so the picture fills the output without bars.
        o.width = 270;
        o.height = 480;
        frontend = std::make_unique<sdl::Frontend>(o, art::GamePictures());
        std::string error;
        ASSERT_TRUE(frontend->Open(error)) << error;
        frontend->Attach(driver);
        GameObject* c = GameObject::Create("Camera");
        c->SetTag("MainCamera");
        // The camera stands at z -20 and looks towards larger z, so a smaller z is nearer to it.
        c->transform()->SetPosition({0, 0, -20});
        cam = c->AddComponent<Camera>();
        cam->orthographicSize = 8;
        cam->backgroundColor = Color::FromBytes(10, 20, 30);
    }
    // The front end is attached to the driver, so it goes while the driver member is still alive.
    void TearDown() override { frontend.reset(); }
    // Projects the world point to the game screen, maps that to an output pixel and unpacks red,
    // green and blue from the top three bytes.
    Rgb At(Vector3 world) {
        const Vector3 s = cam->WorldToScreenPoint(world);
        const Vector2 out = frontend->letterbox().ToOutput({s.x, s.y});
        const uint32_t v = frontend->ReadPixel(static_cast<int>(out.x), static_cast<int>(out.y));
        return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
                static_cast<int>((v >> 8) & 0xFF)};
    }
    SpriteRenderer* Sprite(const char* name, Vector3 pos, Color c) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* sr = go->AddComponent<SpriteRenderer>();
        // The shape is white, so the tint alone decides the colour on screen. At 2 x 2 the sprite
        // reaches one unit to each side of its position.
        sr->sprite = "Shape_White";
        sr->SetSize({2, 2});
        sr->color = c;
        return sr;
    }

    Driver driver;
    std::unique_ptr<sdl::Frontend> frontend;
    Camera* cam = nullptr;
};

bool Near(Rgb got, Rgb want) {
    return std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 &&
           std::abs(got.b - want.b) <= 3;
}

TEST_F(MeshPassOffscreen, TheDepthBufferedPictureIsDrawnWithItsSpritesDepthTested) {
    GameObject* box = GameObject::Create("Box");
    MeshBuilder b;
    // The front face lies at z 0 and covers -2 to 2 both ways.
    b.AddBox({-2, -2, 0}, {2, 2, 1}, Color::FromBytes(200, 40, 40));
    box->AddComponent<MeshFilter>()->sharedMesh = b.Build();
    box->AddComponent<MeshRenderer>();
    // Spans 0.5 to 2.5 in x and y at z 5, behind the box. The box covers it up to 2, so 1.8 shows
    // red and 2.3 shows blue.
    Sprite("Behind", {1.5f, 1.5f, 5}, Color::FromBytes(0, 0, 255));
    // Spans -2.5 to -0.5 at z -1, in front of the box, so -1.8 shows green. Both sprites are
    // created after the box, so what separates them is depth and not the order of creation.
    Sprite("Front", {-1.5f, -1.5f, -1}, Color::FromBytes(0, 255, 0));
    frontend->Run(driver, 2);
    EXPECT_TRUE(Near(At({0.5f, 0.5f, 0}), {200, 40, 40})) << "the box";
    EXPECT_TRUE(Near(At({1.8f, 1.8f, 0}), {200, 40, 40})) << "the sprite behind stays hidden";
    // The point is given at z 0 although the sprite is at -1; the orthographic view puts both at
    // the same pixel.
    EXPECT_TRUE(Near(At({-1.8f, -1.8f, 0}), {0, 255, 0})) << "the sprite in front";
    EXPECT_TRUE(Near(At({2.3f, 2.3f, 0}), {0, 0, 255})) << "the part beside the box";
    EXPECT_TRUE(Near(At({-4, 6, 0}), {10, 20, 30})) << "the camera's background";
}

} // namespace
