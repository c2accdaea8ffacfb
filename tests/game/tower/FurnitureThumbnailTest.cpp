/*
 * Checks furniture pictures by sampling pixels: a piece is drawn from its table row, then again in
 * other colours. The sprite catalog must give the same bytes by name and refuse names without a
 * matching item.
 */
#include <gtest/gtest.h>

#include "TowerTestScene.h"
#include "engine/render/SpriteCatalog.h"
#include "game/tower/models/FurnitureThumbnail.h"

using namespace towertest;

TEST(FurnitureThumbnail, APieceIsDrawnFromItsModelInItsColoursOnAClearBackground) {
    TowerScene s;
    constexpr int kSize = 128;
    auto at = [](const std::vector<std::uint8_t>& rgba, int x, int y) {
        // Rows follow one another at four bytes a pixel, so (64, 64) starts at (64 * 128 + 64) * 4
        // = 33024.
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kSize + x) * 4];
        return engine::Color::FromBytes(p[0], p[1], p[2], p[3]);
    };
    C_ItemStaticInfo crate = s.Info(7); // a chest in two browns
    const std::vector<std::uint8_t> a = FurnitureThumbnail::Draw(crate, kSize);
    ASSERT_EQ(a.size(), static_cast<std::size_t>(kSize * kSize * 4));
    EXPECT_EQ(at(a, 0, 0).a, 0) << "the corners stay clear";
    const engine::Color middle = at(a, kSize / 2, kSize / 2);
    EXPECT_EQ(middle.a, 1);
    EXPECT_GT(middle.r, middle.b) << "a brown piece";
    // The colours column drives the picture; the catalog draws "Furniture_<id>" this way.
    crate.mainColor = crate.accentColor = engine::Color::FromBytes(40, 90, 220);
    const engine::Color blue = at(FurnitureThumbnail::Draw(crate, kSize), kSize / 2, kSize / 2);
    EXPECT_GT(blue.b, blue.r);
    std::vector<std::uint8_t> painted;
    // The recoloured crate is a copy, so the catalog still paints the table's browns.
    ASSERT_TRUE(engine::SpriteCatalog::Current().Paint("Furniture_7", kSize, painted));
    EXPECT_EQ(painted, a);
    EXPECT_FALSE(engine::SpriteCatalog::Current().Paint("Furniture_424242", kSize, painted));
    EXPECT_FALSE(engine::SpriteCatalog::Current().Paint("Furniture_7x", kSize, painted));
}
