#pragma once
#include "engine/render/Texture2D.h"

struct SDL_Surface;

#include <cstdint>
#include <vector>

namespace engine::sdl {

// Decodes picture bytes into RGBA: PNG through the engine's own decoder, other formats (JPEG...)
// through SDL_image; a side above engine::kMaxPictureSide is refused either way. Installed as
// Texture2D's decoder so downloaded pictures of any common format load in the desktop game.
bool DecodeImage(const std::vector<std::uint8_t>& bytes, int& width, int& height,
                 std::vector<std::uint8_t>& rgba);
void InstallImageCodec();

// Encodes an SDL surface (any pixel format) as PNG bytes with the engine's encoder.
bool EncodeSurfacePng(SDL_Surface* surface, std::vector<std::uint8_t>& out);

} // namespace engine::sdl
