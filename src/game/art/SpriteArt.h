#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/PictureSource.h"

namespace art {

using engine::SpriteBorder;
using engine::SpriteImage;

// The game's pictures, drawn by code as flat vector shapes in one palette. Names are fixed
// (Names()), plus two families drawn from their id: "Furniture_<id>" (item thumbnails) and
// "ModelRoom_<id>" (model-room thumbnails).
class SpriteArt {
public:
    static const std::vector<std::string>& Names();
    static const std::vector<std::string>& FamilyPrefixes();
    static bool Knows(std::string_view name);
    // Null for an unknown name.
    static std::optional<SpriteImage> Draw(std::string_view name);
    // Size, border and pixels per unit without drawing (rgba stays empty).
    static std::optional<SpriteImage> Describe(std::string_view name);
};

} // namespace art
