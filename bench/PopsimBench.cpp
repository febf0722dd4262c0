// A whole Popsim run of the core, no drawing: the shipped "popsim.inp" with the built-in
// core data, BLUP through the evsolve library every year.

#include "CoreData.h"
#include "PopsimCore.h"
#include "PopsimInput.h"
#include "Random.h"
#include "ScriptedUi.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace tavir;

namespace {

// Builds the settings shared by the three benchmarks: the input file first, then values from the
// built-in core data and fixed choices on top. Callers set NumYears and any option of their own
// afterwards.
PopsimSettings shippedSettings()
{
    PopsimInputError err;
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("popsim.inp"));
    auto in = readPopsimInput(path, err);
    // There is no benchmark state here to report to, so an unreadable file ends the program.
    if (!in) std::abort();
    const CoreData d = CoreData::builtInDefault();
    PopsimSettings s;
    s.takeInput(*in);
    // Direct mean plus maternal deviation; this and the lines below must follow takeInput to have
    // the last word.
    s.MeanPop = d.DirectMeans[1][1] + d.MaternalDeviations[1][1];
    s.herit = d.Heritabilities[1];
    s.StdDev = d.PhenSD[1];
    s.nSires = static_cast<int>(std::nearbyint(d.PopBreedingMales));
    // nDams counts dams per sire, so the female total is divided by the males and rounded to the
    // nearest whole number.
    s.nDams = static_cast<int>(std::nearbyint(d.PopBreedingFemales / d.PopBreedingMales));
    s.MaleFirstDrop = d.PopMaleFirstDrop; s.MaleLastDrop = d.PopMaleLastDrop;
    s.FemaleFirstDrop = d.PopFemaleFirstDrop; s.FemaleLastDrop = d.PopFemaleLastDrop;
    s.MaleSurvival = d.PopMaleSurvival; s.FemaleSurvival = d.PopFemaleSurvival;
    s.Rseed = 11;
    s.CriterionCode = 4;
    s.BlupRoute = 1;
    s.InbreedingOption = 2;
    return s;
}

// Runs the population from start to last year in a temporary current folder and reports the number
// of animals. The order is fixed: startRun, which returns true on refusal, then the base
// criterion, then one simulateYear per year until runComplete.
void runWhole(benchmark::State& state, PopsimSettings s)
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    ScriptedUi ui;
    int animals = 0;
    for (auto _ : state) {
        Random random(1);
        PopsimCore core(random, ui);
        // Leaves by break rather than return, so that the old current folder is still restored
        // below.
        if (core.startRun(s)) { state.SkipWithError("run refused"); break; }
        core.computeBaseCriterion();
        while (!core.runComplete())
            if (core.simulateYear().failed) { state.SkipWithError("a year failed"); break; }
        animals = core.AnimalCount();
    }
    state.counters["animals"] = animals;
    QDir::setCurrent(old);
}

void BM_PopsimShipped30Years(benchmark::State& state)
{
    PopsimSettings s = shippedSettings();
    s.NumYears = 30;
    runWhole(state, s);
}
BENCHMARK(BM_PopsimShipped30Years)->Unit(benchmark::kMillisecond)->Iterations(1);

// Parent selection: the same population in every version of the ranking of kept parents.
void BM_PopsimParentSelection30Years(benchmark::State& state)
{
    PopsimSettings s = shippedSettings();
    s.NumYears = 30;
    // The only setting that differs from the 30-year benchmark above, so the two times can be
    // compared directly.
    s.ReplacementPolicy = 2;
    runWhole(state, s);
}
BENCHMARK(BM_PopsimParentSelection30Years)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PopsimNearAnimalLimit(benchmark::State& state)
{
    PopsimSettings s = shippedSettings();
    s.NumYears = 38;   // about 32000 animals on record at the end
    runWhole(state, s);
}
BENCHMARK(BM_PopsimNearAnimalLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Created before the benchmarks run because shippedSettings finds its input through
    // applicationDirPath.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
