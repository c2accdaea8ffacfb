#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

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

// Where the front end gets the pictures that sprite names stand for. The engine holds no
// pictures of its own: the game hands its source to the front end.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    // The picture, or nothing for a name the source does not know.
    virtual std::optional<SpriteImage> Draw(std::string_view name) const = 0;
    // Size, border and pixels per unit without drawing (rgba stays empty).
    virtual std::optional<SpriteImage> Describe(std::string_view name) const = 0;
};

} // namespace engine
