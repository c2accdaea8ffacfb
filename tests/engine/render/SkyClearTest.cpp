/*
 * Renders a small scene through a camera set to clear to a sky gradient and checks the pixels,
 * then the pass data the renderer would use. The fixture puts one white box in front of the
 * camera. The tests change the sky material or the camera's own colours and render or build again,
 * so each result has to come from the current settings.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRaster.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Alpha is compared with 1, not with want.a, because a cleared frame has to come out opaque.
void ExpectColor(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 0.01f);
    EXPECT_NEAR(got.g, want.g, 0.01f);
    EXPECT_NEAR(got.b, want.b, 0.01f);
    EXPECT_NEAR(got.a, 1, 0.01f);
}

struct SkyScene : uitest::UiScene {
    Camera* cam;
    SkyScene() : UiScene(100, 200) {
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition({0, 0, -50});
        cam = go->AddComponent<Camera>();
        cam->orthographicSize = 10;
        cam->clearFlags = Camera::ClearFlags::Sky;
        // A small box in the middle, so the camera gets a 3D pass.
        GameObject* box = GameObject::Create("Box");
        MeshBuilder b;
        b.AddBox({-1, -1, -1}, {1, 1, 1}, Color::white());
        box->AddComponent<MeshFilter>()->sharedMesh = b.Build();
        box->AddComponent<MeshRenderer>();
    }
};

TEST(SkyClear, TheSkyMaterialsColoursRunFromTheBottomRowToTheTop) {
    SkyScene s;
    const Color top(0.1f, 0.2f, 0.9f, 1), bottom(0.9f, 0.8f, 0.5f, 1);
    s.cam->skyMaterial = std::make_shared<Material>("Sky");
    s.cam->skyMaterial->SetColor("_Color1", top);
    s.cam->skyMaterial->SetColor("_Color2", bottom);
    MeshFrame f = MeshRaster::Render(*s.cam);
    // Rows count from the bottom, so in a frame 200 high y = 199.5 is the centre of the top row
    // and 0.5 that of the bottom one. Column 2 keeps clear of the box at the centre.
    ExpectColor(f.ColorAt({2, 199.5f}), top);
    ExpectColor(f.ColorAt({2, 0.5f}), bottom);
    // Halfway up, blue should be about (0.9 + 0.5) / 2 = 0.7.
    const Color middle = f.ColorAt({2, 100});
    EXPECT_NEAR(middle.b, (top.b + bottom.b) / 2, 0.02f);
    EXPECT_EQ(f.ObjectAt({50, 100}) != nullptr, true) << "meshes still draw over the sky";

    // The weather changes the material, and the next pass follows.
    s.cam->skyMaterial->SetColor("_Color1", Color(1, 0, 0, 1));
    ExpectColor(MeshRaster::Render(*s.cam).ColorAt({2, 199.5f}), Color(1, 0, 0, 1));

    // Without a material the camera's own pair serves.
    s.cam->skyMaterial.reset();
    s.cam->skyTopColor = Color(0, 1, 0, 1);
    ExpectColor(MeshRaster::Render(*s.cam).ColorAt({2, 199.5f}), Color(0, 1, 0, 1));
}

TEST(SkyClear, APassCarriesTheFullScreenBlackClearAndTheSkyPair) {
    SkyScene s;
    s.cam->skyTopColor = Color(0, 0, 1, 1);
    s.cam->skyBottomColor = Color(1, 1, 1, 1);
    std::vector<CameraPass> passes = RenderList::Build();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_FALSE(passes[0].clearScreen);
    ExpectColor(passes[0].skyTop, Color(0, 0, 1, 1));
    ExpectColor(passes[0].skyBottom, Color(1, 1, 1, 1));
    // The flag is off until set here, and a new Build picks it up.
    s.cam->clearScreenBeforePass = true;
    EXPECT_TRUE(RenderList::Build()[0].clearScreen);
}

} // namespace
