/*
 * Checks that DecodeImage turns both PNG and other formats into RGBA bytes, and that it refuses
 * oversized or unreadable input.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "engine/render/PngCodec.h"
#include "engine/sdl/ImageCodec.h"

namespace {

// A picture in SDL's own BMP format (a format the engine's decoder does not read).
std::vector<std::uint8_t> Bmp(int w, int h, std::uint32_t argb) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, argb);
    // Four bytes a pixel plus 1024 spare for the headers; a 3 x 2 picture gets 1048 bytes.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4 + 1024);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    SDL_SaveBMP_RW(surface, rw, 0);
    // The write position is the real file size. It must be read before the stream closes, which is
    // why the save call is told to leave it open.
    out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    return out;
}

TEST(ImageCodec, PngGoesThroughTheEngineOtherFormatsThroughSdlImageBothWithTheSizeLimit) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(engine::sdl::DecodeImage(Bmp(3, 2, 0xFF204080), w, h, rgba));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ((std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 4)),
              (std::vector<std::uint8_t>{0x20, 0x40, 0x80, 0xFF}));

    std::vector<std::uint8_t> png;
    ASSERT_TRUE(engine::EncodePng(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, png));
    ASSERT_TRUE(engine::sdl::DecodeImage(png, w, h, rgba));
    // The second pixel has an alpha of 8, so multiplying its colours by alpha would bring them
    // down to almost nothing.
    EXPECT_EQ(rgba, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8})) << "straight alpha kept";

    std::vector<std::uint8_t> kept = {9};
    EXPECT_FALSE(
        engine::sdl::DecodeImage(Bmp(engine::kMaxPictureSide + 1, 1, 0xFF000000), w, h, kept));
    // A refused picture must leave the caller's bytes untouched.
    EXPECT_EQ(kept, std::vector<std::uint8_t>{9});
    EXPECT_FALSE(engine::sdl::DecodeImage({'n', 'o', 'p', 'e'}, w, h, kept));
}

} // namespace
