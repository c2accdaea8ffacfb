// Laying out one wrapped label, as the interface's drawing list does for every shown text each
// frame: a hint of the first game in each of the four languages, in a box that takes two or
// three lines, with the headless metrics.
#include "engine/Engine.h"
#include "engine/ui/TextLayout.h"

#include <benchmark/benchmark.h>

namespace {

const char* const kHints[] = {
    "블록을 터치해서 같은 색끼리 붙어 있는 블록을 선택해 보세요.",
    "Tap a block to select the touching blocks of the same colour.",
    "ブロックをタッチして、同じ色でつながっているブロックを選んでみましょう。",
    "点击方块，选择相连的同色方块。",
};

void BM_LayoutWrappedHint(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Driver driver;
    const char* hint = kHints[state.range(0)];
    engine::TextSettings settings;
    settings.fontSize = 36;
    settings.alignment = engine::TextAnchor::MiddleCenter;
    for (auto _ : state) {
        auto result = engine::TextLayout::Layout(hint, settings, {860, 140});
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_LayoutWrappedHint)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
