// Board rules at game size and far beyond: group search, clear test, settle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/puzzle/board/BoardModel.h"

namespace {

// Times board operations on square boards whose side, and where it matters colour pattern, come
// from the benchmark arguments. Board fills itself in its constructor, and the group search and
// clear test then query one const instance over and over, while settling changes the board and so
// builds a fresh one per iteration. A flood fill over a plain array runs beside them as a
// yardstick. The counters carry results out of the timed loops, so a run also shows how much work
// was done.
enum Pattern { kOneColour = 0, kChecker = 1 };

struct Board {
    // Declared before model, so it is constructed first and destroyed last; the blocks handed to
    // the model come from this pool.
    BlockStatePool pool;
    BoardModel model;

    Board(int size, Pattern pattern) {
        model.Reset(size, size);
        for (int x = 0; x < size; ++x) {
            for (int y = 0; y < size; ++y) {
                BlockState& b = pool.Acquire(BlockKind::Color);
                const bool odd = ((x + y) & 1) != 0;
                // The condition groups as (checker and odd), so a one-colour board is all Red. On
                // a checker board (0,0) is Red and (1,0) is Blue, and no two side-by-side cells
                // match.
                InitBlockState(b, pattern == kChecker && odd ? BlockType::Blue : BlockType::Red,
                               Cell{x, y});
                model.Place(Cell{x, y}, b);
            }
        }
    }
};

void BM_GroupSearch(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const Board board(size, static_cast<Pattern>(state.range(1)));
    std::vector<Cell> linked;
    // Room for the whole board up front, so a group of up to size * size cells needs no
    // reallocation inside the timed loop.
    linked.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    const Cell tap{size / 2, size / 2};
    for (auto _ : state) {
        linked.clear();
        board.model.CheckLinkedBlocks(tap, board.model.BlockAt(tap)->blockType, DirType::Center,
                                      linked, false);
        benchmark::DoNotOptimize(linked.data());
    }
    state.counters["group"] = static_cast<double>(linked.size());
}

// The reference for the clear test: a plain flood fill of a whole one-colour board from its
// first cell over a flat array (no group order, no board lookups), as cheap as a search gets.
void BM_PlainFloodFill(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    // The extra two leave a border of -1 around the board, so the fill needs no bounds checks. At
    // size 11 the stride is 13 and the first cell is index 14; its neighbours at 1 and 13 are
    // border.
    const int stride = size + 2;
    std::vector<std::int8_t> cells(static_cast<std::size_t>(stride * stride), -1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            cells[static_cast<std::size_t>((y + 1) * stride + x + 1)] = 0;
    std::vector<std::uint8_t> seen(cells.size());
    std::vector<int> stack;
    stack.reserve(cells.size());
    std::size_t found = 0;
    for (auto _ : state) {
        std::fill(seen.begin(), seen.end(), 0);
        found = 0;
        stack.assign(1, stride + 1);
        seen[static_cast<std::size_t>(stride + 1)] = 1;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++found;
            for (int step : {stride, 1, -stride, -1}) {
                const auto n = static_cast<std::size_t>(i + step);
                if (cells[n] == 0 && !seen[n]) {
                    // Marked when pushed, not when popped, so a cell enters the stack once and
                    // found counts it once: 121 at size 11.
                    seen[n] = 1;
                    stack.push_back(i + step);
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["group"] = static_cast<double>(found);
}

void BM_ClearTest(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const Board board(size, static_cast<Pattern>(state.range(1)));
    std::vector<Cell> linked;
    bool clear = false;
    for (auto _ : state) {
        clear = board.model.CheckClear(linked);
        benchmark::DoNotOptimize(clear);
    }
    state.counters["clear"] = clear ? 1 : 0;
}

// A pop of a quarter of the columns whole plus a band of rows across the rest:
// every other column falls and the emptied columns close.
std::vector<Cell> LargePop(int size) {
    std::vector<Cell> cells;
    for (int x = 0; x < size; ++x) {
        // Integer division sets the bands: at size 11 columns 2 to 4 go whole (33 cells) and rows
        // 2 to 4 go from the other eight (24), 57 in all.
        const bool wholeColumn = x >= size / 4 && x < size / 2;
        for (int y = 0; y < size; ++y)
            if (wholeColumn || (y >= size / 4 && y < size / 2))
                cells.push_back(Cell{x, y});
    }
    return cells;
}

void BM_SettleAfterLargePop(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const std::vector<Cell> popped = LargePop(size);
    std::size_t moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Built with the timer paused, because Settle needs a full board and leaves it changed.
        Board board(size, kChecker);
        state.ResumeTiming();
        const SettleResult r = board.model.Settle(popped);
        moves = r.fall.moves.size() + r.close.moves.size();
        benchmark::DoNotOptimize(moves);
    }
    state.counters["popped"] = static_cast<double>(popped.size());
    state.counters["moves"] = static_cast<double>(moves);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int size : {11, 64, 256})
        for (int pattern : {kOneColour, kChecker})
            b->Args({size, pattern});
}

} // namespace

BENCHMARK(BM_GroupSearch)->Apply(Sizes)->ArgNames({"size", "checker"});
BENCHMARK(BM_PlainFloodFill)->Arg(11)->Arg(64)->Arg(256)->ArgName("size");
BENCHMARK(BM_ClearTest)->Apply(Sizes)->ArgNames({"size", "checker"});
BENCHMARK(BM_SettleAfterLargePop)->Arg(11)->Arg(64)->Arg(256)->ArgName("size");

BENCHMARK_MAIN();
