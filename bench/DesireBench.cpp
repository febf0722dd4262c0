// Desire at the most traits the layout fits: a full redraw of every pane (ellipses,
// desired-gain lines, restricted curves, contours, lines of equal value, single-trait points)
// and one click that sets desired gains, alone and with the redraw that follows it.

#include "DesireIndex.h"
#include "DesireWindow.h"
#include "LangTexts.h"
#include "UiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

using namespace tavir;

namespace {

// Fills traits 1 to t.n by formula, so each call gives the same set. The factor for econ is
// negative for every third trait: trait 1 gets 1.1, trait 3 gets -1.3. The h2 values cycle between
// 0.1 and 0.35.
DesireTraits manyTraits()
{
    DesireTraits t;
    t.resize(DesireMaxTraits);
    for (int i = 1; i <= t.n; ++i) {
        t.label[i] = QStringLiteral("Trait %1").arg(i);
        t.econ[i] = (i % 3 == 0 ? -1.0 : 1.0) * (1 + 0.1 * i);
        t.h2[i] = 0.1 + 0.05 * (i % 6);
        t.sd[i] = 1 + 0.5 * (i % 4);
        for (int j = 1; j < i; ++j) {
            // Each pair is set once, corrP with the smaller index first and corrG with the larger
            // first. Traits 1 and 2 get corrP 0.3 x 0.7 = 0.21 and corrG 0.4 x 0.8 = 0.32; traits
            // 1 and 3 have an even index sum, so corrG is -0.2 x 0.64 = -0.128.
            t.corrP(j, i) = 0.3 * std::pow(0.7, i - j);
            t.corrG(i, j) = (((i + j) % 2) ? 0.4 : -0.2) * std::pow(0.8, i - j);
        }
    }
    // Must follow the loops, which fill only one triangle of each matrix.
    t.mirror();
    return t;
}

// Creates the one QApplication on the first call and hands out the same one afterwards. Call it
// before any window is built. The arguments are static because QApplication keeps references to
// them for its whole life.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_desire";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        // The platform is chosen in the QApplication constructor, so this has to be set first; no
        // display is then needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        LangTexts::instance().loadBuiltInEnglish();
        return created;
    }();
    return *a;
}

struct Setup {
    SilentUi ui;
    // Declared after ui, which it is constructed with, so ui is built first and destroyed last.
    DesireWindow window{ui, 1};
    Setup()
    {
        window.resize(1100, 1000);
        window.show();
        // Handles the pending show and resize events here, before the clicks and outside the timed
        // loops.
        QApplication::processEvents();
        window.setTraits(manyTraits());
        window.clickRun();
        window.tick(QStringLiteral("FixDesire"), 3)->click();   // one fixed gain: restricted curves
        window.clickContours();
        window.clickEconLines();
        window.clickSingleTrait();
    }
};

void BM_DesireFullRedraw(benchmark::State& state)
{
    app();
    Setup s;
    for (auto _ : state) s.window.clickRun();
}
BENCHMARK(BM_DesireFullRedraw)->Unit(benchmark::kMillisecond);

void BM_DesireClickToTargetComputation(benchmark::State& state)
{
    const DesireTraits t = manyTraits();
    const std::vector<bool> criteria(static_cast<size_t>(t.n) + 1, true);
    std::vector<int> fixed = {3, 5, 7}, freeTraits;
    for (int i = 1; i <= t.n; ++i)
        if (i != 3 && i != 5 && i != 7) freeTraits.push_back(i);
    const std::vector<double> gains = {0, 0.2, 0.1, -0.1};
    for (auto _ : state) {
        DesireIndex index;
        index.update(t, criteria);
        DesiredGainsSolver solver(index, fixed, gains, freeTraits);
        // One-based like the trait arrays: entry c + 1 belongs to freeTraits[c] and slot 0 stays
        // 0. The gains above likewise have one entry more than fixed.
        std::vector<double> w(freeTraits.size() + 1, 0.0);
        for (size_t c = 0; c < freeTraits.size(); ++c) w[c + 1] = t.econ[static_cast<size_t>(freeTraits[c])];
        DesireIndex::Index r;
        if (solver.solve(w, r) != DesiredGainsSolver::Status::Ok) std::abort();
        benchmark::DoNotOptimize(deriveEconomicValues(t, index, r.b, fixed, solver.gains(), freeTraits));
    }
}
BENCHMARK(BM_DesireClickToTargetComputation)->Unit(benchmark::kMillisecond);

void BM_DesireClickAndRedraw(benchmark::State& state)
{
    app();
    Setup s;
    // Scales the click to the two traits: sd is 2 for trait 2 and 1 for trait 4, so X = 1.5, Y =
    // 0.75 and the click lands at (0.3, 0.075).
    const double X = 0.75 * s.window.traits().sd[2], Y = 0.75 * s.window.traits().sd[4];
    s.window.clickPane(2, 4, 0.2 * X, 0.1 * Y);   // selects the pane
    for (auto _ : state) s.window.clickPane(2, 4, 0.2 * X, 0.1 * Y);
}
BENCHMARK(BM_DesireClickAndRedraw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
