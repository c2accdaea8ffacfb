/*
 * Keeps renderer textures in three caches: sprites by name, text lines by content, size and
 * weight, and raw pictures by address. A lookup stamps its entry with the current frame number.
 * That stamp drives both ways of freeing: trimming sprites or text to a byte budget when one is
 * added, and dropping idle text and raw pictures in EndFrame. EndFrame belongs once after each
 * drawn frame, since it alone advances the frame number. The bank owns the textures; callers only
 * borrow the returned entries.
 */
#include "engine/sdl/TextureBank.h"

#include "engine/Debug.h"
#include "engine/sdl/FontBook.h"

#include <SDL2/SDL.h>

#include <iterator>

namespace engine::sdl {

// None of the three arguments is owned, so they must outlive their use here. `fonts` may be null,
// and Text then returns null.
TextureBank::TextureBank(SDL_Renderer* renderer, FontBook* fonts, const PictureSource& pictures)
    : renderer_(renderer), fonts_(fonts), pictures_(pictures) {}

// Must run while the renderer still exists: SDL_DestroyRenderer frees its textures itself, which
// would leave these handles dangling.
TextureBank::~TextureBank() {
    for (auto& [k, e] : sprites_) {
        SDL_DestroyTexture(e.texture);
    }
    for (auto& [k, e] : text_) {
        SDL_DestroyTexture(e.texture);
    }
    for (auto& [k, e] : raw_) {
        SDL_DestroyTexture(e.entry.texture);
    }
}

// Rescans the map for each eviction, and may return still over budget when what remains was used
// this frame. For example, with a 32 MiB budget and 1024x1024 sprites of 4 MiB each, a ninth makes
// 36 MiB, and one eviction brings the total back to 32 and ends the loop.
template <class Map>
void TextureBank::TrimOldest(Map& entries, std::size_t& bytes, std::size_t budget,
                             const Entry* keep) {
    // Least recently drawn first; the one just made and those drawn this frame stay.
    while (bytes > budget) {
        auto oldest = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (&it->second != keep && it->second.lastUsed < frame_ &&
                (oldest == entries.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (oldest == entries.end())
            return;
        // Must match the width * height * 4 added on insertion, or the running total drifts.
        bytes -= static_cast<std::size_t>(oldest->second.width) *
                 static_cast<std::size_t>(oldest->second.height) * 4;
        SDL_DestroyTexture(oldest->second.texture);
        entries.erase(oldest);
    }
}

SDL_Texture* TextureBank::Upload(const std::uint8_t* rgba, int width, int height) {
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, width, height);
    if (!tex) {
        Debug::LogWarning(std::string("texture upload failed: ") + SDL_GetError());
        return nullptr;
    }
    // The pitch of width * 4 means rows must be tightly packed, four bytes per pixel.
    SDL_UpdateTexture(tex, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return tex;
}

const TextureBank::Entry* TextureBank::Sprite(std::string_view name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    if (unknown_.count(name) > 0) {
        return nullptr;
    }
    std::optional<SpriteImage> img = pictures_.Draw(name);
    SDL_Texture* tex = img ? Upload(img->rgba.data(), img->width, img->height) : nullptr;
    if (!tex) {
        // A failed upload lands here too, so neither case is tried again while the bank lives.
        unknown_.emplace(name);
        Debug::LogWarning("sprite not drawn: \"" + std::string(name) + "\"");
        return nullptr;
    }
    Entry e{tex, img->width, img->height, img->border, img->pixelsPerUnit, frame_};
    const Entry* added = &sprites_.emplace(std::string(name), e).first->second;
    spriteBytes_ += static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height) * 4;
    TrimSprites(added);
    return added;
}

void TextureBank::TrimSprites(const Entry* keep) {
    TrimOldest(sprites_, spriteBytes_, kSpriteBudgetBytes, keep);
}

const TextureBank::Entry* TextureBank::Text(const std::string& text, int pixelSize, bool bold) {
    if (text.empty() || !fonts_ || pixelSize <= 0) {
        return nullptr;
    }
    auto key = std::make_tuple(text, pixelSize, bold);
    if (auto it = text_.find(key); it != text_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    SDL_Surface* line = fonts_->RenderLine(text, pixelSize, bold);
    if (!line) {
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, line);
    const int w = line->w, h = line->h;
    SDL_FreeSurface(line);
    // Unlike a sprite, a failed line is not remembered, so the next call renders it again.
    if (!tex) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    Entry e{tex, w, h, {}, 100, frame_};
    const Entry* added = &text_.emplace(std::move(key), e).first->second;
    textBytes_ += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    TrimText(added);
    return added;
}

void TextureBank::DropText(std::map<std::tuple<std::string, int, bool>, Entry>::iterator it) {
    textBytes_ -= static_cast<std::size_t>(it->second.width) *
                  static_cast<std::size_t>(it->second.height) * 4;
    SDL_DestroyTexture(it->second.texture);
    text_.erase(it);
}

void TextureBank::TrimText(const Entry* keep) {
    TrimOldest(text_, textBytes_, kTextBudgetBytes, keep);
}

const TextureBank::Entry* TextureBank::Raw(const TexturePtr& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) {
        return nullptr;
    }
    auto it = raw_.find(texture.get());
    if (it != raw_.end()) {
        // The same address may belong to a new picture after the old one died.
        if (it->second.source.lock() == texture && it->second.version == texture->version()) {
            it->second.entry.lastUsed = frame_;
            return &it->second.entry;
        }
        SDL_DestroyTexture(it->second.entry.texture);
        raw_.erase(it);
    }
    SDL_Texture* tex = Upload(texture->pixels().data(), texture->width(), texture->height());
    if (!tex) {
        return nullptr;
    }
    // The weak reference does not keep the picture alive; once it dies, EndFrame sees it expired
    // and frees the texture.
    RawEntry r{
        {tex, texture->width(), texture->height(), {}, 100, frame_}, texture, texture->version()};
    return &raw_.emplace(texture.get(), r).first->second.entry;
}

void TextureBank::EndFrame(int keepFrames) {
    ++frame_;
    for (auto it = text_.begin(); it != text_.end();) {
        // Taken before DropText erases `it`, which invalidates that iterator but not its
        // neighbours.
        auto next = std::next(it);
        // With keepFrames 120, a line last used in frame 10 survives at frame_ 130 (difference
        // 120) and goes at 131.
        if (frame_ - it->second.lastUsed > keepFrames) {
            DropText(it);
        }
        it = next;
    }
    for (auto it = raw_.begin(); it != raw_.end();) {
        if (frame_ - it->second.entry.lastUsed > keepFrames || it->second.source.expired()) {
            SDL_DestroyTexture(it->second.entry.texture);
            it = raw_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine::sdl
