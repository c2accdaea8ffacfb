/*
 * Draws the promotion pictures in memory and encodes them as PNG. A file name is matched first; a
 * known one becomes a poster or an icon painted on a Canvas from filled rectangles and dot-matrix
 * digits. An unknown name yields a picture of width 0, which becomes an empty byte vector instead
 * of an encoding. Nothing is kept between calls, so a name gives the same pixels each time.
 */
#include "support/promo/PromoArt.h"

#include <array>
#include <charconv>
#include <string>

#include "engine/render/PngCodec.h"

namespace testsupport {

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// One colour per poster number and per badge game.
constexpr std::array<Rgb, 6> kPalette = {Rgb{226, 74, 74},  Rgb{60, 132, 222}, Rgb{74, 178, 96},
                                         Rgb{236, 170, 52}, Rgb{148, 84, 204}, Rgb{40, 170, 176}};

// 5 x 7 digits, top row first, bit 4 the left column.
constexpr std::array<std::array<std::uint8_t, 7>, 10> kDigits = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
}};

class Canvas {
public:
    Canvas(int w, int h) : picture_{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 255)} {}

    // Paints the half-open rectangle x0..x1-1, y0..y1-1. The loop bounds clip it to the picture,
    // so a rectangle partly or wholly outside writes nothing out of range.
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(0, y0); y < std::min(picture_.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(picture_.width, x1); ++x) {
                std::uint8_t* p = &picture_.rgba[(std::size_t(y) * picture_.width + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 255;
            }
    }
    // The number's digits, `block` pixels per dot, centred on (cx, cy).
    void Number(int number, int cx, int cy, int block, Rgb c) {
        // The number must not be negative: a minus sign would index outside kDigits.
        std::string digits = std::to_string(number);
        // Each digit is five dots plus a one-dot gap, and the last gap is dropped. One digit at
        // block 70 is 6 * 70 - 70 = 350 pixels wide, so around cx 500 it starts at 325.
        const int w = static_cast<int>(digits.size()) * 6 * block - block;
        int left = cx - w / 2;
        const int top = cy - 7 * block / 2;
        for (char d : digits) {
            const auto& rows = kDigits[static_cast<std::size_t>(d - '0')];
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (rows[static_cast<std::size_t>(row)] & (0x10 >> col))
                        Fill(left + col * block, top + row * block, left + (col + 1) * block,
                             top + (row + 1) * block, c);
            left += 6 * block;
        }
    }
    // Moves the pixels out, so nothing may be drawn on the canvas afterwards.
    PromoPicture Take() { return std::move(picture_); }

private:
    PromoPicture picture_;
};

// Goes halfway to white. The sums are made in int, so they cannot wrap: 226 becomes 481 / 2 = 240.
Rgb Lighter(Rgb c) {
    return {static_cast<std::uint8_t>((c.r + 255) / 2), static_cast<std::uint8_t>((c.g + 255) / 2),
            static_cast<std::uint8_t>((c.b + 255) / 2)};
}

PromoPicture Poster(int number) {
    // The remainder keeps the index in range: 6 takes entry 0, and 7 repeats the colour of 1.
    const Rgb colour = kPalette[static_cast<std::size_t>(number) % kPalette.size()];
    Canvas canvas(1000, 1500);
    canvas.Fill(0, 0, 1000, 1500, Lighter(colour));
    canvas.Fill(40, 40, 960, 1460, colour);
    // The number sits above the centre, so the centre pixel is the poster's own colour.
    canvas.Number(number, 500, 480, 70, Rgb{255, 255, 255});
    canvas.Fill(200, 1150, 800, 1270, Lighter(colour));
    return canvas.Take();
}

PromoPicture Icon(int gameId) {
    const Rgb colour = kPalette[static_cast<std::size_t>(gameId) % kPalette.size()];
    Canvas canvas(256, 256);
    canvas.Fill(0, 0, 256, 256, Lighter(colour));
    canvas.Fill(16, 16, 240, 240, colour);
    // Two digits are at most 154 pixels wide here and fit the 224-pixel inner square; three would
    // take 238. Game 202 therefore shows 2.
    canvas.Number(gameId % 100, 128, 128, 14, Rgb{255, 255, 255});
    return canvas.Take();
}

// The number after `prefix` up to ".png", or -1.
int NumberIn(std::string_view name, std::string_view prefix) {
    // The length test asks for at least one character before ".png" and runs before the suffix is
    // cut, so size() - 4 cannot wrap around.
    if (name.substr(0, prefix.size()) != prefix || name.size() < prefix.size() + 5 ||
        name.substr(name.size() - 4) != ".png")
        return -1;
    std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    int value = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing has to use up all the digits: "2x" stops early, an overflow sets the error, and "-3"
    // fails the sign test. Leading zeros pass, so "02" gives 2.
    return error == std::errc() && end == digits.data() + digits.size() && value >= 0 ? value : -1;
}

} // namespace

PromoPicture DrawPromoPicture(std::string_view name) {
    if (name == "cp_101_image.png")
        return Poster(1);
    if (int slide = NumberIn(name, "cp_101_slide_"); slide >= 1 && slide <= 9)
        return Poster(slide);
    if (int game = NumberIn(name, "badge_"); game > 0 && game < 100000)
        return Icon(game);
    return {};
}

std::vector<std::uint8_t> PromoPicturePng(std::string_view name) {
    PromoPicture picture = DrawPromoPicture(name);
    std::vector<std::uint8_t> png;
    if (picture.width > 0)
        engine::EncodePng(picture.width, picture.height, picture.rgba, png);
    return png;
}

} // namespace testsupport
