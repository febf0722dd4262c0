// Sire Breed zipped over 100 years at the largest herd the window accepts (20 female age
// classes), and Cross's search for the best four-breed composite.

#include "CoreData.h"
#include "CrossCore.h"
#include "SireBrCore.h"

#include <benchmark/benchmark.h>

using namespace tavir;

// Inputs are checked into setup once, before the timing loop, so a pass covers only building the
// herd, running its years and reading the distributions.
static void BM_SireBrHundredYears(benchmark::State& state)
{
    const CoreData data = CoreData::builtInDefault();
    SireBrInputs in;
    in.breeds = {false, true, true, false, false};
    in.firstDrop = 2;
    in.lastDrop = SireBrMaxAge;
    in.survival = 0.9;
    SireBrSetup setup;
    checkSireBrInputs(in, setup);
    for (auto _ : state) {
        // A new herd is needed in each pass: nextYear advances the herd, and one already at
        // SireBrYears would skip the loop below.
        SireBrHerd herd(setup, data);
        while (herd.year() < SireBrYears) herd.nextYear(SireBrPolicy::Rotate, 50, data);
        double curve = 0;
        // Reads 4 x 51 = 204 points, b running 0, 2, ... 100; the sum gives the optimiser a result
        // it must keep.
        for (int t = 1; t <= 4; ++t)
            for (int b = 0; b <= 100; b += 2) curve += herd.distribution(t, b, data);
        benchmark::DoNotOptimize(curve);
    }
}
BENCHMARK(BM_SireBrHundredYears)->Unit(benchmark::kMillisecond);

static void BM_CrossBestComposite(benchmark::State& state)
{
    const CoreData data = CoreData::builtInDefault();
    const CrossTables tables = calcCrossTables(data, false);
    // The tables do not change between passes, so they are computed once above and the search is
    // timed alone.
    for (auto _ : state) benchmark::DoNotOptimize(searchBestComposite(tables));
}
BENCHMARK(BM_CrossBestComposite)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
