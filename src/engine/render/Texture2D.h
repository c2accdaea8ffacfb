#pragma once
// A picture in memory: straight-alpha RGBA rows, top row first. Raw images share one through a
// shared_ptr; `version` grows on every change so the front end knows when to upload again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D {
public:
    // Decodes an encoded picture into RGBA. The engine's PNG decoder is the default; the front
    // end installs one that also reads other formats.
    using Decoder = std::function<bool(const std::vector<std::uint8_t>& bytes, int& width,
                                       int& height, std::vector<std::uint8_t>& rgba)>;

    Texture2D() = default;
    Texture2D(int width, int height); // transparent black

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::uint64_t version() const { return version_; }
    std::string name;

    // False (nothing changed) when the buffer is not width*height*4 bytes or a size is < 0.
    bool SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // RGBA of one pixel, x from the left, y from the top; zeros outside.
    std::uint32_t GetPixel(int x, int y) const;
    // Decodes with the installed decoder; false (nothing changed) without one or on bad data.
    bool LoadImage(const std::vector<std::uint8_t>& bytes);

    static void SetDecoder(Decoder decoder);
    static bool HasDecoder();

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 0;
};

using TexturePtr = std::shared_ptr<Texture2D>;

} // namespace engine
