/*
 * Checks that pictures survive PNG encoding and decoding unchanged, and that bad input is refused
 * without side effects. One helper makes pixels that expose layout mistakes; the other asks libpng
 * for files of sizes the engine's own encoder rejects. The refusal tests fill the outputs with
 * marker values first, then check that these are still there after the failed call.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>

#include "engine/render/PngCodec.h"
#include "engine/render/Texture2D.h"

namespace {

using engine::Texture2D;

// A picture whose every pixel differs, alpha included, so a swapped channel, a flipped row or
// a premultiplied colour shows.
std::vector<std::uint8_t> Gradient(int w, int h) {
    // The casts to size_t come before the multiplication, so the byte count is not worked out in
    // int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // At 37 x 21 neither product wraps: 36 x 7 = 252 and 20 x 11 = 220. Red alone
            // therefore names the column and green the row; a wider picture would repeat red
            // values.
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 11);
            p[2] = static_cast<std::uint8_t>(x + y);
            // Alpha stays within 40 to 239, never fully clear or opaque, so lost or premultiplied
            // alpha would change the bytes.
            p[3] = static_cast<std::uint8_t>(40 + (x * y) % 200);
        }
    return rgba;
}

// A valid PNG of any declared size, written with libpng directly (so the header can claim a size
// our encoder refuses). Rows are all zero and compress to nearly nothing.
std::vector<std::uint8_t> RawPng(png_uint_32 w, png_uint_32 h) {
    png_image image;
    // The simplified libpng API needs a zeroed structure with its version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h, 0);
    png_alloc_size_t size = 0;
    // A null buffer makes libpng report the size needed; the second call writes the file. The row
    // stride of 0 means tightly packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr);
    std::vector<std::uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), 0, nullptr));
    // The second call sets size to the bytes really written, so the buffer is cut to match.
    out.resize(size);
    return out;
}

TEST(PngCodec, RoundTripKeepsEveryPixelAndTheSize) {
    Texture2D texture;
    ASSERT_TRUE(texture.SetPixels(37, 21, Gradient(37, 21)));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(engine::EncodePng(texture, bytes));
    EXPECT_TRUE(engine::LooksLikePng(bytes));

    // Texture2D decodes PNG with no front end installed.
    Texture2D back;
    ASSERT_TRUE(back.LoadImage(bytes));
    EXPECT_EQ(back.width(), 37);
    EXPECT_EQ(back.height(), 21);
    EXPECT_EQ(back.pixels(), texture.pixels());
    EXPECT_EQ(back.GetPixel(36, 0), texture.GetPixel(36, 0));
}

TEST(PngCodec, BadBytesAreRefusedAndLeaveTheTextureAsItWas) {
    Texture2D texture;
    ASSERT_TRUE(texture.SetPixels(4, 3, Gradient(4, 3)));
    std::vector<std::uint8_t> good;
    ASSERT_TRUE(engine::EncodePng(texture, good));

    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<std::uint8_t> damaged = good;
    damaged[damaged.size() / 2] ^= 0xFF; // a chunk's checksum fails
    const std::string text = "<html>not a picture</html>";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {text.begin(), text.end()}},
        {"signature only", {good.begin(), good.begin() + 8}},
        {"truncated", truncated},
        {"damaged", damaged},
    };
    for (const Case& c : cases) {
        Texture2D target;
        // A 2 x 2 picture of 9s stands in the target, so a failed load that resized it or raised
        // its version would show.
        ASSERT_TRUE(target.SetPixels(2, 2, std::vector<std::uint8_t>(16, 9)));
        const auto version = target.version();
        EXPECT_FALSE(target.LoadImage(c.bytes)) << c.name;
        EXPECT_EQ(target.width(), 2) << c.name;
        EXPECT_EQ(target.version(), version) << c.name;
    }
    std::vector<std::uint8_t> out = {1, 2, 3};
    EXPECT_FALSE(engine::EncodePng(0, 0, {}, out));
    // A 2 x 2 RGBA picture needs 16 bytes, so 15 must be refused, with the three old output bytes
    // kept.
    EXPECT_FALSE(engine::EncodePng(2, 2, std::vector<std::uint8_t>(15), out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(PngCodec, PicturesAboveTheSideLimitAreRefused) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // 4096 is the longest side accepted. The source is grey, one byte a pixel, yet comes out as
    // RGBA, hence four bytes for each pixel.
    ASSERT_TRUE(engine::DecodePng(RawPng(4096, 1), w, h, rgba));
    EXPECT_EQ(w, 4096);
    EXPECT_EQ(rgba.size(), 4096u * 4);

    // One pixel over the limit, tried on each side in turn, so a check of width alone would fail
    // the second case.
    for (auto [pw, ph] : {std::pair{4097u, 1u}, std::pair{1u, 4097u}}) {
        std::vector<std::uint8_t> kept = {5};
        w = h = -1;
        EXPECT_FALSE(engine::DecodePng(RawPng(pw, ph), w, h, kept)) << pw << "x" << ph;
        EXPECT_EQ(w, -1);
        EXPECT_EQ(kept, std::vector<std::uint8_t>{5});
    }
    std::vector<std::uint8_t> out;
    // The buffer has the right length for 4097 x 1, which leaves the side limit as the reason to
    // refuse.
    EXPECT_FALSE(engine::EncodePng(4097, 1, std::vector<std::uint8_t>(4097 * 4), out));
    EXPECT_TRUE(out.empty());
}

} // namespace
