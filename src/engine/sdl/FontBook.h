#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

struct FontFiles {
    std::string latinRegular, latinBold; // Latin, Greek, Cyrillic, symbols
    std::string cjkRegular, cjkBold; // Hangul, kana, Han (a collection with one face per region)
};

// Which face of the CJK collection draws Han characters: the same character is drawn
// differently in Korea, Japan and China.
enum class CjkRegion { Japanese = 0, Korean = 1, SimplifiedChinese = 2, TraditionalChinese = 3 };

// Fonts through SDL2_ttf with per-character fallback: Hangul, kana, Han and full-width forms
// come from the CJK font, everything else from the Latin font when it has the glyph. Text is
// drawn white (colour is applied when it is drawn). One face is open per file, face index and
// style, resized as asked (a face per size cost megabytes each); the CJK faces open only when a
// text needs one.
class FontBook {
public:
    // The system fonts: known Debian paths first, then fontconfig. Null with a message naming
    // the packages to install when any is missing.
    static std::optional<FontFiles> Find(std::string* error);

    // TTF must be initialised. Opening fails (see ok()/error()) when a file cannot be read.
    explicit FontBook(FontFiles files);
    ~FontBook();
    FontBook(const FontBook&) = delete;
    FontBook& operator=(const FontBook&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    void SetCjkRegion(CjkRegion region);
    CjkRegion cjkRegion() const { return region_; }

    // Advance width of one line at a pixel size.
    float Width(std::string_view utf8, int pixelSize, bool bold);
    // Distance between baselines of consecutive lines.
    static float LineHeight(float pixelSize) { return pixelSize * 1.25f; }

    // One line as a white ARGB surface of height LineHeight(pixelSize) (rounded up), its
    // baseline placed the same way for every font; null for empty text. The caller frees it.
    SDL_Surface* RenderLine(std::string_view utf8, int pixelSize, bool bold);

    // Whether the character is drawn from the CJK font.
    static bool IsCjk(char32_t c);

    // Faces open now (for tests and the memory report).
    std::size_t openFaces() const { return faces_.size(); }

    struct Segment {
        std::string text;
        bool cjk = false;
    };
    // The line cut into stretches drawn by one font.
    std::vector<Segment> Segments(std::string_view utf8, int pixelSize, bool bold);

private:
    // The face for the style, set to the size.
    TTF_Font* Font(bool cjk, bool bold, int pixelSize);

    struct Face {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    FontFiles files_;
    std::string error_;
    CjkRegion region_ = CjkRegion::Korean;
    std::map<std::tuple<bool, bool, int>, Face> faces_; // cjk, bold, face index
};

} // namespace engine::sdl
