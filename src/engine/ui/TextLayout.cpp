/*
 * Turns UTF-8 text with simple tags into positioned lines of styled runs. Parse makes one glyph
 * per code point with its style, MarkBreaks flags where a line may start, BreakLines fills lines
 * up to the width, and LayoutAtSize cuts and aligns them in the box. Glyphs and break marks do not
 * depend on the font size, so best fit reuses them for each size it tries. Widths and line heights
 * come from the current TextMetrics, which estimates them when no measuring function is set.
 */
#include "engine/ui/TextLayout.h"

#include "engine/Driver.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace engine {

// ---------------------------------------------------------------- utf8

namespace utf8 {

// Reads the code point at i, which must be inside s, and moves i past it. The bytes C3 A9 give 3
// << 6 | 0x29 = 0xE9. A malformed or cut-off sequence gives U+FFFD and moves i by one byte only,
// so loops still advance and reading picks up at the next valid start.
char32_t Decode(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// The pieces are cut from the input, not encoded again, so joined they give it back unchanged,
// malformed bytes included.
std::vector<std::string> SplitCodepoints(std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t start = i;
        Decode(s, i);
        out.emplace_back(s.substr(start, i - start));
    }
    return out;
}

std::size_t Length(std::string_view s) {
    std::size_t n = 0, i = 0;
    while (i < s.size()) {
        Decode(s, i);
        ++n;
    }
    return n;
}

} // namespace utf8

// ---------------------------------------------------------------- metrics

namespace {

bool IsWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) ||
           (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

TextMetrics& FallbackMetrics() {
    static TextMetrics metrics;
    return metrics;
}

} // namespace

// Without a driver all callers share one fallback object, so text can still be measured.
TextMetrics& TextMetrics::Current() {
    if (Driver* d = Driver::Current())
        return d->service<TextMetrics>();
    return FallbackMetrics();
}

void TextMetrics::Reset() {
    measure_ = nullptr;
    lineHeight_ = nullptr;
    // Tells holders of measured results, such as Text, that these are out of date.
    ++version_;
}

// A rough width in shares of the font size: two ASCII letters, a space and one wide character add
// up to 2.3, so 46 at size 20 and 48.3 in bold.
float TextMetrics::DefaultWidth(std::string_view s, int fontSize, bool bold) {
    float w = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t cp = utf8::Decode(s, i);
        if (cp == ' ')
            w += 0.3f;
        else if (IsWide(cp))
            w += 1.0f;
        else if (cp < 0x80)
            w += 0.5f;
        else
            w += 0.6f;
    }
    return w * fontSize * (bold ? 1.05f : 1.0f);
}

float TextMetrics::Width(std::string_view s, int fontSize, bool bold) const {
    return measure_ ? measure_(s, fontSize, bold) : DefaultWidth(s, fontSize, bold);
}

float TextMetrics::LineHeightFor(int fontSize) const {
    return lineHeight_ ? lineHeight_(fontSize) : DefaultLineHeight(fontSize);
}

// ---------------------------------------------------------------- parsing

namespace {

struct Glyph {
    std::string text; // one code point, or "\n"
    char32_t cp = 0;
    bool bold = false;
    bool hasColor = false;
    Color color;
    bool space = false;
    bool newline = false;
    bool breakBefore = false; // a line may start with this glyph
};

// Applies the tags while reading and leaves out those it knows. Anything else in angle brackets
// stays as text, as does a '<' with no '>' after it, so "a < b" survives. Bold is a depth and
// colours are a stack, so closing an inner colour returns to the outer one.
std::vector<Glyph> Parse(std::string_view text, bool rich, bool baseBold) {
    std::vector<Glyph> out;
    int boldDepth = 0;
    std::vector<Color> colors;
    std::size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag == "b")
                    ++boldDepth;
                else if (tag == "/b")
                    boldDepth = std::max(0, boldDepth - 1);
                else if (tag.rfind("color=", 0) == 0) {
                    std::string value(tag.substr(6));
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front())
                        value = value.substr(1, value.size() - 2);
                    Color c;
                    if (Color::TryParseHex(value.c_str(), c))
                        colors.push_back(c);
                    else
                        known = false;
                } else if (tag == "/color") {
                    if (!colors.empty())
                        colors.pop_back();
                } else
                    known = false;
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        std::size_t start = i;
        char32_t cp = utf8::Decode(text, i);
        // Dropped, so a CR LF pair counts as one newline.
        if (cp == '\r')
            continue;
        Glyph g;
        g.text = std::string(text.substr(start, i - start));
        g.bold = baseBold || boldDepth > 0;
        g.hasColor = !colors.empty();
        if (g.hasColor)
            g.color = colors.back();
        g.newline = cp == '\n';
        g.cp = cp;
        g.space = cp == ' ' || cp == '\t';
        out.push_back(std::move(g));
    }
    return out;
}

bool SameStyle(const Glyph& a, const TextRun& r) {
    // Colours are compared only when both have one; without it the field carries no meaning.
    return a.bold == r.bold && a.hasColor == r.hasColor && (!a.hasColor || a.color == r.color);
}

float GlyphWidth(const Glyph& g, int size) {
    return TextMetrics::Current().Width(g.text, size, g.bold);
}

// Widths of runs of glyphs of one style, measured as whole strings.
float MeasureGlyphs(const std::vector<const Glyph*>& gs, int size) {
    float w = 0;
    std::string piece;
    const Glyph* style = nullptr;
    auto flush = [&] {
        if (!piece.empty())
            w += TextMetrics::Current().Width(piece, size, style->bold);
        piece.clear();
    };
    for (const Glyph* g : gs) {
        // Only bold splits the string, since colour does not affect Width. The flush comes before
        // style moves on, so the piece is measured with the style it was collected in.
        if (style && (g->bold != style->bold))
            flush();
        style = g;
        piece += g->text;
    }
    if (style)
        flush();
    return w;
}

TextLine BuildLine(const std::vector<const Glyph*>& gs, int size) {
    TextLine line;
    // Trailing spaces do not count toward the line's width or alignment.
    std::size_t end = gs.size();
    while (end > 0 && gs[end - 1]->space)
        --end;
    float x = 0;
    for (std::size_t k = 0; k < end; ++k) {
        const Glyph* g = gs[k];
        // A change of style closes the run: only now is its text complete, so its width is
        // measured as a whole and gives the next run its x.
        if (line.runs.empty() || !SameStyle(*g, line.runs.back())) {
            if (!line.runs.empty()) {
                auto& r = line.runs.back();
                r.width = TextMetrics::Current().Width(r.text, size, r.bold);
                x = r.x + r.width;
            }
            TextRun r;
            r.bold = g->bold;
            r.hasColor = g->hasColor;
            r.color = g->color;
            r.x = x;
            line.runs.push_back(r);
        }
        line.runs.back().text += g->text;
    }
    if (!line.runs.empty()) {
        auto& r = line.runs.back();
        r.width = TextMetrics::Current().Width(r.text, size, r.bold);
        line.width = r.x + r.width;
    }
    return line;
}

// ICU's line breaker, made once per thread: building one loads its rules.
icu::BreakIterator* LineBreaker() {
    thread_local std::unique_ptr<icu::BreakIterator> breaker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        // A failed creation leaves null for the rest of the thread's life, and callers then use a
        // simpler rule.
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return breaker.get();
}

bool IsHangul(char32_t cp) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(cp), &status) == USCRIPT_HANGUL;
}

// Where a line may break inside one paragraph (no newlines): ICU's line-break opportunities,
// except that Korean breaks only at spaces. ICU offers a break between any two Hangul
// syllables (keep-all included), which leaves "세요." alone on a line; Korean is written
// with spaces between words, so a break next to Hangul is kept only after a space.
void MarkParagraphBreaks(std::vector<Glyph>& glyphs, std::size_t begin, std::size_t end) {
    if (end - begin < 2)
        return;
    icu::BreakIterator* breaker = LineBreaker();
    if (!breaker) {
        // No break rules: after spaces only.
        for (std::size_t k = begin + 1; k < end; ++k)
            glyphs[k].breakBefore = glyphs[k - 1].space && !glyphs[k].space;
        return;
    }
    icu::UnicodeString text;
    // ICU reports breaks in UTF-16 units, while a code point above U+FFFF takes two, so glyph
    // indexes and break offsets can drift apart. The offsets rise steadily, which allows the
    // binary search below.
    std::vector<int32_t> offsets; // UTF-16 offset of each glyph
    offsets.reserve(end - begin);
    for (std::size_t k = begin; k < end; ++k) {
        offsets.push_back(text.length());
        text.append(static_cast<UChar32>(glyphs[k].cp));
    }
    breaker->setText(text);
    for (int32_t at = breaker->next(); at != icu::BreakIterator::DONE && at < text.length();
         at = breaker->next()) {
        auto found = std::lower_bound(offsets.begin(), offsets.end(), at);
        if (found == offsets.end() || *found != at)
            continue;
        // The index stays in range because next() starts past offset 0, so the found glyph is not
        // the first.
        const Glyph& before = glyphs[begin + (found - offsets.begin()) - 1];
        Glyph& after = glyphs[begin + (found - offsets.begin())];
        if (!u_isUWhiteSpace(static_cast<UChar32>(before.cp)) &&
            (IsHangul(before.cp) || IsHangul(after.cp)))
            continue;
        after.breakBefore = true;
    }
}

void MarkBreaks(std::vector<Glyph>& glyphs) {
    std::size_t begin = 0;
    // Runs one past the last glyph so that the final paragraph, which has no newline after it, is
    // marked too.
    for (std::size_t k = 0; k <= glyphs.size(); ++k) {
        if (k == glyphs.size() || glyphs[k].newline) {
            MarkParagraphBreaks(glyphs, begin, k);
            begin = k + 1;
        }
    }
}

// Fills lines greedily, segment by segment. With letters 5 wide, spaces 3 and a box of 25, "aa bb
// cc" takes "aa " (13), then "bb " because 13 + 10 fits although its space reaches 26; "cc" would
// end at 36 and starts a new line. The first line is then 23 wide, as BuildLine drops the trailing
// space.
std::vector<TextLine> BreakLines(const std::vector<Glyph>& glyphs, int size, bool wrap,
                                 float maxWidth) {
    std::vector<TextLine> lines;
    std::vector<const Glyph*> current;
    float currentWidth = 0;
    auto endLine = [&] {
        lines.push_back(BuildLine(current, size));
        current.clear();
        currentWidth = 0;
    };
    // The small slack keeps text exactly as wide as the box from wrapping through float rounding.
    const float limit = maxWidth + 0.001f;
    std::size_t i = 0;
    while (i < glyphs.size()) {
        if (glyphs[i].newline) {
            endLine();
            ++i;
            continue;
        }
        // A segment: what lies between two break opportunities, its trailing spaces included.
        std::vector<const Glyph*> seg{&glyphs[i++]};
        while (i < glyphs.size() && !glyphs[i].newline && !glyphs[i].breakBefore)
            seg.push_back(&glyphs[i++]);
        std::size_t inked = seg.size();
        while (inked > 0 && seg[inked - 1]->space)
            --inked;
        // Trailing spaces may hang past the box's edge; they never count toward a line.
        const float inkWidth =
            MeasureGlyphs(std::vector<const Glyph*>(seg.begin(), seg.begin() + inked), size);
        const float segWidth = inked == seg.size() ? inkWidth : MeasureGlyphs(seg, size);
        if (!wrap || currentWidth + inkWidth <= limit) {
            current.insert(current.end(), seg.begin(), seg.end());
            currentWidth += segWidth;
            continue;
        }
        if (!current.empty()) {
            endLine();
            // On a fresh line the segment may fit whole; if not, it falls through to the split by
            // characters.
            if (inkWidth <= limit) {
                current = seg;
                currentWidth = segWidth;
                continue;
            }
        }
        // A word wider than the box is broken between characters.
        for (const Glyph* c : seg) {
            float w = GlyphWidth(*c, size);
            // A line takes at least one character, even in a box narrower than that, so the text
            // is not broken into endless empty lines. A space does not start a new line; it hangs
            // past the edge.
            if (!current.empty() && !c->space && currentWidth + w > limit)
                endLine();
            current.push_back(c);
            currentWidth += w;
        }
    }
    // Also runs with nothing collected, so empty text gives one empty line and a final newline
    // adds one.
    endLine();
    return lines;
}

TextLayoutResult LayoutAtSize(const std::vector<Glyph>& glyphs, const TextSettings& s, int size,
                              Vector2 box) {
    TextLayoutResult r;
    r.fontSize = size;
    r.lineHeight = TextMetrics::Current().LineHeightFor(size) * s.lineSpacing;
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    r.lines = BreakLines(glyphs, size, wrap, box.x);
    float widest = 0;
    for (auto& l : r.lines)
        widest = std::max(widest, l.width);
    float total = r.lines.size() * r.lineHeight;
    // Judged before lines are cut below; afterwards truncated text would seem to fit, and best fit
    // would pick too large a size.
    r.fits = total <= box.y + 0.001f && widest <= box.x + 0.001f;
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        // Keeps whole lines only: at line height 18, a box of 50 holds two (36), as a third would
        // need 54.
        std::size_t keep = 0;
        while (keep < r.lines.size() && (keep + 1) * r.lineHeight <= box.y + 0.001f)
            ++keep;
        r.lines.resize(keep);
        total = keep * r.lineHeight;
    }
    widest = 0;
    for (auto& l : r.lines)
        widest = std::max(widest, l.width);
    r.size = {widest, total};
    int a = static_cast<int>(s.alignment);
    // The alignment value is read as a 3 by 3 grid, column from the remainder and row from the
    // quotient: 5 gives h = 1 and v = 0.5, right and middle.
    float h = (a % 3) * 0.5f, v = (a / 3) * 0.5f;
    // Negative when overflowing text is not aligned to the top: 60 of text in a box of 40 with v =
    // 0.5 starts at -10 and sticks out equally at both ends.
    float top = (box.y - total) * v;
    for (std::size_t k = 0; k < r.lines.size(); ++k) {
        r.lines[k].x = (box.x - r.lines[k].width) * h;
        r.lines[k].y = top + k * r.lineHeight;
    }
    return r;
}

} // namespace

TextLayoutResult TextLayout::Layout(std::string_view text, const TextSettings& s, Vector2 box) {
    auto glyphs = Parse(text, s.richText, s.bold);
    MarkBreaks(glyphs);
    if (!s.bestFit)
        return LayoutAtSize(glyphs, s, s.fontSize, box);
    // Keeps the range valid: sizes start at 1 or more, and a maximum below the minimum counts as
    // the minimum.
    int lo = std::max(1, s.bestFitMinSize), hi = std::max(lo, s.bestFitMaxSize);
    // The largest size above the minimum that fits, else the minimum. A smaller size never
    // needs more room, so halving finds it in a few layouts instead of one per size.
    std::optional<TextLayoutResult> best;
    for (int a = lo + 1, b = hi; a <= b;) {
        // With sizes 10 to 40 the first try is 25; if it fits the search goes on in 26..40,
        // otherwise in 11..24. Size 10 is laid out only when nothing larger fits.
        const int mid = a + (b - a) / 2;
        TextLayoutResult r = LayoutAtSize(glyphs, s, mid, box);
        if (r.fits) {
            best = std::move(r);
            a = mid + 1;
        } else {
            b = mid - 1;
        }
    }
    return best ? std::move(*best) : LayoutAtSize(glyphs, s, lo, box);
}

// The size the text would like to have, without cutting. A wrapWidth of 0 means no wrapping, so
// only newlines end lines and break marks are not needed. With best fit on, it measures at the
// largest size allowed.
Vector2 TextLayout::PreferredSize(std::string_view text, const TextSettings& s, float wrapWidth) {
    auto glyphs = Parse(text, s.richText, s.bold);
    if (wrapWidth > 0)
        MarkBreaks(glyphs);
    int size = s.bestFit ? s.bestFitMaxSize : s.fontSize;
    bool wrap = wrapWidth > 0 && s.horizontalOverflow == HorizontalWrapMode::Wrap;
    auto lines = BreakLines(glyphs, size, wrap, wrapWidth);
    float widest = 0;
    for (auto& l : lines)
        widest = std::max(widest, l.width);
    float lh = TextMetrics::Current().LineHeightFor(size) * s.lineSpacing;
    // BreakLines gives one line even for empty text, which should take no height. Text made only
    // of tags is not empty here and keeps one line's height.
    bool empty = text.empty();
    return {widest, empty ? 0.0f : lines.size() * lh};
}

// Removes just the tags that Parse knows, plus carriage returns; unknown tags stay in the result.
std::string TextLayout::StripTags(std::string_view text) {
    std::string out;
    for (auto& g : Parse(text, true, false))
        out += g.text;
    return out;
}

} // namespace engine
