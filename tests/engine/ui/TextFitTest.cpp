// Best fit searches the sizes by halving; it must choose what trying every size from the
// largest down chose.
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// The size that trying each size from the largest down picks.
int LargestFittingByScan(std::string_view text, TextSettings s, Vector2 box) {
    // A maximum below the minimum is raised to it, so 30 and 20 become the single size 30.
    const int lo = std::max(1, s.bestFitMinSize), hi = std::max(lo, s.bestFitMaxSize);
    // Best fit must be off in this copy, or Layout would choose a size itself instead of testing
    // the one set in the loop.
    s.bestFit = false;
    // The minimum is returned without being tried, so it is also the answer when no size fits.
    for (int size = hi; size > lo; --size) {
        s.fontSize = size;
        if (TextLayout::Layout(text, s, box).fits)
            return size;
    }
    return lo;
}

} // namespace

TEST(TextBestFit, HalvingPicksWhatTheScanPicks) {
    struct Case {
        const char* text;
        Vector2 box;
        int minSize, maxSize;
        HorizontalWrapMode wrap;
    };
    const Case cases[] = {
        {"Play", {300, 80}, 10, 80, HorizontalWrapMode::Wrap},
        {"A longer label that has to wrap over lines",
         {300, 120},
         10,
         80,
         HorizontalWrapMode::Wrap},
        {"Nothing fits in this box at all", {20, 5}, 10, 60, HorizontalWrapMode::Wrap},
        {"Everything fits", {2000, 2000}, 12, 90, HorizontalWrapMode::Wrap},
        {"One line only, no wrapping here", {400, 60}, 8, 70, HorizontalWrapMode::Overflow},
        {"min equals max", {100, 30}, 24, 24, HorizontalWrapMode::Wrap},
        {"max below min", {100, 30}, 30, 20, HorizontalWrapMode::Wrap},
        {"<b>Bold</b> and plain\nand a new line", {250, 150}, 10, 79, HorizontalWrapMode::Wrap},
        {"", {100, 100}, 10, 40, HorizontalWrapMode::Wrap},
    };
    // Each box is tried at nine widths, from half to one and a half times its own: 300 gives 150,
    // 187.5 and so on up to 450. Wrapping changes with the width, and halving is sure to agree
    // with the scan only where the sizes that fit all lie below those that don't.
    for (const Case& c : cases)
        for (float w = c.box.x * 0.5f; w <= c.box.x * 1.5f; w += c.box.x * 0.125f) {
            TextSettings s;
            s.bestFit = true;
            s.bestFitMinSize = c.minSize;
            s.bestFitMaxSize = c.maxSize;
            s.horizontalOverflow = c.wrap;
            const Vector2 box{w, c.box.y};
            const TextLayoutResult r = TextLayout::Layout(c.text, s, box);
            EXPECT_EQ(r.fontSize, LargestFittingByScan(c.text, s, box)) << c.text << " width " << w;
        }
}
