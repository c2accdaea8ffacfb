/*
 * Checks text measuring and drawing with real font files: which script goes to which font, how
 * widths follow the size, what a rendered line contains, how many faces are opened and how the
 * texture bank limits its cached lines. The fixture finds the files and opens a fresh FontBook for
 * each of its tests, and missing files fail those tests. SDL_ttf has to be started before a book
 * is opened.
 */
#include "engine/sdl/FontBook.h"
#include "engine/sdl/TextureBank.h"
#include "game/art/GameArt.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::sdl::FontBook;

class Fonts : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body but still call TearDown, which therefore
    // has to cope with an empty book.
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        std::string error;
        auto files = FontBook::Find(&error);
        ASSERT_TRUE(files) << error;
        book = std::make_unique<FontBook>(*files);
        ASSERT_TRUE(book->ok()) << book->error();
    }
    void TearDown() override {
        // The faces belong to SDL_ttf and must be closed while it is still running, so the book
        // goes first.
        book.reset();
        TTF_Quit();
    }
    std::unique_ptr<FontBook> book;
};

TEST_F(Fonts, EachScriptComesFromItsFont) {
    // Spaces stay with the Latin run next to them: "Score " keeps its trailing space and " 100"
    // its leading one. The full-width comma stays with the Chinese around it, and accented letters
    // and the euro sign stay Latin.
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
        // The count must match before the loop, which indexes the expected list by the actual
        // length.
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
    // Twice the size should give about twice the width; ratios from 1.85 to 2.15 pass.
    EXPECT_NEAR(w40 / w20, 2.0f, 0.15f);
    EXPECT_GT(book->Width("Hello", 30, true), book->Width("Hello", 30, false));
    EXPECT_EQ(book->Width("", 30, false), 0.0f);

    SDL_Surface* line = book->RenderLine("Hi 한글", 32, true);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->h, static_cast<int>(std::ceil(FontBook::LineHeight(32))));
    // The cast rounds down, so a measured width of 123.7 asks for at least 123 columns.
    EXPECT_GE(line->w, static_cast<int>(book->Width("Hi 한글", 32, true)));
    // Ink present, all of it white: colour is applied when drawn.
    int ink = 0;
    SDL_LockSurface(line);
    for (int y = 0; y < line->h; ++y) {
        for (int x = 0; x < line->w; ++x) {
            // The pitch is the row length in bytes and may include padding, so a quarter of it,
            // not the width, steps from row to row in 32-bit pixels. The top byte is the alpha.
            const Uint32 p = static_cast<Uint32*>(line->pixels)[y * line->pitch / 4 + x];
            if ((p >> 24) > 128) {
                ++ink;
                EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
            }
        }
    }
    SDL_UnlockSurface(line);
    // The caller owns the surface that RenderLine returns.
    SDL_FreeSurface(line);
    EXPECT_GT(ink, 150);
    EXPECT_EQ(book->RenderLine("", 32, false), nullptr);
}

TEST(FontFiles, MissingFilesAreReportedClearly) {
    ASSERT_EQ(TTF_Init(), 0);
    engine::sdl::FontFiles files{"/nonexistent/a.ttf", "/nonexistent/b.ttf", "/nonexistent/c.ttc",
                                 "/nonexistent/d.ttc"};
    // The constructor reports a failure through ok() and error(). All four paths are missing here,
    // and the message has to name the first.
    FontBook book(files);
    EXPECT_FALSE(book.ok());
    EXPECT_NE(book.error().find("/nonexistent/a.ttf"), std::string::npos);
    TTF_Quit();
}

} // namespace

namespace {

// Fitting tries many sizes: one face per style must serve them all, give the same measures as
// a face opened at the size, and leave the CJK faces closed until a text needs one.
TEST_F(Fonts, OneFacePerStyleServesEverySize) {
    EXPECT_EQ(book->openFaces(), 1u); // the Latin regular face, opened to check the files
    std::vector<float> first;
    for (int size = 8; size <= 86; ++size)
        first.push_back(book->Width("Fit me 123", size, false));
    EXPECT_EQ(book->openFaces(), 1u);
    // Going back down must give exactly the same floats, so a width may not depend on the size
    // used before it. Size s sits at index s - 8.
    for (int size = 86; size >= 8; --size)
        EXPECT_EQ(book->Width("Fit me 123", size, false), first[size - 8]) << size;
    // 86 / 8 is 10.75, so a factor of 8 leaves room for rounding at the small sizes.
    EXPECT_GT(first.back(), first.front() * 8);

    std::string error;
    FontBook fresh(*FontBook::Find(&error));
    // This book has measured at no other size, so its answer shows what a face gives without any
    // resizing history.
    EXPECT_EQ(fresh.Width("Fit me 123", 33, false), first[33 - 8]);

    book->Width("Bold", 30, true);
    EXPECT_EQ(book->openFaces(), 2u);
    book->Width("점수", 30, false);
    EXPECT_EQ(book->openFaces(), 3u);
    // Even sizes are bold and odd ones regular. Only the bold CJK face is still closed at this
    // point, which makes the fourth and last.
    for (int size = 10; size < 60; ++size)
        book->Width("점수 Score", size, size % 2 == 0);
    EXPECT_EQ(book->openFaces(), 4u);
}

TEST_F(Fonts, TextLinesAreKeptWithinTheBudget) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        // The inner block ends the bank, and with it its textures, before the renderer they were
        // made with is destroyed.
        engine::sdl::TextureBank bank(renderer, book.get(), art::GamePictures());
        const engine::sdl::TextureBank::Entry* last = nullptr;
        std::string newest;
        std::size_t biggest = 0, made = 0;
        // Twice the budget of lines, a frame each, as a count-up shows a new number each frame.
        for (int i = 0; made < engine::sdl::TextureBank::kTextBudgetBytes * 2; ++i) {
            // The multiplied counter makes each line a new text, so no call is answered from the
            // cache and made counts real textures.
            newest = "Score " + std::to_string(i * 7919);
            last = bank.Text(newest, 120, false);
            ASSERT_NE(last, nullptr);
            const auto bytes = static_cast<std::size_t>(last->width * last->height * 4);
            biggest = std::max(biggest, bytes);
            made += bytes;
            bank.EndFrame();
        }
        // The total may pass the budget by one line at most, and the biggest line made bounds
        // that.
        EXPECT_LE(bank.textBytes(), engine::sdl::TextureBank::kTextBudgetBytes + biggest);
        EXPECT_GT(bank.textCount(), 10u);
        // The newest line is still there: asking again finds the same texture.
        EXPECT_EQ(bank.Text(newest, 120, false)->texture, last->texture);
    }
    // The renderer draws into the target surface, so it has to go before the surface does.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

} // namespace
