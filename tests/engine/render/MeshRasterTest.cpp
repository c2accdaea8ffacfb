/*
 * Renders small scenes of boxes, walls, sprites and shadows with the mesh rasteriser and checks
 * single pixels for colour and for the object they belong to. MeshScene supplies a camera with
 * round numbers, so that world points map to known pixels. Most tests change the scene and call
 * MeshRaster::Render directly, which needs no frame step. Visibility flags and shadow masks are
 * updated by the driver, so tests of those step it first. The last tests cover shared meshes and
 * the selection of objects by tapping.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/render/BoxCollider.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshLayers.h"
#include "engine/render/MeshOutline.h"
#include "engine/render/MeshRaster.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SelectableObject.h"
#include "engine/render/ShadowProjector.h"
#include "engine/render/SpriteCatalog.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace uitest;

namespace {

// 200 x 200 pixels, 10 pixels per world unit, looking along +z from z = -50.
struct MeshScene : UiScene {
    Camera* cam;
    MeshScene() : UiScene(200, 200) {
        // The layer names looked up in the last test have to be registered first.
        MeshLayers::Register();
        GameObject* go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -50});
        cam = go->AddComponent<Camera>();
        // Half the view height: 20 units over 200 pixels.
        cam->orthographicSize = 10;
        cam->farClipPlane = 200;
    }
    static MeshRenderer* Box(const char* name, Vector3 min, Vector3 max, Color c = Color::white(),
                             Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        MeshBuilder b;
        b.AddBox(min, max, c);
        go->AddComponent<MeshFilter>()->sharedMesh = b.Build();
        return go->AddComponent<MeshRenderer>();
    }
    // A quad in the z = depth plane facing the camera (or away from it).
    static MeshRenderer* Wall(const char* name, float depth, bool facing = true,
                              Color c = Color::white()) {
        GameObject* go = GameObject::Create(name);
        MeshBuilder b;
        // Seen from the camera the corners run bottom left, top left, top right, bottom right.
        // This clockwise order makes the front face; the reversed order below turns the same quad
        // away.
        const Vector3 p0{-5, -5, depth}, p1{-5, 5, depth}, p2{5, 5, depth}, p3{5, -5, depth};
        if (facing)
            b.AddQuad(p0, p1, p2, p3, c);
        else
            b.AddQuad(p0, p3, p2, p1, c);
        go->AddComponent<MeshFilter>()->sharedMesh = b.Build();
        return go->AddComponent<MeshRenderer>();
    }
    // Screen pixel of a world point.
    Vector2 At(Vector3 world) const { return cam->WorldToScreenPoint(world).xy(); }
    std::string Seen(Vector3 world) const {
        // Renders anew on each call, so a change to the scene shows at once. An empty name means
        // that the pixel belongs to no object.
        MeshFrame f = MeshRaster::Render(*cam);
        const GameObject* go = f.ObjectAt(At(world));
        return go ? go->name() : "";
    }
};

void ExpectColor(Color got, Color want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 0.01f) << what;
    EXPECT_NEAR(got.g, want.g, 0.01f) << what;
    EXPECT_NEAR(got.b, want.b, 0.01f) << what;
}

} // namespace

TEST(MeshRaster, TheNearerSurfaceWinsPerPixelWhatEverTheOrderOfCreation) {
    MeshScene s;
    // A floor sloping away from the camera (depth 0 at the bottom of the screen, 40 at the top)
    // and a box standing through it: above the crossing the box is in front, below the floor.
    GameObject* floor = GameObject::Create("Floor");
    MeshBuilder b;
    // The depth at height y is (y + 9) / 18 * 40, which meets the box's front at 15 where y =
    // -2.25. Neither object is in front everywhere, so sorting whole objects could not pass both
    // checks.
    b.AddQuad({-9, -9, 0}, {-9, 9, 40}, {9, 9, 40}, {9, -9, 0}, Color::gray());
    floor->AddComponent<MeshFilter>()->sharedMesh = b.Build();
    floor->AddComponent<MeshRenderer>();
    s.Box("Chair", {-1, -6, 15}, {1, 6, 16});
    // At y = 4 the floor lies at depth 28.9, behind the chair's 15; at y = -4 at 11.1.
    EXPECT_EQ(s.Seen({0, 4, 0}), "Chair");
    EXPECT_EQ(s.Seen({0, -4, 0}), "Floor");
    EXPECT_EQ(s.Seen({5, 4, 0}), "Floor");
}

TEST(MeshRaster, BackFacesAreCulledAndMeshesOutsideTheViewAreNotDrawn) {
    MeshScene s;
    MeshRenderer* away = s.Wall("Away", 5, false);
    EXPECT_EQ(s.Seen({0, 0, 0}), "");
    s.Wall("Toward", 10, true);
    EXPECT_EQ(s.Seen({0, 0, 0}), "Toward") << "the back face in front hides nothing";
    // The quad's two triangles share a diagonal through pixel centres: no crack along it.
    const MeshFrame f = MeshRaster::Render(*s.cam);
    int holes = 0;
    // The wall covers pixels 50 to 150 each way. The loop stays one pixel inside, so that the
    // rounding of the outer edges does not matter.
    for (int y = 51; y < 149; ++y)
        for (int x = 51; x < 149; ++x)
            holes += f.ObjectAt({x + 0.5f, y + 0.5f}) ? 0 : 1;
    EXPECT_EQ(holes, 0);
    // Culling by world bounds: a box far to the side is invisible to the camera.
    MeshRenderer* off = s.Box("Off", {40, 0, 0}, {41, 1, 1});
    // The step is what updates isVisible.
    s.driver.Step(1.0 / 60);
    EXPECT_FALSE(off->isVisible());
    EXPECT_TRUE(away->isVisible()) << "bounds, not faces, decide visibility";
}

// A renderer whose drawing is forced off leaves the picture to what lies behind it and is
// still tested against the camera, so whoever switched it off hears it stay in view.
TEST(MeshRaster, ForcedOffRenderersAreNotDrawnButStillSeen) {
    MeshScene s;
    MeshRenderer* front = s.Wall("Front", 5);
    s.Wall("Back", 10);
    // The wall stays enabled; only its drawing is suppressed.
    front->forceRenderingOff = true;
    EXPECT_EQ(s.Seen({0, 0, 0}), "Back");
    s.driver.Step(1.0 / 60);
    EXPECT_TRUE(front->isVisible());
    front->forceRenderingOff = false;
    EXPECT_EQ(s.Seen({0, 0, 0}), "Front");
}

TEST(MeshRaster, FacesTakeTheSixMaterialColoursByTheirAxisInTheMeshsOwnAxes) {
    MeshScene s;
    auto mat = std::make_shared<Material>("Room");
    const std::pair<const char*, Color> props[] = {
        {"_Color1_F", {1, 0, 0}}, {"_Color1_D", {0, 1, 0}}, {"_Color1_L", {0, 0, 1}},
        {"_Color1_R", {1, 1, 0}}, {"_Color1_B", {0, 1, 1}}, {"_Color1_T", {1, 0, 1}}};
    // The six colours all differ, so a mix-up of any two faces shows.
    for (auto& [p, c] : props)
        mat->SetColor(p, c);
    MeshRenderer* box = s.Box("Block", {-2, -2, -2}, {2, 2, 2});
    box->SetSharedMaterial(mat);
    // A light that would change lit colours must not change face colours.
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({30, 40, 0});
    sun->AddComponent<DirectionalLight>();
    struct Case {
        const char* what;
        Vector3 cameraEuler; // the camera orbits the box at distance 50
        float boxYaw;
        const char* property;
    };
    const Case cases[] = {
        {"from -z sees the -z face", {0, 0, 0}, 0, "_Color1_D"},
        {"from +z sees the +z face", {0, 180, 0}, 0, "_Color1_F"},
        {"from -x sees the -x face", {0, 90, 0}, 0, "_Color1_L"},
        {"from +x sees the +x face", {0, -90, 0}, 0, "_Color1_R"},
        {"from above sees the top", {90, 0, 0}, 0, "_Color1_T"},
        {"from below sees the bottom", {-90, 0, 0}, 0, "_Color1_B"},
        {"a box turned 90 degrees shows its own -x face to -z", {0, 0, 0}, -90, "_Color1_L"},
    };
    for (const Case& c : cases) {
        // In the last case the box's own -x face is turned to -z, where the camera is. Choosing by
        // world direction would give _Color1_D, choosing by the mesh's own axes gives _Color1_L.
        box->transform()->SetEulerAngles({0, c.boxYaw, 0});
        Quaternion q = Quaternion::Euler(c.cameraEuler);
        s.cam->transform()->SetRotation(q);
        // Turning the start position by the camera's own rotation keeps it looking at the origin.
        // A yaw of 180 degrees, for example, moves it to z = +50 facing back.
        s.cam->transform()->SetPosition(q * Vector3{0, 0, -50});
        MeshFrame f = MeshRaster::Render(*s.cam);
        ExpectColor(f.ColorAt({100, 100}), mat->GetColor(c.property), c.what);
    }
}

TEST(MeshRaster, TheLightShadesVertexColoursByTheFacesTurn) {
    MeshScene s;
    GameObject* sun = GameObject::Create("Sun");
    DirectionalLight* light = sun->AddComponent<DirectionalLight>();
    // Ambient and intensity add up to 1, so a face lit head-on keeps its own colour. Without
    // direct light 0.4 of it remains: (0.5, 1, 0.5) becomes (0.2, 0.4, 0.2).
    light->ambient = 0.4f;
    light->intensity = 0.6f;
    s.Wall("Facing", 5, true, {0.5f, 1, 0.5f});
    // The light travels along +z into the face (normal -z): full light.
    ExpectColor(MeshRaster::Render(*s.cam).ColorAt({100, 100}), {0.5f, 1, 0.5f}, "lit");
    sun->transform()->SetEulerAngles({0, 180, 0}); // from behind: ambient only
    ExpectColor(MeshRaster::Render(*s.cam).ColorAt({100, 100}), {0.2f, 0.4f, 0.2f}, "unlit");
}

TEST(MeshRaster, CoplanarSurfacesFollowTheirPriorityAndSpritesAreDepthTested) {
    MeshScene s;
    MeshRenderer* floor = s.Wall("Floor", 10);
    MeshRenderer* marker = s.Wall("Marker", 10, true, Color::green());
    marker->depthPriority = DepthPriority::CellMarker;
    // Moves the floor behind the marker in sibling order, so that creation order and hierarchy
    // order disagree and the priority has to decide.
    floor->transform()->SetAsLastSibling();
    EXPECT_EQ(s.Seen({0, 0, 0}), "Marker");
    marker->depthPriority = DepthPriority::Surface;
    // The roles are swapped at the same depth, and the result must swap with them.
    floor->depthPriority = DepthPriority::OnWall;
    EXPECT_EQ(s.Seen({0, 0, 0}), "Floor");

    // World sprites: one behind the wall is hidden, one in front shows; a translucent one in
    // front tints the picture but leaves the id (and depth) of what is behind it.
    auto sprite = [](const char* name, float z, Color c) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({3, 3, z});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = name;
        sr->SetSize({2, 2});
        sr->color = c;
        return sr;
    };
    sprite("Behind", 20, Color::red());
    sprite("Front", 5, Color::blue());
    sprite("Glass", 2, Color{1, 0, 0, 0.5f})->transform()->SetPosition({-3, -3, 2});
    GameObject* label = GameObject::Create("Label");
    label->AddComponent<TextMesh>()->text = "hi";
    std::vector<CameraPass> passes = RenderList::Build();
    // The checks below index the first pass and follow its frame pointer, so the test stops here
    // if either is missing.
    ASSERT_EQ(passes.size(), 1u);
    ASSERT_TRUE(passes[0].meshFrame);
    const MeshFrame& f = *passes[0].meshFrame;
    EXPECT_EQ(f.ObjectAt(s.At({3, 3, 0}))->name(), "Front");
    EXPECT_EQ(f.ObjectAt(s.At({-3, -3, 0}))->name(), "Floor");
    // Half of pure red over white: red stays 1, green and blue drop to 0.5.
    ExpectColor(f.ColorAt(s.At({-3, -3, 0})), {1, 0.5f, 0.5f}, "red glass over the white floor");
    // Sprites drawn into the mesh frame must not be listed again, or they would be painted twice.
    // Text is not rasterised here and stays an item.
    for (const RenderItem& item : passes[0].items)
        EXPECT_EQ(item.kind, RenderItem::Kind::Text) << item.name << " left the sprite list";
}

TEST(MeshRaster, SpritesInAMeshPassTakeTheirPicturesTexelsLookedUpOncePerQuad) {
    MeshScene s;
    s.Wall("Floor", 10);
    // A 2 x 2 picture: red and green on the top row, blue and white below.
    const std::vector<std::uint8_t> rgba = {255, 0, 0,   255, 0,   255, 0,   255,
                                            0,   0, 255, 255, 255, 255, 255, 255};
    std::vector<std::string> asked;
    // Notes each request, including those it cannot answer, so that the number of lookups can be
    // checked afterwards.
    SpriteCatalog::Current().SetTexelLookup([&](std::string_view name) -> std::optional<TexelView> {
        asked.emplace_back(name);
        if (name != "Tiles")
            return std::nullopt;
        return TexelView{rgba.data(), 2, 2};
    });
    auto sprite = [](const char* name, const char* picture, float x, bool flipX) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({x, 0, 5});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = picture;
        sr->SetSize({4, 4});
        sr->flipX = flipX;
        sr->color = Color{1, 1, 1, 1};
        return sr;
    };
    // Each sprite is 4 units wide, so a texel covers 2 x 2 units. The plain one spans x from -6 to
    // -2 and the mirrored one from 2 to 6, which makes (-5, 1) and (3, 1) the centres of their top
    // left texels: red in the first, green in the second.
    sprite("Plain", "Tiles", -4, false);
    sprite("Mirrored", "Tiles", 4, true);
    sprite("Unknown", "Missing", 0, false)->color = Color::green();
    std::vector<CameraPass> passes = RenderList::Build();
    // Taken out before the first assertion that can leave the test, because the lookup refers to
    // local variables and the catalog would otherwise keep it beyond their life.
    SpriteCatalog::Current().SetTexelLookup(nullptr);
    ASSERT_EQ(passes.size(), 1u);
    ASSERT_TRUE(passes[0].meshFrame);
    const MeshFrame& f = *passes[0].meshFrame;
    const struct {
        Vector3 at;
        Color want;
        const char* what;
    } cases[] = {
        {{-5, 1, 0}, Color::red(), "top left"},
        {{-3, 1, 0}, Color::green(), "top right"},
        {{-5, -1, 0}, Color::blue(), "bottom left"},
        {{-3, -1, 0}, Color::white(), "bottom right"},
        {{3, 1, 0}, Color::green(), "mirrored top left"},
        {{5, -1, 0}, Color::blue(), "mirrored bottom right"},
        {{0, 0, 0}, Color::green(), "an unknown picture keeps the tint"},
    };
    for (const auto& c : cases)
        ExpectColor(f.ColorAt(s.At(c.at)), c.want, c.what);
    // Sorted because the order of the lookups is not part of the rule. Two quads with the same
    // picture ask twice.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"Missing", "Tiles", "Tiles"}))
        << "one lookup per quad, not per pixel";
}

TEST(MeshRaster, OutlinesRingTheObjectAndTheSilhouetteShowsItsHiddenPart) {
    MeshScene s;
    MeshRenderer* piece = s.Box("Piece", {-2, -2, 10}, {2, 2, 11}, Color::gray());
    s.Box("Cover", {0, -5, 5}, {5, 5, 6}, Color::black());
    auto* outline = piece->gameObject()->AddComponent<MeshOutline>();
    outline->outlineColor = Color::green();
    outline->outlineWidth = 3;
    // The piece's left edge is at x = -2, so this point is 1.5 pixels outside it and within the
    // outline's width of 3. The far point is 30 pixels away.
    const Vector2 ring = s.At({-2.15f, 0, 0}); // just left of the piece
    const Vector2 hidden = s.At({1, 0, 0});    // the piece behind the cover
    const Vector2 far = s.At({-5, 0, 0});      // well away
    MeshFrame f = MeshRaster::Render(*s.cam);
    EXPECT_GT(f.ColorAt(ring).g, 0.9f);
    EXPECT_LT(f.ColorAt(hidden).g, 0.1f) << "plain outline: the hidden part stays covered";
    EXPECT_LT(f.ColorAt(far).g, 0.5f);
    outline->mode = MeshOutline::Mode::OutlineAndSilhouette;
    f = MeshRaster::Render(*s.cam);
    // The silhouette is laid half transparent over the black cover, which gives a green of 0.5.
    EXPECT_NEAR(f.ColorAt(hidden).g, 0.5f, 0.02f);
    EXPECT_EQ(f.ObjectAt(hidden)->name(), "Cover") << "the tint changes colour, not the id";
    outline->SetEnabled(false);
    EXPECT_LT(MeshRaster::Render(*s.cam).ColorAt(ring).g, 0.5f);
}

TEST(ShadowProjector, MasksAreDrawnOnlyInFramesWithBothPartsOnAndKeptInBetween) {
    MeshScene s;
    // Looking down on a floor from above.
    s.cam->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    // The camera's forward direction now points down, so x and z choose the pixel and y is the
    // depth.
    s.cam->transform()->SetPosition({0, 50, 0});
    GameObject* room = GameObject::Create("Room");
    // Centres the 15 x 15 floor under the camera.
    room->transform()->SetPosition({-7.5f, 0, -7.5f});
    GameObject* floorGo =
        s.Box("Floor", {0, -1, 0}, {15, 0, 15}, Color::white(), room->transform())->gameObject();
    floorGo->SetLayer(MeshLayers::ShadowReciever);
    GameObject* items = GameObject::Create("Items", room->transform());
    MeshRenderer* piece =
        s.Box("Piece", {6, 0, 6}, {9, 4, 9}, Color{0.8f, 0.5f, 0.2f}, items->transform());
    auto* tex = room->AddComponent<ShadowTextureRenderer>();
    // The light drops one unit for each unit it moves along x, so the 4 high piece throws its
    // shadow 4 units past its edge at x = 9.
    tex->lightDirection = {1, -1, 0}; // shadow falls toward +x
    tex->shadowColor = {0, 0, 0, 0.5f};
    auto* target = room->AddComponent<DrawTarget>();
    target->casterRoot = items->transform();
    target->receiverRoot = room->transform();
    // Called once both roots are set. The piece lies under the receiver root as well, yet just the
    // floor, which has the receiver layer, is expected as a receiver.
    target->RecreateBuffer();
    ASSERT_EQ(target->casters().size(), 1u);
    ASSERT_EQ(target->receivers().size(), 1u);
    tex->SetEnabled(false);
    target->SetEnabled(true);
    // Several frames pass with only the target on, so a mask drawn late would be counted too.
    s.driver.Run(5, 1.0 / 60);
    EXPECT_EQ(tex->masksDrawn(), 0u) << "one part off: no mask";
    tex->SetEnabled(true);
    s.driver.Step(1.0 / 60);
    EXPECT_EQ(tex->masksDrawn(), 1u);
    tex->SetEnabled(false);
    target->SetEnabled(false);
    // With both parts off the count stands still for 60 frames, and the picture rendered below
    // must still show the shadow from the mask drawn earlier.
    s.driver.Run(60, 1.0 / 60);
    EXPECT_EQ(tex->masksDrawn(), 1u);

    // World (room-local + offset): the piece covers x 6..9; its shadow reaches x 9..13.
    auto world = [](float lx, float lz) { return Vector3{lx - 7.5f, 0, lz - 7.5f}; };
    MeshFrame f = MeshRaster::Render(*s.cam);
    const Color shaded = f.ColorAt(s.At(world(11, 7.5f)));
    const Color lit = f.ColorAt(s.At(world(3, 7.5f)));
    // A shadow of strength 0.5 leaves half of the white floor; the later strength of 0.8 leaves
    // 0.2.
    EXPECT_NEAR(shaded.r, 0.5f, 0.02f);
    EXPECT_NEAR(lit.r, 1.0f, 0.02f);
    EXPECT_EQ(f.ObjectAt(s.At(world(7.5f, 7.5f))), piece->gameObject())
        << "a shadow never covers its piece";
    ExpectColor(f.ColorAt(s.At(world(7.5f, 7.5f))), {0.8f, 0.5f, 0.2f}, "piece top");
    // The kept mask takes a new colour at once, without a new mask.
    tex->shadowColor = {0, 0, 0, 0.8f};
    EXPECT_NEAR(MeshRaster::Render(*s.cam).ColorAt(s.At(world(11, 7.5f))).r, 0.2f, 0.02f);
    EXPECT_EQ(tex->masksDrawn(), 1u);
    // The light is the floor's: turning the room turns the kept shadow with it.
    room->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    // After the half turn a room-local x lands at 7.5 - x in the world. Moving the room to the
    // opposite corner keeps the floor under the camera, and the shadowed spot at 11 is now at
    // -3.5.
    room->transform()->SetPosition({7.5f, 0, 7.5f});
    f = MeshRaster::Render(*s.cam);
    EXPECT_NEAR(f.ColorAt(s.At({-(11 - 7.5f), 0, 0})).r, 0.2f, 0.02f);
}

TEST(MeshFilter, ClearingDropsOnlyThisObjectsReference) {
    MeshScene s;
    MeshRenderer* a = s.Box("A", {0, 0, 0}, {1, 1, 1});
    GameObject* b = GameObject::Create("B");
    MeshPtr shared = a->GetComponent<MeshFilter>()->sharedMesh;
    b->AddComponent<MeshFilter>()->sharedMesh = shared;
    a->GetComponent<MeshFilter>()->Clear();
    EXPECT_EQ(a->mesh(), nullptr);
    EXPECT_EQ(b->GetComponent<MeshFilter>()->sharedMesh.get(), shared.get());
    // The mesh itself is untouched: six faces of two triangles each.
    EXPECT_EQ(shared->triangleCount(), 12);
}

TEST(TapSelector, DeselectsTheOldSelectionBeforeSelectingTheNewAndHonoursItsMask) {
    MeshScene s;
    std::vector<std::string> log;
    auto piece = [&](const char* name, Vector3 pos, int layer) {
        GameObject* root = GameObject::Create(name);
        root->transform()->SetPosition(pos);
        root->SetLayer(layer);
        root->AddComponent<BoxCollider>()->size = {2, 2, 2};
        auto* sel = root->AddComponent<SelectableObject>();
        // The name is captured by value because the callback outlives this call. The finger
        // pointer may be null, and the log tells the two cases apart.
        sel->onSelect.Subscribe([&log, name](const Finger* f) {
            log.push_back(std::string("select ") + name + (f ? " by finger" : ""));
        });
        sel->onDeselect.Subscribe([&log, name] { log.push_back(std::string("deselect ") + name); });
        return sel;
    };
    SelectableObject* a = piece("A", {-5, 0, 0}, MeshLayers::SelectableFurniture);
    piece("B", {5, 0, 0}, MeshLayers::SelectableFurniture);
    piece("Wall", {0, 5, 0}, 0);
    auto* selector = GameObject::Create("Touch")->AddComponent<TapSelector>();
    // The mask has one bit per layer. The wall is on layer 0, whose bit is not set, so the
    // selector does not see it.
    selector->layerMask = 1 << MeshLayers::SelectableFurniture;
    auto tap = [&](Vector3 world) {
        // Goes straight to the selector and needs no gesture or frame; the screen position is the
        // one field the test fills in.
        Finger f;
        f.screenPosition = s.At(world);
        selector->Tap(f);
    };
    // The first tap selects A and the second adds no entry. The third must log the deselection of
    // A before the selection of B, so that two objects are never selected at once. The last hits
    // nothing the mask lets through and clears the selection.
    tap({-5, 0, 0});
    tap({-5, 0, 0}); // again: nothing new
    tap({5, 0, 0});
    tap({0, 5, 0}); // masked out: a tap on nothing selectable
    EXPECT_EQ(log, (std::vector<std::string>{"select A by finger", "deselect A",
                                             "select B by finger", "deselect B"}));
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(selector->selected(), nullptr);
    EXPECT_EQ(LayerMask::NameToLayer("SelectedFurniture"), MeshLayers::SelectedFurniture);
    EXPECT_EQ(LayerMask::NameToLayer("CameraInitCollider"), MeshLayers::CameraInitCollider);
}
