/*
 * Inverts a symmetric matrix in place by sweeping one diagonal element at a time, the largest
 * remaining one first, and returns how many it could sweep. During the sweeps only the upper
 * triangle of m is kept up to date and the diagonal lives in its own array; the last pass turns
 * the signs, clears dependent rows and columns and fills both triangles. Messages go to report
 * when it is given and do not change the result.
 */
#include "InvertSymmetric.h"

#include "LangTexts.h"
#include "NumberText.h"
#include "UiServices.h"

#include <cmath>

namespace tavir {
namespace {

constexpr double kDependentRatio = 1e-8;
constexpr double kSmallPivot = 1e-5;

// Appended numbers keep a blank in front for the sign: " 2", "-3".
QString num(double v, int digits = 15) { return strForm(v, digits); }

} // namespace

int InvertSymmetric(std::vector<double>& m, int n, UiServices* report, double pivotTolerance)
{
    if (n <= 0) return 0;
    if (n == 1) {
        const double d = m[0];
        const bool swept = std::fabs(d) > pivotTolerance;
        m[0] = swept ? 1.0 / d : 0.0;
        if (d < -pivotTolerance && report) report->inform(LT("MV028_0005") + num(d, 7));
        return swept ? 1 : 0;
    }

    auto e = [&](int i, int j) -> double& { return m[static_cast<std::size_t>(i) * n + j]; };
    // diag carries the live diagonal through the sweeps, while original keeps the values on entry
    // for the relative test; e(i, i) is stale until the last pass writes it.
    std::vector<double> diag(n), original(n), a(n);
    std::vector<int> sweptAt(n, 0);
    for (int i = 0; i < n; ++i) diag[i] = original[i] = e(i, i);

    int negative = 0;
    int rank = 0;
    for (int k = 1; k <= n; ++k) {
        // 1. Largest remaining |D| among the rows that are not yet dependent; first wins a tie.
        int p = -1;
        double best = 0.0;
        for (int i = 0; i < n; ++i) {
            if (sweptAt[i]) continue;
            const double size = std::fabs(diag[i]);
            // The relative limit catches what rounding leaves of a dependent row: an entry value
            // of 1000 reduced to 5e-6 passes the 1e-10 limit but not 1e-8 * 1000 = 1e-5.
            if (size <= pivotTolerance || size <= kDependentRatio * std::fabs(original[i])) continue;
            if (p < 0 || size > best) { p = i; best = size; }
        }
        if (p < 0) break;
        const double v = diag[p];
        if (best < kSmallPivot && report)
            report->inform(LT("MV028_0006") + num(k) + num(v));
        sweptAt[p] = k;
        ++rank;
        if (v < 0) {
            ++negative;
            if (report) report->inform(LT("MV028_0007") + num(k) + num(p + 1) + num(v));
        }

        // 2. Sweep at p over the upper triangle; the diagonal is kept apart in diag.
        const double z = 1.0 / v;
        // Row p is copied first because the sweep overwrites it; both loops read from the upper
        // triangle, the only one kept current.
        for (int i = 0; i < p; ++i) a[i] = e(i, p);
        for (int i = p + 1; i < n; ++i) a[i] = e(p, i);
        for (int i = 0; i < p; ++i) {
            if (a[i] == 0.0) continue;
            const double t = a[i] * z;
            diag[i] -= a[i] * t;
            for (int j = i + 1; j < p; ++j) e(i, j) -= t * a[j];
            e(i, p) = t;
            for (int j = p + 1; j < n; ++j) e(i, j) -= t * a[j];
        }
        diag[p] = -z;
        for (int j = p + 1; j < n; ++j) e(p, j) = z * a[j];
        for (int i = p + 1; i < n; ++i) {
            if (a[i] == 0.0) continue;
            const double t = a[i] * z;
            diag[i] -= a[i] * t;
            for (int j = i + 1; j < n; ++j) e(i, j) -= t * a[j];
        }
    }

    // 3. The swept matrix holds minus the inverse; rows never swept are dependent.
    for (int i = 0; i < n; ++i) {
        if (!sweptAt[i]) {
            for (int j = 0; j < n; ++j) e(i, j) = e(j, i) = 0.0;
            continue;
        }
        // For a matrix with rows 2 1 and 1 2 the sweeps leave -2/3 on the diagonal and 1/3 beside
        // it; turning the signs gives 2/3 and -1/3.
        e(i, i) = -diag[i];
        for (int j = i + 1; j < n; ++j) {
            const double value = sweptAt[j] ? -e(i, j) : 0.0;
            e(i, j) = e(j, i) = value;
        }
    }
    if (report) {
        if (rank < n)
            report->inform(LT("MV028_0009") + num(n) + u'\r' + LT("MV028_0010") + num(rank));
        if (negative > 0) report->inform(LT("MV028_0008") + num(negative));
    }
    return rank;
}

} // namespace tavir
