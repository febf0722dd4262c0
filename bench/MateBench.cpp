// Speed and peak memory of the mate simulation: the Mate window's default settings and
// the largest run the library accepts.

#include "MateRun.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>

namespace {

struct Sizes {
    long genotypes, sires, dams, progeny, generations;
};

// Writes "mate.dat" as the Mate window does: nFM = sires, nFF = sires x dams.
std::filesystem::path workFolder(const char* name, const Sizes& z)
{
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / "mate.dat");
    auto rec = [&](std::initializer_list<double> values) {
        for (double v : values) {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.15g", v);
            out << (v < 0 ? "" : " ") << buf << ' ';
        }
        out << '\n';
    };
    rec({1, double(z.genotypes), 1234});
    rec({double(z.sires), double(z.dams), double(z.progeny)});
    rec({double(z.sires), double(z.sires) * z.dams});
    rec({30, 0.3, 0});                       // PhenSD, heritability, progress abroad
    rec({200, 190, 180, 210});               // direct means of breeds 1 to 4
    rec({4, -2, 0, 6});                      // maternal deviations
    rec({8, 8, 8, 8, 8, 8});                 // direct heterosis
    rec({3, 3, 3, 3, 3, 3});                 // maternal heterosis
    rec({1, 0.3, 1});
    rec({1});
    rec({1});
    rec({1, 0});
    rec({0, 0});
    rec({double(z.generations), 0});
    return dir;
}

long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void run(benchmark::State& state, const char* name, const Sizes& z)
{
    const auto dir = workFolder(name, z);
    for (auto _ : state) {
        const auto outcome = tavir::mate::runMate(dir);
        if (outcome.code != tavir::mate::MateCode::Finished) {
            state.SkipWithError(outcome.message.c_str());
            break;
        }
    }
    state.counters["peak_KiB"] = double(peakKiB());
    std::filesystem::remove_all(dir);
}

// 20 breeding males, 500 breeding females, 3 drops at weaning rate 1: 20 sires, 25 dams
// per sire, 4 progeny, 5 generations, 150 genotypes.
void BM_MateWindowDefaults(benchmark::State& state)
{
    run(state, "bench_mate_default", {150, 20, 25, 4, 5});
}
BENCHMARK(BM_MateWindowDefaults)->Unit(benchmark::kMillisecond);

// Near the library's limits: 1000 genotypes, 880 000 progeny and 990 000 candidates
// per generation (at most 1 000 000 each).
void BM_MateLargest(benchmark::State& state)
{
    run(state, "bench_mate_largest", {1000, 1000, 10, 88, state.range(0)});
}
BENCHMARK(BM_MateLargest)->Arg(1)->Arg(5)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
