/*
 * Finds the system fonts, then measures and draws single lines of text that may mix a Latin and a
 * CJK font. A line is decoded from UTF-8 and cut into stretches that share a font; Width adds up
 * their advances, and RenderLine draws them and merges them on a common baseline. Both take faces
 * from one cache keyed by script, style and region index, where a request for another size resizes
 * the cached face in place. A face pointer therefore has the size of the latest request for it,
 * and should be asked for again rather than kept.
 */
#include "engine/sdl/FontBook.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace engine::sdl {
namespace {

// Reads the character at i and moves i past it; i must be below s.size(). A bad lead byte or a
// missing continuation byte gives U+FFFD and moves one byte, so a caller's loop advances on broken
// input too. The bytes E2 82 AC give (0x2 << 12) | (0x02 << 6) | 0x2C = 0x20AC, the euro sign.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Checks the bounds as well as the 10xxxxxx pattern. The branches below call bits(k) only
    // after cont(k) has accepted that byte, so a sequence cut off at the end is not read past.
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto bits = [&](std::size_t k) { return static_cast<char32_t>(s[i + k] & 0x3F); };
    if (b0 < 0x80) {
        i += 1;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0 && cont(1)) {
        const char32_t c = ((b0 & 0x1F) << 6) | bits(1);
        i += 2;
        return c;
    }
    if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        const char32_t c = ((b0 & 0x0F) << 12) | (bits(1) << 6) | bits(2);
        i += 3;
        return c;
    }
    if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        const char32_t c = ((b0 & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
        i += 4;
        return c;
    }
    i += 1;
    return 0xFFFD;
}

bool Readable(const std::string& path) {
    // With an error code the check answers false on a file system error instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Asks fontconfig for a family; accepts the answer only when it is that family's file, since
// fontconfig always answers with some fallback.
std::string FcMatch(const char* pattern, const char* mustContain) {
    // The pattern stands between single quotes in a shell command, so it must not contain one
    // itself.
    const std::string cmd = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        return {};
    }
    char buf[1024];
    std::string out;
    while (std::fgets(buf, sizeof buf, pipe)) {
        out += buf;
    }
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    // If fc-match is not installed the output is empty, does not contain the name, and counts as
    // not found.
    return out.find(mustContain) != std::string::npos && Readable(out) ? out : std::string();
}

std::string Locate(std::initializer_list<const char*> known, const char* pattern,
                   const char* mustContain) {
    // Trying the fixed paths first avoids starting a process when the fonts are in their usual
    // place.
    for (const char* path : known) {
        if (Readable(path)) {
            return path;
        }
    }
    return FcMatch(pattern, mustContain);
}

} // namespace

std::optional<FontFiles> FontBook::Find(std::string* error) {
    FontFiles f;
    f.latinRegular = Locate({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}, "DejaVu Sans",
                            "DejaVuSans.ttf");
    f.latinBold = Locate({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
                         "DejaVu Sans:style=Bold", "DejaVuSans-Bold.ttf");
    f.cjkRegular = Locate({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
                          "Noto Sans CJK KR", "NotoSansCJK-Regular.ttc");
    f.cjkBold = Locate({"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"},
                       "Noto Sans CJK KR:style=Bold", "NotoSansCJK-Bold.ttc");
    std::string missing;
    // One missing style is enough to name the package. Both families are checked before returning,
    // so a single message can list both.
    if (f.latinRegular.empty() || f.latinBold.empty()) {
        missing += " DejaVu Sans (Debian package fonts-dejavu-core)";
    }
    if (f.cjkRegular.empty() || f.cjkBold.empty()) {
        missing += " Noto Sans CJK (Debian package fonts-noto-cjk)";
    }
    if (!missing.empty()) {
        if (error) {
            *error =
                "fonts not found:" + missing + "; install them (scripts/deps.sh) and run again";
        }
        return std::nullopt;
    }
    return f;
}

// Reports failure only through error_, which ok() tests for being empty. Four files must exist,
// but just the regular Latin face is opened, as a trial; it stays in the cache and is resized by
// later requests.
FontBook::FontBook(FontFiles files) : files_(std::move(files)) {
    for (const std::string* path :
         {&files_.latinRegular, &files_.latinBold, &files_.cjkRegular, &files_.cjkBold}) {
        if (!Readable(*path)) {
            error_ = "font file missing: " + *path;
            return;
        }
    }
    // The CJK faces are large; they open when a text first needs one.
    if (!Font(false, false, 16)) {
        error_ = std::string("cannot open fonts: ") + TTF_GetError();
    }
}

FontBook::~FontBook() {
    // Faces have to be closed before TTF_Quit, so the owner must destroy the book first.
    for (auto& [key, face] : faces_) {
        TTF_CloseFont(face.font);
    }
}

void FontBook::SetCjkRegion(CjkRegion region) {
    // Open faces stay cached under their old index; the next CJK request looks under the new one.
    region_ = region;
}

// Returns a face owned by the cache, which callers must not close. Null means that opening or
// resizing failed; a failed opening is not remembered, so the next call tries again.
TTF_Font* FontBook::Font(bool cjk, bool bold, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The region's value is the face index inside the collection, so Korean opens face 1. Latin
    // files use 0 whatever the region, which keeps a region change from opening them twice.
    const int index = cjk ? static_cast<int>(region_) : 0;
    const auto key = std::make_tuple(cjk, bold, index);
    if (auto it = faces_.find(key); it != faces_.end()) {
        Face& face = it->second;
        // When resizing fails the recorded size stays as it was, and the caller gets null rather
        // than a face of the wrong size.
        if (face.size != pixelSize && TTF_SetFontSize(face.font, pixelSize) == 0) {
            face.size = pixelSize;
        }
        return face.size == pixelSize ? face.font : nullptr;
    }
    const std::string& path = cjk ? (bold ? files_.cjkBold : files_.cjkRegular)
                                  : (bold ? files_.latinBold : files_.latinRegular);
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pixelSize, index);
    if (font) {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(font, 1);
        faces_.emplace(key, Face{font, pixelSize});
    }
    return font;
}

bool FontBook::IsCjk(char32_t c) {
    // The ranges decide without asking a font, so these characters go to the CJK font even if the
    // Latin one has them. The euro sign, U+20AC, is outside them and is settled by the glyph test
    // in Segments.
    return (c >= 0x1100 && c <= 0x11FF) || // Hangul Jamo
           (c >= 0x2E80 && c <= 0x303F) || // CJK radicals, symbols and punctuation
           (c >= 0x3040 && c <= 0x30FF) || // kana
           (c >= 0x3130 && c <= 0x318F) || // Hangul compatibility Jamo
           (c >= 0x3190 && c <= 0x9FFF) || // CJK strokes, enclosed, Han
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) || // Hangul
           (c >= 0xF900 && c <= 0xFAFF) || // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) || // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) || // full-width forms
           (c >= 0x20000 && c <= 0x2FFFF); // Han extensions
}

// Starts a new stretch whenever the font changes: two Latin letters, a Hangul syllable and another
// Latin letter give three segments.
std::vector<FontBook::Segment> FontBook::Segments(std::string_view utf8, int pixelSize, bool bold) {
    std::vector<Segment> out;
    TTF_Font* latin = Font(false, bold, pixelSize);
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = i;
        const char32_t c = DecodeUtf8(utf8, i);
        bool useCjk = IsCjk(c);
        // ASCII skips the lookup. A character that neither font has stays with the Latin one.
        if (!useCjk && latin && c > 0x7F && !TTF_GlyphIsProvided32(latin, c)) {
            // Only a character the Latin face lacks opens the CJK face to look.
            TTF_Font* cjk = Font(true, bold, pixelSize);
            useCjk = cjk && TTF_GlyphIsProvided32(cjk, c);
        }
        if (out.empty() || out.back().cjk != useCjk) {
            out.push_back({{}, useCjk});
        }
        // The original bytes are copied, not the decoded character, so the segments joined
        // together equal the input even where it is malformed.
        out.back().text.append(utf8.substr(start, i - start));
    }
    return out;
}

float FontBook::Width(std::string_view utf8, int pixelSize, bool bold) {
    float total = 0;
    for (const Segment& s : Segments(utf8, pixelSize, bold)) {
        TTF_Font* font = Font(s.cjk, bold, pixelSize);
        int w = 0, h = 0;
        // A stretch without a usable font adds nothing, which matches RenderLine, where it is
        // skipped without moving x.
        if (font && TTF_SizeUTF8(font, s.text.c_str(), &w, &h) == 0) {
            total += static_cast<float>(w);
        }
    }
    return total;
}

SDL_Surface* FontBook::RenderLine(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty()) {
        return nullptr;
    }
    TTF_Font* reference = Font(false, bold, pixelSize);
    if (!reference) {
        return nullptr;
    }
    const int lineH = static_cast<int>(std::ceil(LineHeight(static_cast<float>(pixelSize))));
    const int ascent = TTF_FontAscent(reference);
    // SDL_ttf gives the descent as a negative number, so it is negated into a height below the
    // baseline.
    const int descent = -TTF_FontDescent(reference);
    // Centres the Latin font's height in the line: with a line of 50, an ascent of 38 and a
    // descent of 10, the baseline is (50 - 48) / 2 + 38 = 39 rows down. CJK pieces use it too, so
    // mixed text does not jump.
    const int baseline = (lineH - (ascent + descent)) / 2 + ascent;

    struct Piece {
        SDL_Surface* surface;
        int x, y;
    };
    std::vector<Piece> pieces;
    int x = 0, width = 0;
    const SDL_Color white{255, 255, 255, 255};
    for (const Segment& s : Segments(utf8, pixelSize, bold)) {
        TTF_Font* font = Font(s.cjk, bold, pixelSize);
        if (!font) {
            continue;
        }
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, s.text.c_str(), white);
        int advance = 0, h = 0;
        TTF_SizeUTF8(font, s.text.c_str(), &advance, &h);
        if (glyphs) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(glyphs);
            if (argb) {
                // Each piece moves up by its own font's ascent to meet the shared baseline. An
                // ascent of 44 with the baseline at 39 gives y = -5, and the merge below drops the
                // rows above the line.
                pieces.push_back({argb, x, baseline - TTF_FontAscent(font)});
                // A glyph can reach past its advance, so the width covers both the drawn box and
                // the advance.
                width = std::max(width, x + argb->w);
            }
        }
        // The advance counts even if drawing the stretch failed, so later stretches keep their
        // place.
        x += advance;
        width = std::max(width, x);
    }
    if (pieces.empty() || width <= 0) {
        for (auto& p : pieces) {
            SDL_FreeSurface(p.surface);
        }
        return nullptr;
    }
    SDL_Surface* line =
        SDL_CreateRGBSurfaceWithFormat(0, width, lineH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (line) {
        // White everywhere; coverage is the strongest of the pieces, so neighbouring pieces
        // whose boxes overlap do not darken or clip each other.
        auto* dst = static_cast<Uint32*>(line->pixels);
        // The pitch is in bytes and may include padding, so rows are stepped by pitch / 4 pixels
        // and not by the width.
        const int dpitch = line->pitch / 4;
        for (int yy = 0; yy < lineH; ++yy) {
            for (int xx = 0; xx < width; ++xx) {
                // Transparent pixels are white too, since linear filtering mixes in their colour
                // and black would darken the glyph edges.
                dst[yy * dpitch + xx] = 0x00FFFFFFu;
            }
        }
        for (const Piece& p : pieces) {
            SDL_LockSurface(p.surface);
            const auto* src = static_cast<const Uint32*>(p.surface->pixels);
            const int spitch = p.surface->pitch / 4;
            for (int sy = 0; sy < p.surface->h; ++sy) {
                const int ty = p.y + sy;
                if (ty < 0 || ty >= lineH) {
                    continue;
                }
                for (int sx = 0; sx < p.surface->w; ++sx) {
                    const int tx = p.x + sx;
                    if (tx < 0 || tx >= width) {
                        continue;
                    }
                    const Uint32 a = src[sy * spitch + sx] >> 24;
                    Uint32& d = dst[ty * dpitch + tx];
                    // Keeps the larger alpha instead of adding: 0x40 over 0xC0 leaves 0xC0.
                    if (a > (d >> 24)) {
                        d = (a << 24) | 0x00FFFFFFu;
                    }
                }
            }
            SDL_UnlockSurface(p.surface);
        }
    }
    // The pieces are released whether or not the line could be created; if it could not, the
    // caller gets null.
    for (auto& p : pieces) {
        SDL_FreeSurface(p.surface);
    }
    return line;
}

} // namespace engine::sdl
