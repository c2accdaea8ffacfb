#pragma once
// Breaking a text into lines inside a box. Measuring goes through TextMetrics, which the front
// end replaces with its fonts' real metrics; the headless default gives Latin characters half
// the font size, CJK and Hangul the full size, and lines 1.15 times the font size.
//
// Lines break where ICU's line breaker allows (after spaces, between Japanese and Chinese
// characters, never before closing punctuation), except that Korean breaks only at spaces, as
// Korean is written; a word wider than the box is broken between characters.
//
// Rich text understands <b>...</b> and <color=#RRGGBB[AA]>...</color>; any other tag is shown
// as written.
#include "engine/Math.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class TextMetrics {
public:
    using Measure = std::function<float(std::string_view utf8, int fontSize, bool bold)>;
    using LineHeight = std::function<float(int fontSize)>;

    // The current Driver's metrics (process-wide fallback without a Driver).
    static TextMetrics& Current();

    void SetMeasure(Measure m) {
        measure_ = std::move(m);
        ++version_;
    }
    void SetLineHeight(LineHeight h) {
        lineHeight_ = std::move(h);
        ++version_;
    }
    void Reset();
    // Changes whenever the measures change, so laid-out text can be kept until then.
    std::uint64_t version() const { return version_; }

    float Width(std::string_view utf8, int fontSize, bool bold) const;
    float LineHeightFor(int fontSize) const;

    static float DefaultWidth(std::string_view utf8, int fontSize, bool bold);
    static float DefaultLineHeight(int fontSize) { return fontSize * 1.15f; }

private:
    Measure measure_;
    LineHeight lineHeight_;
    std::uint64_t version_ = 0;
};

struct TextRun {
    std::string text;
    bool bold = false;
    bool hasColor = false;
    Color color; // when hasColor; otherwise the text's colour
    float x = 0; // offset from the line's left edge
    float width = 0;
};

struct TextLine {
    std::vector<TextRun> runs;
    float width = 0;
    // Line box relative to the layout box's top-left corner: x to the right, y downward.
    float x = 0, y = 0;
};

struct TextSettings {
    int fontSize = 14;
    bool bold = false;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;
    bool operator==(const TextSettings&) const = default;
};

struct TextLayoutResult {
    int fontSize = 0; // the size used (best fit may shrink it)
    float lineHeight = 0;
    std::vector<TextLine> lines;
    Vector2 size;     // extent of the laid-out lines
    bool fits = true; // every line fit the box (before truncation)
};

class TextLayout {
public:
    // Lays `text` out in a box of `boxSize` (width used for wrapping, height for truncation
    // and alignment).
    static TextLayoutResult Layout(std::string_view text, const TextSettings& settings,
                                   Vector2 boxSize);
    // Width of the widest line and height of all lines without wrapping (or wrapped at
    // `wrapWidth` when it is > 0).
    static Vector2 PreferredSize(std::string_view text, const TextSettings& settings,
                                 float wrapWidth = 0);
    // The text with rich-text tags removed.
    static std::string StripTags(std::string_view text);
};

// UTF-8 helpers shared by text and input fields.
namespace utf8 {
std::vector<std::string> SplitCodepoints(std::string_view s);
std::size_t Length(std::string_view s);
char32_t Decode(std::string_view s, std::size_t& i); // advances i; U+FFFD on bad bytes
} // namespace utf8

} // namespace engine
