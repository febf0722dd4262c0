#pragma once
// Shared fixtures of the engine tests.

#include "BlupEngine.h"
#include "Random.h"
#include "UiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace blup_test {

struct Pedigree { std::vector<int> sires, dams; };

// The numerator relationship matrix by the tabular method (row-major, order n).
inline std::vector<double> tabularA(const Pedigree& p)
{
    const int n = static_cast<int>(p.sires.size());
    std::vector<double> a(static_cast<std::size_t>(n) * n, 0.0);
    auto e = [&](int i, int j) -> double& { return a[static_cast<std::size_t>(i) * n + j]; };
    for (int j = 0; j < n; ++j) {
        const int s = p.sires[j] - 1, d = p.dams[j] - 1;
        for (int i = 0; i < j; ++i) {
            e(i, j) = e(j, i) = 0.5 * ((s >= 0 ? e(i, s) : 0.0) + (d >= 0 ? e(i, d) : 0.0));
        }
        e(j, j) = 1.0 + (s >= 0 && d >= 0 ? 0.5 * e(s, d) : 0.0);
    }
    return a;
}

// Mrode (2005), Example 3.1: eight animals, five with records, sex as the fixed effect
// (level "1" male, "2" female), sigma_a^2 = 20 and sigma_e^2 = 40, so alpha = 2.
inline tavir::BlupRequest mrodeExample31()
{
    tavir::BlupRequest rq;
    rq.sires = {0, 0, 0, 1, 3, 1, 4, 3};
    rq.dams = {0, 0, 0, 0, 2, 2, 5, 6};
    rq.phenotypes = {0, 0, 0, 4.5, 2.9, 3.9, 3.5, 5.0};
    rq.recorded = tavir::BlupRequest::recordsUnless(rq.phenotypes, 0);
    rq.factors = {{"sex", true, {"", "", "", "1", "2", "2", "1", "1"}}};
    rq.heritability = 1.0 / 3.0;
    return rq;
}
// Its solutions, solved exactly in rational arithmetic: males 4.358502, females 3.404430.
constexpr double kMrodeMean = (4.358502 + 3.404430) / 2;
constexpr double kMrodeFemale = 3.404430 - kMrodeMean;
const std::vector<double> kMrodeEbv = {0.098445, -0.018770, -0.041084, -0.008663,
                                       -0.185732, 0.176872, -0.249459, 0.182615};

// A population of overlapping yearly cohorts: parents drawn from the previous four
// cohorts, few sires and many dams, a year-of-birth and a sex factor, h2 = 0.3.
inline tavir::BlupRequest simulatedPopulation(int animals, int cohorts, std::uint32_t seed)
{
    tavir::Random random(seed);
    tavir::BlupRequest rq;
    rq.heritability = 0.3;
    tavir::BlupFactor year{"year", true, {}}, sex{"sex", true, {}};
    std::vector<double> bv(animals, 0.0);
    auto normal = [&] { return random.BoxMullerPlain().sinPart; };
    const int perCohort = (animals + cohorts - 1) / cohorts;
    for (int i = 0; i < animals; ++i) {
        const int cohort = i / perCohort;
        int s = 0, d = 0;   // parent numbers: animal index + 1
        if (cohort > 0) {
            const int first = std::max(0, cohort - 4) * perCohort, end = cohort * perCohort;
            const int pairs = (end - first) / 2;
            // Odd indexes are males; sires come from a small part of them.
            s = first + 2 * static_cast<int>(random.uniform() * std::max(1, pairs / 20)) + 1 + 1;
            d = first + 2 * static_cast<int>(random.uniform() * pairs) + 1;
        }
        rq.sires.push_back(s);
        rq.dams.push_back(d);
        bv[i] = s && d ? 0.5 * (bv[s - 1] + bv[d - 1]) + normal() * std::sqrt(0.3 * 0.5) : normal() * std::sqrt(0.3);
        rq.phenotypes.push_back(10.0 + 0.1 * cohort + (i % 2 ? 0.5 : -0.5) + bv[i] + normal() * std::sqrt(0.7));
        year.levels.push_back(QString::number(1990 + cohort));
        sex.levels.push_back(i % 2 ? "1" : "0");
    }
    rq.recorded.assign(animals, true);
    rq.factors = {year, sex};
    return rq;
}

// Runs f while an evaluation by the external route waits for its program (the stand-in solver
// beside the test program, never answering), as another window's evaluation would; the wait
// then ends. Returns the status of the waiting evaluation.
inline tavir::BlupStatus whileAnExternalEvaluationWaits(const std::function<void()>& f)
{
    QTemporaryDir work;
    const QString old = QDir::currentPath();
    QDir::setCurrent(work.path());
    tavir::BlupRequest rq = mrodeExample31();
    rq.route = tavir::BlupRoute::ExternalProgram;
    rq.external.program = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("blup_solver_stub");
    rq.external.arguments = {"hang"};
    rq.external.stopRequested = [&f] {
        f();
        return true;
    };
    tavir::SilentUi silent;
    const tavir::BlupStatus status = tavir::BlupEvaluate(rq, silent).status;
    QDir::setCurrent(old);
    return status;
}

} // namespace blup_test
