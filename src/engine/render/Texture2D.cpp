/*
 * Keeps an RGBA picture whose buffer matches its dimensions, replaced as a whole through
 * SetPixels. LoadImage runs encoded bytes through the process-wide decoder and passes the result
 * to SetPixels, so decoded data meets the same size check. A mutex guards the decoder slot, not
 * the textures.
 */
#include "engine/render/Texture2D.h"

#include <mutex>

#include "engine/render/PngCodec.h"

namespace engine {

namespace {
std::mutex& DecoderMutex() {
    static std::mutex m;
    return m;
}
// PNG out of the box; a front end may install a decoder that knows more formats.
Texture2D::Decoder& DecoderSlot() {
    static Texture2D::Decoder d = DecodePng;
    return d;
}
} // namespace

Texture2D::Texture2D(int width, int height)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

bool Texture2D::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // Negative sizes are refused first, because the casts would turn them into huge unsigned
    // values.
    if (width < 0 || height < 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

std::uint32_t Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    // Red lands in the top byte: bytes 1, 2, 3, 4 give 0x01020304.
    return (std::uint32_t(pixels_[i]) << 24) | (std::uint32_t(pixels_[i + 1]) << 16) |
           (std::uint32_t(pixels_[i + 2]) << 8) | std::uint32_t(pixels_[i + 3]);
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes) {
    // The decoder is copied under the lock and run outside it, so a slow decode blocks nobody and
    // a decoder may itself call SetDecoder without deadlock.
    Decoder decoder;
    {
        std::lock_guard<std::mutex> lock(DecoderMutex());
        decoder = DecoderSlot();
    }
    if (!decoder || bytes.empty())
        return false;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!decoder(bytes, w, h, rgba))
        return false;
    return SetPixels(w, h, std::move(rgba));
}

void Texture2D::SetDecoder(Decoder decoder) {
    std::lock_guard<std::mutex> lock(DecoderMutex());
    DecoderSlot() = std::move(decoder);
}

bool Texture2D::HasDecoder() {
    std::lock_guard<std::mutex> lock(DecoderMutex());
    return static_cast<bool>(DecoderSlot());
}

} // namespace engine
