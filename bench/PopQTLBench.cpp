// A whole PopQTL run of the core, no drawing: the shipped "PopQTL.inp" with the built-in
// core data, the QTL genotypes known and four-trait BLUP through the evsolve library every year.

#include "CoreData.h"
#include "PopQTLCore.h"
#include "PopQTLInput.h"
#include "Random.h"
#include "ScriptedUi.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace tavir;

namespace {

void BM_PopQTLShipped30YearsBlup(benchmark::State& state)
{
    PopQTLInputError err;
    // Looked up beside the executable, so the result does not depend on the folder the benchmark
    // is started from.
    auto in = readPopQTLInput(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("PopQTL.inp")), err);
    if (!in) { state.SkipWithError("PopQTL.inp not readable"); return; }
    const CoreData d = CoreData::builtInDefault();
    PopQTLSettings s;
    // Has to come before takeInput, which hands these effects to the settings.
    in->scaleEffects(d);
    s.takeInput(*in);
    s.takeTraits(d);
    // Set after both take calls, so that these values are the ones the run uses.
    s.QtlKnown = true;
    s.nSires = static_cast<int>(std::nearbyint(d.PopBreedingMales));
    // Dams per sire, not dams in all: 500 females and 20 males would give 25.
    s.nDams = static_cast<int>(std::nearbyint(d.PopBreedingFemales / d.PopBreedingMales));
    s.Rseed = 11;
    s.CriterionCode = 4;
    s.NumYears = 30;
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    // Files written by relative path land in the temporary folder, which is deleted when dir goes
    // out of scope; the old folder is restored before that.
    QDir::setCurrent(dir.path());
    ScriptedUi ui;
    int animals = 0;
    for (auto _ : state) {
        // Generator and core are new in each pass, so no state carries over from an earlier run.
        Random random(1);
        PopQTLCore core(random, ui);
        YearReport warnings;
        if (core.startRun(s, warnings)) { state.SkipWithError("run refused"); break; }
        core.computeBaseCriterion();
        while (!core.runComplete())
            if (core.simulateYear().failed) { state.SkipWithError("a year failed"); break; }
        animals = core.AnimalCount();
    }
    state.counters["animals"] = animals;
    QDir::setCurrent(old);
}
BENCHMARK(BM_PopQTLShipped30YearsBlup)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the benchmarks run, since applicationDirPath needs it; hence a main of its
    // own here.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
