#pragma once
// The pictures the marketing service's stand-in serves, drawn by code and encoded as PNG by the
// engine: a 1000 x 1500 poster with a big number on a colour of its own per slide, and a
// 256 x 256 icon per badge game.
//
//   "cp_101_image.png"   -> poster 1          "cp_101_slide_2.png" -> poster 2
//   "badge_202.png"      -> the icon of game 202
#include <cstdint>
#include <string_view>
#include <vector>

namespace testsupport {

struct PromoPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// The picture a file name stands for; empty (width 0) for a name the stand-in does not serve.
PromoPicture DrawPromoPicture(std::string_view fileName);
// The same, encoded; empty for an unknown name.
std::vector<std::uint8_t> PromoPicturePng(std::string_view fileName);

} // namespace testsupport
