#pragma once
#include "engine/render/PictureSource.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

class FontBook;

// Textures of one renderer: sprites drawn by the picture source on first use, text lines rendered
// by the font book, and the pictures of raw images. Text and raw-image textures unused for a
// while are dropped.
class TextureBank {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        SpriteBorder border;
        float pixelsPerUnit = 100;
        std::int64_t lastUsed = 0;
    };

    TextureBank(SDL_Renderer* renderer, FontBook* fonts, const PictureSource& pictures);
    ~TextureBank();
    TextureBank(const TextureBank&) = delete;
    TextureBank& operator=(const TextureBank&) = delete;

    // Null for a name the picture source does not know (logged once).
    const Entry* Sprite(std::string_view name);
    // Null for empty text or without fonts.
    const Entry* Text(const std::string& text, int pixelSize, bool bold);
    // Uploads again when the picture changed; null for an empty picture.
    const Entry* Raw(const TexturePtr& texture);

    // Ends a frame: text and raw textures not used for `keepFrames` frames are released.
    void EndFrame(int keepFrames = 120);
    std::size_t textCount() const { return text_.size(); }
    std::size_t textBytes() const { return textBytes_; }
    std::size_t spriteCount() const { return sprites_.size(); }
    std::size_t spriteBytes() const { return spriteBytes_; }

    // Rendered text lines kept at most, in pixel bytes: past it the least recently used go
    // first, so a screen of changing numbers cannot grow the cache without bound.
    static constexpr std::size_t kTextBudgetBytes = 24u << 20;
    // Sprites likewise: the item and room thumbnails are drawn from ids, one per item shown,
    // so a long browse through the store would otherwise keep every one.
    static constexpr std::size_t kSpriteBudgetBytes = 32u << 20;

private:
    SDL_Texture* Upload(const std::uint8_t* rgba, int width, int height);

    SDL_Renderer* renderer_;
    FontBook* fonts_;
    const PictureSource& pictures_;
    std::int64_t frame_ = 0;
    std::map<std::string, Entry, std::less<>> sprites_;
    std::size_t spriteBytes_ = 0;
    std::set<std::string, std::less<>> unknown_;
    void DropText(std::map<std::tuple<std::string, int, bool>, Entry>::iterator it);
    void TrimText(const Entry* keep);
    void TrimSprites(const Entry* keep);
    template <class Map>
    void TrimOldest(Map& entries, std::size_t& bytes, std::size_t budget, const Entry* keep);

    std::map<std::tuple<std::string, int, bool>, Entry> text_;
    std::size_t textBytes_ = 0;
    struct RawEntry {
        Entry entry;
        std::weak_ptr<Texture2D> source;
        std::uint64_t version = 0;
    };
    std::unordered_map<const Texture2D*, RawEntry> raw_;
};

} // namespace engine::sdl
