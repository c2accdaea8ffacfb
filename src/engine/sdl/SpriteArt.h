#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {

// Nine-slice insets in pixels; all zero for a picture that is simply stretched.
struct SpriteBorder {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

struct SpriteImage {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // straight alpha, row by row
    SpriteBorder border;
    float pixelsPerUnit = 100.0f; // world size = pixels / pixelsPerUnit
};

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

} // namespace engine::sdl
