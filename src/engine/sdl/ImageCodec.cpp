#include "engine/sdl/ImageCodec.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace engine::sdl {

bool DecodeImage(const std::vector<std::uint8_t>& bytes, int& width, int& height,
                 std::vector<std::uint8_t>& rgba) {
    if (bytes.empty()) {
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        return false;
    }
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        return false;
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!conv) {
        return false;
    }
    width = conv->w;
    height = conv->h;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    SDL_LockSurface(conv);
    for (int y = 0; y < height; ++y) {
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * width * 4,
                    static_cast<const std::uint8_t*>(conv->pixels) + y * conv->pitch,
                    static_cast<std::size_t>(width) * 4);
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return true;
}

void InstallImageCodec() {
    Texture2D::SetDecoder(DecodeImage);
}

bool EncodePng(const Texture2D& texture, std::vector<std::uint8_t>& out) {
    if (texture.width() <= 0 || texture.height() <= 0) {
        return false;
    }
    std::vector<std::uint8_t> pixels = texture.pixels();
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), texture.width(), texture.height(), 32,
                                           texture.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        return false;
    }
    // Grow a memory stream as PNG bytes come in.
    struct Sink {
        std::vector<std::uint8_t>* out;
    } sink{&out};
    out.clear();
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        return false;
    }
    rw->hidden.unknown.data1 = &sink;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops* ctx, Sint64, int whence) -> Sint64 {
        auto* k = static_cast<Sink*>(ctx->hidden.unknown.data1);
        return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(k->out->size())
                                                              : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t n) -> size_t {
        auto* k = static_cast<Sink*>(ctx->hidden.unknown.data1);
        const auto* b = static_cast<const std::uint8_t*>(p);
        k->out->insert(k->out->end(), b, b + size * n);
        return n;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    const int rc = IMG_SavePNG_RW(s, rw, 1);
    SDL_FreeSurface(s);
    return rc == 0 && !out.empty();
}

} // namespace engine::sdl
