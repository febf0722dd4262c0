#include "InvertSymmetric.h"
#include "LangTexts.h"
#include "ScriptedUi.h"

#include <gtest/gtest.h>

using namespace tavir;

namespace {
void loadTexts()
{
    for (int k = 1; k <= 13; ++k)
        LangTexts::instance().store(QStringLiteral("MV028_%1").arg(k, 4, 10, QLatin1Char('0')), QStringLiteral("<%1>").arg(k));
}
}

TEST(InvertSymmetric, Cases)
{
    loadTexts();
    struct Row {
        const char* name; int n; std::vector<double> m; std::vector<double> inverse; int rank; QStringList shown;
    } rows[] = {
        {"positive definite", 2, {4, 2, 2, 3}, {0.375, -0.25, -0.25, 0.5}, 2, {}},
        {"two identical rows", 2, {1, 1, 1, 1}, {1, 0, 0, 0}, 1, {"<9> 2\r<10> 1"}},
        {"order 1, zero", 1, {0}, {0}, 0, {}},
        {"order 1, negative", 1, {-2}, {-0.5}, 1, {"<5>-2"}},
        {"order 0", 0, {}, {}, 0, {}},
        // Equal largest diagonals: row 1 goes first, and row 2 then falls to 0.
        {"tie goes to the first row", 3, {2, 2, 0, 2, 2, 0, 0, 0, 1}, {0.5, 0, 0, 0, 0, 0, 0, 0, 1}, 2, {"<9> 3\r<10> 2"}},
        {"indefinite", 2, {1, 2, 2, 1}, {-1.0 / 3, 2.0 / 3, 2.0 / 3, -1.0 / 3}, 2, {"<7> 2 2-3", "<8> 1"}},
        {"small pivot", 2, {1e-6, 0, 0, 1}, {1e6, 0, 0, 1}, 2, {"<6> 2 1E-06"}},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScriptedUi ui;
        EXPECT_EQ(InvertSymmetric(r.m, r.n, &ui), r.rank);
        for (std::size_t i = 0; i < r.m.size(); ++i) EXPECT_NEAR(r.m[i], r.inverse[i], 1e-12) << i;
        EXPECT_EQ(ui.texts(), r.shown);
    }
    std::vector<double> quiet{1, 1, 1, 1};
    EXPECT_EQ(InvertSymmetric(quiet, 2, nullptr), 1);   // no report: nothing shown anywhere
}

// X'X of a mean, a covariate and the covariate scaled: the third column depends on the
// second only up to rounding, far above the absolute tolerance.
TEST(InvertSymmetric, FindsDependencyOfRankDeficientCrossProducts)
{
    const std::vector<double> x1 = {1234.1, 2871.3, 3310.7, 1903.9, 2750.2, 3999.7};
    std::vector<std::vector<double>> cols = {std::vector<double>(x1.size(), 1.0), x1, {}};
    for (double v : x1) cols[2].push_back(0.3 * v);
    const int n = 3;
    std::vector<double> xx(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (std::size_t k = 0; k < x1.size(); ++k) xx[i * n + j] += cols[i][k] * cols[j][k];
    std::vector<double> g = xx;
    EXPECT_EQ(InvertSymmetric(g, n, nullptr), 2);
    // A generalised inverse: XX · G · XX = XX, with the dependent row and column zero.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0;
            for (int k = 0; k < n; ++k)
                for (int l = 0; l < n; ++l) sum += xx[i * n + k] * g[k * n + l] * xx[l * n + j];
            EXPECT_NEAR(sum, xx[i * n + j], 1e-6 * std::fabs(xx[i * n + j]) + 1e-6);
        }
    int zeroRows = 0;
    for (int i = 0; i < n; ++i) {
        bool zero = true;
        for (int j = 0; j < n; ++j) zero = zero && g[i * n + j] == 0.0 && g[j * n + i] == 0.0;
        zeroRows += zero;
    }
    EXPECT_EQ(zeroRows, 1);
}
