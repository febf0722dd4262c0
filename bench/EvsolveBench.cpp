// evsolve: inbreeding of a selected pedigree and of the shapes in PedigreeShapes.h, and
// four-trait BLUP, on simulated populations.
#include "EvsolveInput.h"
#include "EvsolveOutput.h"
#include "EvsolveRun.h"
#include "EvsolveSolver.h"
#include "PedigreeShapes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

using namespace tavir;

namespace {

// 20 generations of equal size; parents are chosen from the last three generations on their
// phenotype (four correlated traits, summed), few sires and more dams, so relationships build up.
EvsolveInput simulatedPopulation(int nanim)
{
    constexpr int generations = 20, nt = 4;
    const std::vector<double> sd = {1.0, 1.5, 0.8, 2.0};
    EvsolveInput in;
    in.fileMode = 1;
    in.nanim = nanim;
    in.ntrt = nt;
    in.fixed = {{"Year", generations}, {"Sex", 2}};
    in.gcov.resize(nt * nt);
    in.rcov.resize(nt * nt);
    for (int i = 0; i < nt; ++i)
        for (int j = 0; j < nt; ++j) {
            // Variances split 0.3 to 0.7 between gcov and rcov, with correlation 0.4 in the first
            // and 0.2 in the second. Trait index 1 (sd 1.5) gets 0.675 + 1.575 = 2.25; its
            // covariances with trait index 0 are 0.18 and 0.21.
            in.gcov[i * nt + j] = sd[i] * sd[j] * (i == j ? 0.3 : 0.3 * 0.4);
            in.rcov[i * nt + j] = sd[i] * sd[j] * (i == j ? 0.7 : 0.7 * 0.2);
        }
    // The fixed seed makes every call with the same nanim return the same population, so
    // benchmarks of one size can be compared. Adding or reordering draws below changes the whole
    // population.
    std::mt19937 rng(2024);
    std::normal_distribution<double> normal;
    // Rounded up so that the generation number stays below 20, the number of Year levels: 32767
    // animals give 1639 per generation and a last one of 1626.
    const int perGeneration = (nanim + generations - 1) / generations;
    std::vector<double> merit(nanim), bv(static_cast<std::size_t>(nanim) * nt);
    std::vector<int> sex(nanim);
    std::vector<int> sires, dams;
    for (int a = 0; a < nanim; ++a) {
        const int g = a / perGeneration;
        // Parents are chosen once, at the first animal of a generation, and serve all of it. The
        // first generation has no candidates and keeps unknown parents.
        if (a % perGeneration == 0 && g > 0) {
            // Select from the last three generations.
            std::vector<int> males, females;
            for (int c = std::max(0, (g - 3) * perGeneration); c < a; ++c)
                (sex[c] ? males : females).push_back(c);
            // Moves the keep animals of highest merit to the front and drops the rest. The cap at
            // v.size() keeps the partial_sort range inside the vector when there are fewer
            // candidates.
            auto best = [&](std::vector<int>& v, std::size_t keep) {
                keep = std::min(keep, v.size());
                std::partial_sort(v.begin(), v.begin() + keep, v.end(),
                                  [&](int x, int y) { return merit[x] > merit[y]; });
                v.resize(keep);
            };
            // At 32767 animals this keeps 40 sires and 409 dams; at 8000 the floor applies, as 400
            // / 40 = 10 is raised to 20.
            best(males, std::max(20, perGeneration / 40));
            best(females, perGeneration / 4);
            sires = males;
            dams = females;
        }
        int s = 0, d = 0;
        if (g > 0) {
            // Candidates are zero-based indices, while sire and dam are one-based with 0 for
            // unknown, hence the + 1.
            s = sires[rng() % sires.size()] + 1;
            d = dams[rng() % dams.size()] + 1;
        }
        in.sire.push_back(s);
        in.dam.push_back(d);
        sex[a] = static_cast<int>(rng() % 2);
        // Two levels per animal, in the order of in.fixed: Year, then Sex, both counted from 1.
        in.fixlev.push_back(g + 1);
        in.fixlev.push_back(sex[a] + 1);
        merit[a] = 0;
        for (int t = 0; t < nt; ++t) {
            const double parents = (s ? bv[(s - 1) * nt + t] : 0.0) + (d ? bv[(d - 1) * nt + t] : 0.0);
            double& b = bv[static_cast<std::size_t>(a) * nt + t];
            // The mean of the parents' values plus a random deviation. Two known parents leave
            // half the genetic variance to chance, so its standard deviation is sqrt(0.15) = 0.387
            // of sd; a founder draws the full sqrt(0.3) = 0.548.
            b = 0.5 * parents + std::sqrt(0.3 * (s && d ? 0.5 : 1.0)) * sd[t] * normal(rng);
            const double y = 10.0 * (t + 1) + 0.1 * g + 0.5 * sex[a] + b + std::sqrt(0.7) * sd[t] * normal(rng);
            in.yobs.push_back(y);
            // Dividing by sd stops the most variable trait from dominating the sum. The sex effect
            // in y does not influence selection, since males and females are ranked apart.
            merit[a] += y / sd[t];
        }
    }
    return in;
}

// Simulates the full population and keeps only its parents, so the pedigree carries the effect of
// selection although no records are passed on.
EvsolveInput pedigreeOnly(int nanim)
{
    EvsolveInput full = simulatedPopulation(nanim);
    EvsolveInput in;
    in.fileMode = 2;
    in.nanim = nanim;
    in.sire = full.sire;
    in.dam = full.dam;
    return in;
}

void BM_Inbreeding(benchmark::State& state)
{
    const EvsolveInput in = pedigreeOnly(static_cast<int>(state.range(0)));
    double highest = 0;
    for (auto _ : state) {
        const std::vector<double> f = INBREED(in.sire, in.dam);
        // The scan for the maximum is inside the timed loop; dereferencing it needs at least one
        // animal.
        highest = *std::max_element(f.begin(), f.end());
        benchmark::DoNotOptimize(f.data());
    }
    state.counters["maxF"] = highest;
}
BENCHMARK(BM_Inbreeding)->Arg(32767)->Arg(200000)->Unit(benchmark::kMillisecond);

// Work file to result file, as the program sees a call. With two work files the calls
// alternate between them, so that no call starts from the solutions of the one before.
void runFromFiles(benchmark::State& state, const std::string& workFile, const std::string& otherWorkFile = {})
{
    const auto old = std::filesystem::current_path();
    const auto folder = std::filesystem::temp_directory_path() / "evsolve_bench";
    std::filesystem::create_directories(folder);
    // The run works on evsolve.tmp and evsolve.out in the current folder, so the process moves
    // there and has to move back before the folder is removed.
    std::filesystem::current_path(folder);
    std::ofstream(folder / "evsolve.tmp", std::ios::binary) << workFile;
    bool first = true;
    for (auto _ : state) {
        if (!otherWorkFile.empty()) {
            state.PauseTiming();
            // Rewritten with the clock stopped, so only the run counts. The temporary stream
            // closes at the end of this statement, which completes the file before the run reads
            // it.
            std::ofstream(folder / "evsolve.tmp", std::ios::binary) << (first ? workFile : otherWorkFile);
            first = !first;
            state.ResumeTiming();
        }
        EvsolveRun(".").run();
    }
    // Checked once after the loop, so the status is that of the last pass.
    std::ifstream out(folder / "evsolve.out");
    std::string status;
    std::getline(out, status);
    if (status.find("No Error") == std::string::npos)
        state.SkipWithError("the run failed");
    std::filesystem::current_path(old);
    std::filesystem::remove_all(folder);
}

std::string item(double v)
{
    std::ostringstream s;
    // Seven digits keep whole numbers below 10 000 000 out of exponent form, so animal numbers are
    // written in full. A space takes the place of the minus sign: " 12 " but "-12 ".
    s.precision(7);
    s << v;
    return (v < 0 ? "" : " ") + s.str() + " ";
}

// Writes the mode, then the sizes, the factors with their level counts, gcov and rcov row by row,
// and one line per animal: sire, dam, levels, observations. Inbreeding-only input has just the
// animal count as its header and two numbers per animal.
std::string workFile(const EvsolveInput& in)
{
    std::string out = item(in.fileMode) + "\r\n";
    if (in.inbreedingOnly()) {
        out += item(in.nanim) + "\r\n";
    } else {
        out += item(in.nanim) + item(in.ntrt) + item(in.nfix()) + item(in.ncov()) + "\r\n";
        for (const auto& e : in.fixed)
            out += "'" + e.name + "'" + item(e.nlevel) + "\r\n";
        for (const std::vector<double>* m : {&in.gcov, &in.rcov})
            for (int i = 0; i < in.ntrt; ++i) {
                for (int j = 0; j < in.ntrt; ++j)
                    out += item((*m)[i * in.ntrt + j]);
                out += "\r\n";
            }
    }
    for (int a = 0; a < in.nanim; ++a) {
        out += item(in.sire[a]) + item(in.dam[a]);
        if (!in.inbreedingOnly()) {
            for (int k = 0; k < in.nfix(); ++k)
                out += " " + item(in.fixlev[a * in.nfix() + k]);
            for (int t = 0; t < in.ntrt; ++t)
                out += item(in.yobs[a * in.ntrt + t]);
        }
        out += "\r\n";
    }
    return out;
}

void BM_InbreedingFiles(benchmark::State& state)
{
    const EvsolveInput in = pedigreeOnly(static_cast<int>(state.range(0)));
    runFromFiles(state, workFile(in));
}
BENCHMARK(BM_InbreedingFiles)->Arg(32767)->Arg(200000)->Unit(benchmark::kMillisecond);

// Parents are copied unchanged, since both structures count animals from 1 and use 0 for unknown.
EvsolveInput shapedPedigree(int nanim, int fixedSires)
{
    const bench_pedigree::Pedigree p = bench_pedigree::overlappingGenerations(nanim, fixedSires);
    EvsolveInput in;
    in.fileMode = 2;
    in.nanim = nanim;
    in.sire = p.sires;
    in.dam = p.dams;
    return in;
}

// One library call on the shapes of PedigreeShapes.h, work files included:
// {animals, sires per generation (0: 1 in 40)}.
void BM_InbreedingShapesFiles(benchmark::State& state)
{
    runFromFiles(state, workFile(shapedPedigree(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))));
}
BENCHMARK(BM_InbreedingShapesFiles)
    ->ArgNames({"animals", "sires"})
    ->Args({32767, 0})->Args({200000, 0})->Args({999999, 0})->Args({999999, 50})
    ->Unit(benchmark::kMillisecond);

// The numbers alone, without the files.
void BM_InbreedingShapes(benchmark::State& state)
{
    // Same sizes and default seed as the file benchmark above, so the pedigrees are identical and
    // the difference in time is the cost of going through files.
    const EvsolveInput in = shapedPedigree(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(INBREED(in.sire, in.dam).data());
}
BENCHMARK(BM_InbreedingShapes)
    ->ArgNames({"animals", "sires"})
    ->Args({32767, 0})->Args({200000, 0})->Args({999999, 0})->Args({999999, 50})
    ->Unit(benchmark::kMillisecond);

void BM_FourTraitBlup(benchmark::State& state)
{
    const EvsolveInput in = simulatedPopulation(static_cast<int>(state.range(0)));
    int rounds = 0;
    for (auto _ : state) {
        const EvsolveResult r = solveEvsolve(in);
        if (!r.ok)
            state.SkipWithError(r.problem.c_str());
        rounds = r.rounds;
        benchmark::DoNotOptimize(r.soln.data());
    }
    state.counters["rounds"] = rounds;
}
BENCHMARK(BM_FourTraitBlup)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_FourTraitBlupFiles(benchmark::State& state)
{
    const EvsolveInput in = simulatedPopulation(static_cast<int>(state.range(0)));
    EvsolveInput other = in;
    // One observation of 131068 differs, which makes the second problem distinct but equal in
    // size.
    other.yobs[0] += 1.0;
    runFromFiles(state, workFile(in), workFile(other));
}
BENCHMARK(BM_FourTraitBlupFiles)->Arg(32767)->Unit(benchmark::kMillisecond);

// One evaluation per generation as the population grows (20 in all): the yearly evaluations of
// the population windows.
void BM_FourTraitBlupYearly(benchmark::State& state)
{
    const EvsolveInput full = simulatedPopulation(8000);
    const int perGeneration = 8000 / 20;
    long long rounds = 0;
    for (auto _ : state) {
        // Reset in each pass, so the counter is the total of one series of 20 evaluations however
        // many passes are run.
        rounds = 0;
        for (int n = perGeneration; n <= full.nanim; n += perGeneration) {
            EvsolveInput in = full;
            // Cutting to the first n animals leaves a valid pedigree, because parents come before
            // their offspring. At n = 400 there remain 800 levels and 1600 observations; in.fixed
            // still declares 20 years, so later years have no records yet.
            in.nanim = n;
            in.sire.resize(n);
            in.dam.resize(n);
            in.fixlev.resize(static_cast<std::size_t>(n) * in.nfix());
            in.yobs.resize(static_cast<std::size_t>(n) * in.ntrt);
            const EvsolveResult r = solveEvsolve(in);
            if (!r.ok)
                state.SkipWithError(r.problem.c_str());
            rounds += r.rounds;
        }
    }
    state.counters["rounds"] = static_cast<double>(rounds);
}
BENCHMARK(BM_FourTraitBlupYearly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
