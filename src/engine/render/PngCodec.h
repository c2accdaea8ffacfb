#pragma once
// PNG in memory on libpng's simplified API: the engine's own codec, so headless runs decode
// downloaded pictures and anything can write a picture file. Pictures are straight-alpha RGBA,
// top row first, as Texture2D keeps them.
//
//   std::vector<std::uint8_t> bytes;
//   if (engine::EncodePng(texture, bytes)) WriteFile(path, bytes);
//   engine::Texture2D back;
//   back.LoadImage(bytes);            // DecodePng is Texture2D's default decoder
//
// A side above kMaxPictureSide is refused both ways, before any pixel memory is taken.
#include <cstdint>
#include <vector>

namespace engine {

class Texture2D;

inline constexpr int kMaxPictureSide = 4096;

// False (outputs untouched) for bytes that are not a whole PNG or an over-size picture.
bool DecodePng(const std::vector<std::uint8_t>& bytes, int& width, int& height,
               std::vector<std::uint8_t>& rgba);
// True when the bytes open with the PNG signature (what DecodePng is for).
bool LooksLikePng(const std::vector<std::uint8_t>& bytes);

// False for an empty or over-size picture, a buffer that is not width*height*4 bytes, or a
// failed encode; `out` is replaced only on success.
bool EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba,
               std::vector<std::uint8_t>& out);
bool EncodePng(const Texture2D& texture, std::vector<std::uint8_t>& out);

} // namespace engine
