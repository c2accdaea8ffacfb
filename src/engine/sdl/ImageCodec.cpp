/*
 * Turns picture bytes into tightly packed RGBA, and SDL surfaces into PNG bytes. Data that looks
 * like PNG goes straight to the engine's decoder and the rest through SDL_image. That second route
 * and the encoder share one conversion step.
 */
#include "engine/sdl/ImageCodec.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "engine/render/PngCodec.h"

namespace engine::sdl {

namespace {

// Copies a surface's rows into a straight RGBA buffer; false when it cannot be converted.
bool SurfaceToRgba(SDL_Surface* surface, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!conv)
        return false;
    width = conv->w;
    height = conv->h;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    SDL_LockSurface(conv);
    // Rows are copied one at a time because the surface's pitch may exceed width * 4, while the
    // output has no padding.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * width * 4,
                    static_cast<const std::uint8_t*>(conv->pixels) + y * conv->pitch,
                    static_cast<std::size_t>(width) * 4);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return true;
}

} // namespace

bool DecodeImage(const std::vector<std::uint8_t>& bytes, int& width, int& height,
                 std::vector<std::uint8_t>& rgba) {
    if (LooksLikePng(bytes))
        return DecodePng(bytes, width, height, rgba);
    if (bytes.empty())
        return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw)
        return false;
    // The 1 makes SDL_image close rw, on failure as well, so it is not closed here.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded)
        return false;
    // The size is checked before SurfaceToRgba so that a refused picture costs no second,
    // full-size buffer.
    bool ok = loaded->w > 0 && loaded->h > 0 && loaded->w <= kMaxPictureSide &&
              loaded->h <= kMaxPictureSide;
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    ok = ok && SurfaceToRgba(loaded, w, h, pixels);
    SDL_FreeSurface(loaded);
    if (!ok)
        return false;
    // The outputs are written last; a failure on the SDL_image route leaves the caller's values
    // untouched.
    width = w;
    height = h;
    rgba = std::move(pixels);
    return true;
}

void InstallImageCodec() {
    Texture2D::SetDecoder(DecodeImage);
}

bool EncodeSurfacePng(SDL_Surface* surface, std::vector<std::uint8_t>& out) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    return surface && SurfaceToRgba(surface, w, h, rgba) && EncodePng(w, h, rgba, out);
}

} // namespace engine::sdl
