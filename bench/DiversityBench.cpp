// One Diversity optimiser search (maximise the weighted variance, 200 generations as the
// window's button runs it) at the window's default sizes and at the largest it accepts.
#include "DiversityOptimiser.h"

#include <benchmark/benchmark.h>

namespace {

void searchAt(benchmark::State& state, int pops, int loci, int conserve)
{
    tavir::Random random(2024);
    tavir::DiversityModel scenario;
    scenario.s.numPops = pops;
    scenario.s.numLoci = loci;
    scenario.s.numConserve = conserve;
    scenario.generate(random);
    scenario.rebalanceSaved(-1, random);
    scenario.takeMeritRange();
    for (auto _ : state) {
        tavir::DiversityModel model = scenario;
        model.graph.varAxisMin = model.graph.varAxisMax = model.measureSaved().weighted;
        tavir::DiversityOptimiser opt(model, random);
        opt.start(200, tavir::DiversityObjective::MaxVariance);
        opt.runToEnd();
        benchmark::DoNotOptimize(model.s.saved.data());
        benchmark::DoNotOptimize(opt.takeScored().size());
    }
}

void BM_DiversitySearchDefault(benchmark::State& state) { searchAt(state, 6, 5, 100); }
void BM_DiversitySearchLargest(benchmark::State& state)
{
    searchAt(state, tavir::DiversityMaxPops, tavir::DiversityMaxLoci, 1500);
}

} // namespace

BENCHMARK(BM_DiversitySearchDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiversitySearchLargest)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
