#include "engine/ui/UiTestScene.h"

#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

// Every character is 10 units wide and lines are 20 units tall, whatever the size.
void FixedMetrics() {
    auto& m = TextMetrics::Current();
    m.SetMeasure([](std::string_view s, int, bool bold) {
        return 10.0f * utf8::Length(s) * (bold ? 1.5f : 1.0f);
    });
    m.SetLineHeight([](int size) { return 2.0f * size; });
}

std::vector<std::string> LineTexts(const TextLayoutResult& r) {
    std::vector<std::string> out;
    for (auto& l : r.lines) {
        std::string s;
        for (auto& run : l.runs)
            s += run.text;
        out.push_back(s);
    }
    return out;
}

} // namespace

// Size 10 with the fixed metrics, lines never cut off.
TextSettings Wrapping() {
    TextSettings s;
    s.fontSize = 10;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return s;
}

struct LinesCase {
    const char* text;
    float width;
    std::vector<std::string> lines;
};

void ExpectLines(const std::vector<LinesCase>& cases) {
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LineTexts(TextLayout::Layout(c.text, Wrapping(), {c.width, 400})), c.lines);
    }
}

TEST(TextLayoutLines, WrapsAtSpacesBreaksLongWordsAndKeepsNewlines) {
    UiScene scene;
    FixedMetrics();
    ExpectLines({
        {"one two three", 80, {"one two", "three"}},
        {"one two three", 200, {"one two three"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"first\nsecond", 200, {"first", "second"}},
        {"Tap it, then (tap again)", 130, {"Tap it, then", "(tap again)"}},
        // A Korean word wider than the box still breaks between characters.
        {"가나다라마", 30, {"가나다", "라마"}},
    });
    TextSettings s = Wrapping();
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(LineTexts(TextLayout::Layout("one two three", s, {40, 100})).size(), 1u);
}

// Korean breaks only at spaces; Japanese and Chinese break between characters, but a line
// never starts with closing punctuation.
TEST(TextLayoutLines, BreaksByLanguage) {
    UiScene scene;
    FixedMetrics();
    ExpectLines({
        {"한번 보세요.", 50, {"한번", "보세요."}},
        {"상자 10개를 모으세요", 60, {"상자", "10개를", "모으세요"}},
        {"これはテストです", 30, {"これは", "テスト", "です"}},
        {"テストです。", 50, {"テストで", "す。"}},
        {"这是一个测试", 40, {"这是一个", "测试"}},
        {"好吗？好的。", 20, {"好", "吗？", "好", "的。"}},
    });
    // Wherever the edge falls, "보세요." stays whole once the box can hold it.
    for (float width = 40; width <= 160; width += 5) {
        SCOPED_TRACE(width);
        auto lines =
            LineTexts(TextLayout::Layout("잠깐만 이것 좀 보세요.", Wrapping(), {width, 400}));
        EXPECT_NE(lines.back().find("보세요."), std::string::npos);
    }
}

TEST(TextLayoutLines, AlignmentPlacesLinesInTheBox) {
    UiScene scene;
    FixedMetrics();
    TextSettings s;
    s.fontSize = 10;
    struct Case {
        TextAnchor a;
        float x, y;
    };
    // "abcd" is 40 wide, one line 20 tall, in a 100x100 box.
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},
                          {TextAnchor::UpperRight, 60, 0},
                          {TextAnchor::MiddleCenter, 30, 40},
                          {TextAnchor::LowerCenter, 30, 80},
                          {TextAnchor::LowerLeft, 0, 80}};
    for (const Case& c : cases) {
        s.alignment = c.a;
        auto r = TextLayout::Layout("abcd", s, {100, 100});
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_FLOAT_EQ(r.lines[0].x, c.x);
        EXPECT_FLOAT_EQ(r.lines[0].y, c.y);
    }
}

TEST(TextLayoutLines, RichTextBoldAndColourBecomeRunsTheOtherTagsStay) {
    UiScene scene;
    FixedMetrics();
    TextSettings s;
    s.fontSize = 10;
    auto r = TextLayout::Layout("Kim<b> (KR)</b><color=#FF0000>!</color><i>", s, {500, 100});
    ASSERT_EQ(r.lines.size(), 1u);
    const auto& runs = r.lines[0].runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "Kim");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_EQ(runs[1].text, " (KR)");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_FLOAT_EQ(runs[1].x, 30);
    EXPECT_FLOAT_EQ(runs[2].x, 30 + 75); // bold is wider
    EXPECT_TRUE(runs[2].hasColor);
    EXPECT_EQ(runs[2].color, Color::red());
    EXPECT_EQ(runs[3].text, "<i>");
    s.richText = false;
    EXPECT_EQ(LineTexts(TextLayout::Layout("<b>x</b>", s, {500, 100}))[0], "<b>x</b>");
}

TEST(TextLayoutLines, TruncationAndBestFit) {
    UiScene scene;
    FixedMetrics();
    TextSettings s;
    s.fontSize = 10; // lines 20 tall
    auto r = TextLayout::Layout("a b c d", s, {10, 50});
    EXPECT_EQ(LineTexts(r), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(r.fits);

    // Best fit shrinks the size until the lines fit the height.
    s.bestFit = true;
    s.bestFitMinSize = 5;
    s.bestFitMaxSize = 30;
    auto fit = TextLayout::Layout("a b c d", s, {10, 100});
    EXPECT_EQ(fit.fontSize, 12); // 4 lines of 24 = 96 <= 100, 13 would give 104
    EXPECT_EQ(fit.lines.size(), 4u);
}

TEST(TextLayoutLines, TextComponentReportsPreferredSizeAtItsWidth) {
    UiScene scene;
    FixedMetrics();
    Canvas* canvas = scene.MakeCanvas();
    auto* t =
        UiScene::MakeRect("T", canvas->transform(), {60, 10})->gameObject()->AddComponent<Text>();
    t->fontSize = 10;
    t->text = "aaa bbb ccc";
    EXPECT_FLOAT_EQ(t->preferredWidth(), 110);
    EXPECT_FLOAT_EQ(t->preferredHeight(), 60); // wraps into three lines at width 60
}
