// Loops on the largest pedigree a user might type or load: 2000 animals in 20 generations of
// 100, parents drawn from the generation before (so many loops), a few selfed.
#include "LoopsCore.h"
#include "PedigreeLayout.h"
#include "Random.h"

#include <benchmark/benchmark.h>

namespace {

tavir::Pedigree loopedPedigree(int generations = 20, int perGeneration = 100)
{
    tavir::Random r(7);
    tavir::Pedigree p;
    for (int g = 0; g < generations; ++g)
        for (int k = 0; k < perGeneration; ++k) {
            if (g == 0) {
                p.add(0, 0);
                continue;
            }
            const long first = static_cast<long>(g - 1) * perGeneration + 1;
            const int s = static_cast<int>(r.uniformInt(first, first + perGeneration - 1));
            const int d = r.uniform() < 0.02 ? s : static_cast<int>(r.uniformInt(first, first + perGeneration - 1));
            p.add(s, d);
        }
    return p;
}

void BM_Layout(benchmark::State& state)
{
    const tavir::Pedigree p = loopedPedigree();
    tavir::Random r(1);
    for (auto _ : state) {
        tavir::PedigreeLayout l;
        l.setPedigree(p.sire, p.dam);
        l.DrawPed(r, 6855, 6855);
        benchmark::DoNotOptimize(l.maxColumn());
    }
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);

void BM_Inbreeding(benchmark::State& state)
{
    const tavir::Pedigree p = loopedPedigree();
    for (auto _ : state) benchmark::DoNotOptimize(tavir::inbreedingOf(p));
}
BENCHMARK(BM_Inbreeding)->Unit(benchmark::kMillisecond);

// The paths of every animal, as picking each in turn lists them.
void BM_PathsOfEveryAnimal(benchmark::State& state)
{
    tavir::LoopsCore core;
    core.setPedigree(loopedPedigree());
    for (auto _ : state) {
        std::size_t total = 0;
        for (int a = 1; a <= core.count(); ++a) total += core.paths(a).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PathsOfEveryAnimal)->Unit(benchmark::kMillisecond);

// Open a file, compute and lay out: what the user waits for.
void BM_OpenWholePedigree(benchmark::State& state)
{
    const tavir::Pedigree p = loopedPedigree();
    tavir::Random r(1);
    for (auto _ : state) {
        tavir::LoopsCore core;
        core.setPedigree(p);
        tavir::PedigreeLayout l;
        l.setPedigree(p.sire, p.dam);
        l.DrawPed(r, 6855, 6855);
        benchmark::DoNotOptimize(core.paths(core.count()).size());
    }
}
BENCHMARK(BM_OpenWholePedigree)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
