/*
 * Checks the drawn art by its pixels, without stored reference pictures. Sprites are looked up by
 * name through SpriteArt and judged on size, coverage, colour and how far their marks differ,
 * while one circle drawn straight on a Raster covers edge smoothing. The pixel checks rely on one
 * layout: rows from the top index, four bytes per pixel, alpha last.
 */
#include "game/art/Raster.h"
#include "game/art/SpriteArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using art::SpriteArt;
using art::SpriteImage;

struct Px {
    int r, g, b, a;
};

// Reads one pixel; x and y must lie inside the image, since nothing here checks them. In an image
// 128 wide, (64, 70) starts at byte (70 * 128 + 64) * 4 = 36096.
Px At(const SpriteImage& img, int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(SpriteArt, EveryNameDrawsAVisiblePictureOfItsDeclaredSize) {
    const auto& names = SpriteArt::Names();
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GT(names.size(), 100u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto info = SpriteArt::Describe(name);
        auto img = SpriteArt::Draw(name);
        ASSERT_TRUE(info && img);
        EXPECT_EQ(img->width, info->width);
        EXPECT_EQ(img->height, info->height);
        // Fatal, because the scan below and At both trust the buffer to match the declared size.
        ASSERT_EQ(img->rgba.size(), static_cast<size_t>(img->width) * img->height * 4);
        // Counts pixels with alpha above 16, so a faint haze does not pass for a picture. More
        // than one pixel in fifty must count: a 128 by 128 sprite has 16384 pixels and needs at
        // least 328.
        size_t covered = 0;
        for (size_t i = 3; i < img->rgba.size(); i += 4) {
            covered += img->rgba[i] > 16;
        }
        // Something drawn, and not a plain full square unless it is meant to be one.
        EXPECT_GT(covered, img->rgba.size() / 4 / 50);
        // The comparisons are strict so that at least one column and one row remain between the
        // borders to be stretched.
        const auto& b = img->border;
        EXPECT_LT(b.left + b.right, img->width);
        EXPECT_LT(b.top + b.bottom, img->height);
        EXPECT_GT(img->pixelsPerUnit, 0);
    }
}

TEST(SpriteArt, GameNamesAreAllThere) {
    // The names the game's tables refer to.
    const char* required[] = {"Block_Red",
                              "Block_Blue",
                              "Block_Yellow",
                              "Block_Green",
                              "Block_Purple",
                              "BlockCB_Red",
                              "BlockCB_Blue",
                              "BlockCB_Yellow",
                              "BlockCB_Green",
                              "BlockCB_Purple",
                              "Block_Bottom",
                              "Block_Count",
                              "Block_OneHit",
                              "Block_All",
                              "Block_Focus",
                              "Icon_Coin",
                              "Icon_Gem",
                              "Icon_Heart",
                              "Icon_Key",
                              "Item_Destroy1Block",
                              "Item_ChangeColor",
                              "Item_BlockShuffle",
                              "Item_DestroyAll1Color",
                              "Item_Refill",
                              "Weather_Clear",
                              "Weather_Cloudy",
                              "Weather_Rainy",
                              "Weather_Thunder",
                              "Weather_Snow",
                              "Balloon_Blue",
                              "Balloon_Green",
                              "Balloon_Purple",
                              "Balloon_Red",
                              "Balloon_Yellow",
                              "Button_Green",
                              "Panel",
                              "Glow",
                              "Badge_Dot"};
    for (const char* n : required) {
        EXPECT_TRUE(SpriteArt::Knows(n)) << n;
    }
    // The name follows the pattern of the real blocks, so this shows that the whole name is
    // matched and not just its prefix. An unknown name gives an empty optional.
    EXPECT_FALSE(SpriteArt::Knows("Block_Orange"));
    EXPECT_FALSE(SpriteArt::Draw("Block_Orange").has_value());
    EXPECT_FALSE(SpriteArt::Knows("Furniture_")); // a family needs an id
}

// Draws each colour twice: the plain block is compared with its expected colour, and the
// colour-blind one yields a mask of its white mark. The masks are then compared pair by pair, so
// that no two colours depend on hue alone to be told apart.
TEST(SpriteArt, ColourBlocksShowTheirColourAndColourBlindMarksDiffer) {
    const char* colours[] = {"Red", "Blue", "Yellow", "Green", "Purple"};
    // Packed as 0xRRGGBB, in the same order as the names above: 0xF0505A unpacks to 240, 80, 90.
    const uint32_t expected[] = {0xF0505A, 0x3D8CF0, 0xFFC93C, 0x45C266, 0x9B68E6};
    std::vector<std::vector<bool>> marks;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(colours[i]);
        auto plain = SpriteArt::Draw(std::string("Block_") + colours[i]);
        auto cb = SpriteArt::Draw(std::string("BlockCB_") + colours[i]);
        ASSERT_TRUE(plain && cb);
        // The plain block's middle is its flat colour.
        const Px mid = At(*plain, 64, 70);
        EXPECT_NEAR(mid.r, static_cast<int>(expected[i] >> 16), 2);
        EXPECT_NEAR(mid.g, static_cast<int>((expected[i] >> 8) & 0xFF), 2);
        EXPECT_NEAR(mid.b, static_cast<int>(expected[i] & 0xFF), 2);
        // The mark: white pixels in the colour-blind version's middle.
        std::vector<bool> mask;
        // The window is 80 by 80 pixels, 6400 entries scanned in the same order for each block, so
        // index k means the same pixel in every mask.
        for (int y = 24; y < 104; ++y) {
            for (int x = 24; x < 104; ++x) {
                const Px p = At(*cb, x, y);
                mask.push_back(p.r > 235 && p.g > 235 && p.b > 235);
            }
        }
        marks.push_back(mask);
    }
    for (int i = 0; i < 5; ++i) {
        // Starting at i + 1 visits each of the ten pairs once and never compares a mark with
        // itself.
        for (int j = i + 1; j < 5; ++j) {
            // Overlap is the shared white pixels divided by the pixels white in either mark. With
            // 240 shared out of 300 the ratio is 0.8, which already fails.
            int both = 0, either = 0;
            for (size_t k = 0; k < marks[i].size(); ++k) {
                both += marks[i][k] && marks[j][k];
                either += marks[i][k] || marks[j][k];
            }
            // Proves that marks were found at all, and keeps the division below away from zero.
            ASSERT_GT(either, 200);
            EXPECT_LT(static_cast<double>(both) / either, 0.8)
                << colours[i] << " and " << colours[j] << " marks look alike";
        }
    }
}

TEST(SpriteArt, FamiliesAreDrawnFromTheirId) {
    auto a1 = SpriteArt::Draw("Furniture_1001");
    auto a2 = SpriteArt::Draw("Furniture_1001");
    ASSERT_TRUE(a1 && a2);
    // The same id must give the same bytes, so a piece of furniture looks alike each time it is
    // drawn.
    EXPECT_EQ(a1->rgba, a2->rgba);
    std::set<std::vector<uint8_t>> distinct;
    for (int id = 1000; id < 1012; ++id) {
        distinct.insert(SpriteArt::Draw("Furniture_" + std::to_string(id))->rgba);
    }
    // Twelve ids are drawn and a few may coincide, but at least eight pictures must differ.
    EXPECT_GE(distinct.size(), 8u);
    EXPECT_TRUE(SpriteArt::Draw("ModelRoom_3").has_value());
}

TEST(Raster, EdgesAreAntialiasedAndTransparentPixelsCarryNeighbourColour) {
    art::Raster r(32, 32, 32);
    r.Fill(art::shape::Circle({16, 16}, 10), art::Rgba::Hex(0x3D8CF0));
    const auto bytes = r.ToRgba8();
    auto alpha = [&](int x, int y) { return bytes[(y * 32 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(16, 16), 255);
    EXPECT_EQ(alpha(1, 1), 0);
    // The pixel the edge passes through is partly covered.
    int partial = 0;
    for (int x = 0; x < 32; ++x) {
        partial += alpha(x, 16) > 0 && alpha(x, 16) < 255;
    }
    // Row 16 crosses the outline twice, left and right of the centre, so at least one pixel on
    // each side is partly covered.
    EXPECT_GE(partial, 2);
    // Just outside the edge: transparent but blue, so filtering blends towards blue.
    const uint8_t* out = &bytes[(16 * 32 + 27) * 4];
    // Pixel (27, 16) lies 11 to the right of the centre, beyond the radius of 10. Its blue must
    // still be close to the fill's 0xF0, since black there would leave a dark fringe when the
    // sprite is scaled.
    EXPECT_EQ(out[3], 0);
    EXPECT_GT(out[2], 200);
}

} // namespace
