// The time to generate one puzzle, core only, for the generator areas and difficulties the game offers.
#include "generator.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class TCountingView final : public qim::TGeneratorView {
public:
    void CellChanged(int, int) override {}
    void ShapeReady() override { ++Attempts; }
    int64_t Attempts = 0;
};

void BM_GeneratePuzzle(benchmark::State& State)
{
    const qim::TGeneratorArea Area{static_cast<int>(State.range(0)), static_cast<int>(State.range(1))};
    const int Difficulty = static_cast<int>(State.range(2));
    auto P = std::make_unique<qim::TPuzzle>();
    TCountingView View;
    uint64_t Seed = 0;
    int64_t Moves = 0;
    for (auto _ : State) {
        // A new seed each time: the cost of a puzzle varies a lot with its attempts and solution length.
        qim::TRandom Rng(++Seed);
        qim::GeneratePuzzle(*P, Rng, View, Area, Difficulty);
        benchmark::DoNotOptimize(P->SolutionLength);
        Moves += P->SolutionLength;
    }
    State.counters["moves"] =
        benchmark::Counter(static_cast<double>(Moves), benchmark::Counter::kAvgIterations);
    State.counters["attempts"] =
        benchmark::Counter(static_cast<double>(View.Attempts), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_GeneratePuzzle)
    ->ArgNames({"width", "height", "blocks"})
    ->Args({31, 21, 4})
    ->Args({31, 21, 10})
    ->Args({31, 21, 108})
    ->Args({50, 35, 291})
    ->Args({63, 48, 10})
    ->Args({63, 48, 20})
    ->Args({63, 48, 30})
    ->Args({63, 48, 504})
    ->Unit(benchmark::kMillisecond);

} // namespace
