// Sparse Gauss-Seidel BLUP on a simulated population of 32767 animals in 20 overlapping
// yearly cohorts, with a year-of-birth and a sex factor and h2 = 0.3; CalcInbreeding on the
// pedigree shapes of the evsolve benchmark.

#include "BlupEngine.h"
#include "BlupTestData.h"
#include "Inbreeding.h"
#include "PedigreeShapes.h"
#include "UiServices.h"

#include <benchmark/benchmark.h>

namespace {

const tavir::BlupRequest& population()
{
    static const tavir::BlupRequest rq = blup_test::simulatedPopulation(32767, 20, 2024);
    return rq;
}

void BM_SparseRoute32767(benchmark::State& state)
{
    tavir::SilentUi ui;
    const tavir::BlupRequest& rq = population();
    int rounds = 0;
    for (auto _ : state) {
        const tavir::BlupResult r = tavir::BlupEvaluate(rq, ui);
        if (r.status != tavir::BlupStatus::Solved) state.SkipWithError("not solved");
        rounds = r.iterations;
        benchmark::DoNotOptimize(r.values.data());
    }
    state.counters["rounds"] = rounds;
}
BENCHMARK(BM_SparseRoute32767)->Unit(benchmark::kMillisecond);

void BM_Inbreeding32767(benchmark::State& state)
{
    const tavir::BlupRequest& rq = population();
    for (auto _ : state) benchmark::DoNotOptimize(tavir::CalcInbreeding(rq.sires, rq.dams).data());
}
BENCHMARK(BM_Inbreeding32767)->Unit(benchmark::kMillisecond);

// CalcInbreeding on the shapes of PedigreeShapes.h: {animals, sires per generation (0: 1 in 40)}.
void BM_InbreedingShapes(benchmark::State& state)
{
    const bench_pedigree::Pedigree p = bench_pedigree::overlappingGenerations(
        static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(tavir::CalcInbreeding(p.sires, p.dams).data());
}
BENCHMARK(BM_InbreedingShapes)
    ->ArgNames({"animals", "sires"})
    ->Args({32767, 0})->Args({200000, 0})->Args({999999, 0})->Args({999999, 50})
    ->Unit(benchmark::kMillisecond);

} // namespace
