#pragma once
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <vector>

namespace engine::sdl {

// Decodes PNG/JPEG bytes into RGBA with SDL_image; installed as Texture2D's decoder so
// downloaded pictures load in the desktop game.
bool DecodeImage(const std::vector<std::uint8_t>& bytes, int& width, int& height,
                 std::vector<std::uint8_t>& rgba);
void InstallImageCodec();

// Encodes a picture as PNG bytes; false for an empty picture or on failure.
bool EncodePng(const Texture2D& texture, std::vector<std::uint8_t>& out);

} // namespace engine::sdl
