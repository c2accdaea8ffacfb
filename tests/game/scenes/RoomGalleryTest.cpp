// The room gallery as its pages show it, probed in the depth-buffered picture.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/MeshRaster.h"
#include "engine/services/ApplicationService.h"
#include "game/scenes/RoomGalleryScene.h"
#include "game/tower/O_GridController.h"
#include "game/tower/O_Item.h"
#include "game/tower/O_Wall.h"

namespace {

// Counts the pixels where something in root's hierarchy is the frontmost surface. An id of 0 means
// nothing was drawn there; other ids are one more than the index into objects, so id 1 is
// objects[0].
int PixelsOf(const engine::MeshFrame& f, const engine::GameObject* root) {
    int n = 0;
    for (std::uint32_t id : f.id)
        if (id && f.objects[id - 1]->transform()->IsChildOf(root->transform()))
            ++n;
    return n;
}

// Loads the gallery scene and waits up to 600 frames, ten seconds of game time. It may give up
// with g null or not ready, so a test checks both before calling Show.
struct Gallery {
    engine::Driver driver;
    RoomGallery* g = nullptr;
    Gallery() {
        engine::Debug::SetEchoToStderr(false);
        driver.service<engine::ApplicationService>().SetScreenSize(270, 480);
        RegisterRoomGalleryScene();
        engine::SceneManager::LoadScene(GameScenes::kRoomGallery);
        for (int i = 0; i < 600 && !(g && g->IsReady()); ++i) {
            driver.Step(1.0 / 60);
            g = engine::FindObjectOfType<RoomGallery>();
        }
    }
    // Find takes the page's name. The frame is returned by value, so an earlier page's picture
    // stays usable after the next call.
    engine::MeshFrame Show(const std::string& page) {
        g->ShowPage(g->Find(page));
        return engine::MeshRaster::Render(*g->camera);
    }
};

} // namespace

TEST(RoomGallery, EveryPageShowsItsRoomAsTheLobbyWould) {
    Gallery s;
    ASSERT_TRUE(s.g && s.g->IsReady());
    EXPECT_EQ(s.g->pages.size(), 5u + 1u + 8u + 2u);
    // Each model room shows every one of its pieces from above its open corner.
    for (int m = 0; m < 5; ++m) {
        // Page names count from 1 and rooms from 0: m = 0 shows "model-1" and checks rooms[0].
        const engine::MeshFrame f = s.Show("model-" + std::to_string(m + 1));
        for (const auto& item : s.g->rooms[m]->itemList)
            EXPECT_GT(PixelsOf(f, item->gameObject()), 0)
                << "model room " << m + 1 << ", item " << item->id;
    }
    // The selected piece is raised, outlined in green, and the floor's markers show.
    const engine::MeshFrame sel = s.Show("selected");
    O_Item* piece = s.g->editRoom->itemList.front().get();
    EXPECT_EQ(piece->gameObject()->layer(), engine::LayerMask::NameToLayer("SelectedFurniture"));
    int green = 0;
    // Matches opaque pure green exactly, so shaded or blended greens do not count.
    for (std::uint32_t c : sel.color)
        green += c == 0x00FF00FFu ? 1 : 0;
    EXPECT_GT(green, 50);
    int markers = 0;
    for (const auto& [cell, unit] : s.g->editRoom->gridUnitBottom)
        markers += unit && unit->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(markers, 225);
    // From behind, the walls hide everything inside.
    const engine::MeshFrame back = s.Show("back");
    for (const auto& item : s.g->rooms.back()->itemList)
        EXPECT_EQ(PixelsOf(back, item->gameObject()), 0) << "item " << item->id;
    // Proves that the zero counts above come from the wall covering the items and not from an
    // empty picture.
    EXPECT_GT(PixelsOf(back, s.g->rooms.back()->wallObject->gameObject()), 1000);
}
