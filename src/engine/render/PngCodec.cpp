/*
 * Converts between PNG bytes and tightly packed RGBA pixels in memory. Both directions check the
 * size first, work in a local buffer and move it to the caller's only after libpng has succeeded,
 * so a failure leaves the outputs as they were.
 */
#include "engine/render/PngCodec.h"

#include <png.h>

#include <cstring>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {

bool SideOk(png_uint_32 side) {
    return side > 0 && side <= static_cast<png_uint_32>(kMaxPictureSide);
}

} // namespace

bool LooksLikePng(const std::vector<std::uint8_t>& bytes) {
    // The length test comes first because the signature check reads eight bytes.
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool DecodePng(const std::vector<std::uint8_t>& bytes, int& width, int& height,
               std::vector<std::uint8_t>& rgba) {
    if (!LooksLikePng(bytes))
        return false;
    png_image image;
    // libpng expects a zeroed control structure with its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // The header alone tells the size: an over-size picture never gets its buffer.
    if (!SideOk(image.width) || !SideOk(image.height)) {
        // A successful begin holds decoder state that the finishing read would release; leaving
        // early means freeing it here.
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // Row stride 0 means rows packed without padding, top row first. No background colour is
    // needed as the alpha channel is kept.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba = std::move(pixels);
    return true;
}

bool EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba,
               std::vector<std::uint8_t>& out) {
    // The buffer must match exactly, since libpng is given no length for it: 2 by 3 pixels need 24
    // bytes. The factors are widened before multiplying.
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // First pass measures, second writes.
    png_alloc_size_t size = 0;
    // With a null buffer libpng only stores the needed byte count in size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) || size == 0)
        return false;
    std::vector<std::uint8_t> encoded(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, rgba.data(), 0, nullptr))
        return false;
    // The second call sets size to the bytes really written, so trim the buffer to it.
    encoded.resize(size);
    out = std::move(encoded);
    return true;
}

bool EncodePng(const Texture2D& texture, std::vector<std::uint8_t>& out) {
    return EncodePng(texture.width(), texture.height(), texture.pixels(), out);
}

} // namespace engine
