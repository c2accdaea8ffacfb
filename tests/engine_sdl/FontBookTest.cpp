#include "engine/sdl/FontBook.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::sdl::FontBook;

class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        std::string error;
        auto files = FontBook::Find(&error);
        ASSERT_TRUE(files) << error;
        book = std::make_unique<FontBook>(*files);
        ASSERT_TRUE(book->ok()) << book->error();
    }
    void TearDown() override {
        book.reset();
        TTF_Quit();
    }
    std::unique_ptr<FontBook> book;
};

TEST_F(Fonts, EachScriptComesFromItsFont) {
    const struct {
        const char* text;
        std::vector<std::pair<std::string, bool>> segments; // text, from the CJK font
    } cases[] = {
        {"Hello", {{"Hello", false}}},
        {"안녕", {{"안녕", true}}},
        {"Score 점수 100", {{"Score ", false}, {"점수", true}, {" 100", false}}},
        {"日本語とかな", {{"日本語とかな", true}}},
        {"中文，好", {{"中文，好", true}}},
        {"Ünïcödé €", {{"Ünïcödé €", false}}},
    };
    for (const auto& c : cases) {
        auto segs = book->Segments(c.text, 20, false);
        ASSERT_EQ(segs.size(), c.segments.size()) << c.text;
        for (size_t i = 0; i < segs.size(); ++i) {
            EXPECT_EQ(segs[i].text, c.segments[i].first) << c.text;
            EXPECT_EQ(segs[i].cjk, c.segments[i].second) << c.text;
        }
    }
}

TEST_F(Fonts, MeasuresGrowWithSizeAndBoldAndRenderWhiteLines) {
    const float w20 = book->Width("Hello 안녕", 20, false);
    const float w40 = book->Width("Hello 안녕", 40, false);
    EXPECT_GT(w20, 40);
    EXPECT_NEAR(w40 / w20, 2.0f, 0.15f);
    EXPECT_GT(book->Width("Hello", 30, true), book->Width("Hello", 30, false));
    EXPECT_EQ(book->Width("", 30, false), 0.0f);

    SDL_Surface* line = book->RenderLine("Hi 한글", 32, true);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->h, static_cast<int>(std::ceil(FontBook::LineHeight(32))));
    EXPECT_GE(line->w, static_cast<int>(book->Width("Hi 한글", 32, true)));
    // Ink present, all of it white: colour is applied when drawn.
    int ink = 0;
    SDL_LockSurface(line);
    for (int y = 0; y < line->h; ++y) {
        for (int x = 0; x < line->w; ++x) {
            const Uint32 p = static_cast<Uint32*>(line->pixels)[y * line->pitch / 4 + x];
            if ((p >> 24) > 128) {
                ++ink;
                EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
            }
        }
    }
    SDL_UnlockSurface(line);
    SDL_FreeSurface(line);
    EXPECT_GT(ink, 150);
    EXPECT_EQ(book->RenderLine("", 32, false), nullptr);
}

TEST(FontFiles, MissingFilesAreReportedClearly) {
    ASSERT_EQ(TTF_Init(), 0);
    engine::sdl::FontFiles files{"/nonexistent/a.ttf", "/nonexistent/b.ttf", "/nonexistent/c.ttc",
                                 "/nonexistent/d.ttc"};
    FontBook book(files);
    EXPECT_FALSE(book.ok());
    EXPECT_NE(book.error().find("/nonexistent/a.ttf"), std::string::npos);
    TTF_Quit();
}

} // namespace
