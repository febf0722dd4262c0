#include "EvsolveSolver.h"

#include "EvsolveWorkFiles.h"
#include "PedigreeInbreeding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <thread>
#include <utility>

namespace tavir {

SmallMatrix SmallMatrix::fromRows(int order, const std::vector<double>& rows)
{
    SmallMatrix m(order);
    m.v = rows;
    m.v.resize(static_cast<std::size_t>(order) * order, 0.0);
    return m;
}

SmallMatrix SmallMatrix::identity(int order)
{
    SmallMatrix m(order);
    for (int i = 0; i < order; ++i)
        m(i, i) = 1.0;
    return m;
}

SmallMatrix SmallMatrix::operator*(const SmallMatrix& b) const
{
    SmallMatrix c(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k)
                s += (*this)(i, k) * b(k, j);
            c(i, j) = s;
        }
    return c;
}

SmallMatrix SmallMatrix::transposed() const
{
    SmallMatrix t(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            t(j, i) = (*this)(i, j);
    return t;
}

bool CHOLFAC(const SmallMatrix& a, SmallMatrix& l)
{
    const int n = a.n;
    l = SmallMatrix(n);
    for (int r = 0; r < n; ++r) {
        for (int j = 0; j < r; ++j) {
            double s = 0;
            for (int i = 0; i < j; ++i)
                s += l(j, i) * l(r, i);
            l(r, j) = (a(r, j) - s) / l(j, j);
        }
        double pivot = a(r, r);
        for (int j = 0; j < r; ++j)
            pivot -= l(r, j) * l(r, j);
        // A pivot lost to cancellation means RCOV is not positive definite (or nearly singular).
        if (!(a(r, r) > 0) || !(pivot > 1e-6 * a(r, r)) || !std::isfinite(pivot))
            return false;
        l(r, r) = std::sqrt(pivot);
    }
    return true;
}

bool INVERT(SmallMatrix& a)
{
    const int n = a.n;
    if (n > EvsolveWorkFiles::MaxTraits)
        return false;
    int perm[EvsolveWorkFiles::MaxTraits];
    for (int i = 0; i < n; ++i)
        perm[i] = i;
    for (int k = 0; k < n; ++k) {
        int l = k;
        double largest = std::abs(a(k, k));
        for (int r = k + 1; r < n; ++r)
            if (std::abs(a(r, k)) > largest) {
                largest = std::abs(a(r, k));
                l = r;
            }
        if (!(largest >= 1e-12)) {
            std::fputs(" SUBROUTINE INVERT : MATRIX IS SINGULAR\n", stdout);
            std::fflush(stdout);
            return false;
        }
        if (l != k) {
            for (int c = 0; c < n; ++c)
                std::swap(a(k, c), a(l, c));
            std::swap(perm[k], perm[l]);
        }
        const double e = 1.0 / a(k, k);
        for (int r = 0; r < n; ++r)
            a(r, k) *= e;
        a(k, k) = e;
        for (int c = 0; c < n; ++c) {
            if (c == k)
                continue;
            for (int r = 0; r < n; ++r)
                if (r != k)
                    a(r, c) -= a(r, k) * a(k, c);
            a(k, c) = -e * a(k, c);
        }
    }
    double row[EvsolveWorkFiles::MaxTraits];
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            row[perm[c]] = a(r, c);
        for (int c = 0; c < n; ++c)
            a(r, c) = row[c];
    }
    return true;
}

void EIGJACOBI(SmallMatrix& a, std::vector<double>& d, SmallMatrix& v, int& nrot)
{
    // Cyclic Jacobi method (Press et al., Numerical Recipes, section 11.1).
    const int n = a.n;
    v = SmallMatrix::identity(n);
    d.assign(n, 0.0);
    std::vector<double> b(n), z(n, 0.0);
    for (int i = 0; i < n; ++i)
        b[i] = d[i] = a(i, i);
    nrot = 0;
    auto rotate = [](double& first, double& second, double s, double tau) {
        const double g = first, h = second;
        first = g - s * (h + g * tau);
        second = h + s * (g - h * tau);
    };
    for (int sweep = 1; sweep <= 50; ++sweep) {
        double sm = 0;
        for (int p = 0; p < n - 1; ++p)
            for (int q = p + 1; q < n; ++q)
                sm += std::abs(a(p, q));
        if (sm == 0.0)
            return;
        const double threshold = sweep < 4 ? 0.2 * sm / (n * n) : 0.0;
        for (int p = 0; p < n - 1; ++p)
            for (int q = p + 1; q < n; ++q) {
                const double g = 100.0 * std::abs(a(p, q));
                // An element negligible against both diagonal elements is dropped.
                if (sweep > 4 && std::abs(d[p]) + g == std::abs(d[p]) && std::abs(d[q]) + g == std::abs(d[q])) {
                    a(p, q) = 0.0;
                    continue;
                }
                if (std::abs(a(p, q)) <= threshold)
                    continue;
                double h = d[q] - d[p];
                double t;
                // Small-angle shortcut only when a(p,q) is negligible against h; at h = 0 the
                // angle formula gives t = 1, a rotation of 45 degrees.
                if (std::abs(h) + g == std::abs(h)) {
                    t = a(p, q) / h;
                } else {
                    const double theta = 0.5 * h / a(p, q);
                    t = 1.0 / (std::abs(theta) + std::sqrt(1.0 + theta * theta));
                    if (theta < 0)
                        t = -t;
                }
                const double c = 1.0 / std::sqrt(1.0 + t * t);
                const double s = t * c;
                const double tau = s / (1.0 + c);
                h = t * a(p, q);
                z[p] -= h;
                z[q] += h;
                d[p] -= h;
                d[q] += h;
                a(p, q) = 0.0;
                for (int j = 0; j < p; ++j)
                    rotate(a(j, p), a(j, q), s, tau);
                for (int j = p + 1; j < q; ++j)
                    rotate(a(p, j), a(j, q), s, tau);
                for (int j = q + 1; j < n; ++j)
                    rotate(a(p, j), a(q, j), s, tau);
                for (int j = 0; j < n; ++j)
                    rotate(v(j, p), v(j, q), s, tau);
                ++nrot;
            }
        for (int i = 0; i < n; ++i) {
            b[i] += z[i];
            d[i] = b[i];
            z[i] = 0.0;
        }
    }
}

std::optional<CanonicalTransform> CANTRANS(const SmallMatrix& gcov, const SmallMatrix& rcov)
{
    SmallMatrix l;
    if (!CHOLFAC(rcov, l) || !INVERT(l))
        return std::nullopt;
    SmallMatrix w = l * gcov * l.transposed();
    CanonicalTransform ct;
    SmallMatrix v;
    int nrot = 0;
    EIGJACOBI(w, ct.d, v, nrot);
    ct.q = v.transposed() * l;
    return ct;
}

std::vector<double> INBREED(const std::vector<int>& sire, const std::vector<int>& dam)
{
    return pedigreeInbreeding(sire, dam);
}

namespace {

constexpr int kMaxRounds = 10000;
// Stop when the summed squared Jacobi corrections, D⁻¹(b − Cx), fall to this fraction of the
// summed squared solutions.
constexpr double kConvergence = 1e-20;

// The mixed-model equations of one canonical trait (residual variance 1): mean, fixed-effect
// levels 2.., covariate terms, animals. Coefficients are never stored; products are formed from
// the records and the pedigree (Henderson's rules with inbreeding for A⁻¹).
class MixedModel {
public:
    MixedModel(const EvsolveInput& in, const std::vector<double>& fcoef) : m_in(in)
    {
        const int nanim = in.nanim, nfix = in.nfix(), ncov = in.ncov();
        // Levels beyond the highest one used have no data and keep the solution 0, which is
        // never written, so they get no equation.
        std::vector<int> used(nfix, 1);
        for (int a = 0; a < nanim; ++a)
            for (int k = 0; k < nfix; ++k)
                used[k] = std::max(used[k], in.fixlev[static_cast<std::size_t>(a) * nfix + k]);
        std::vector<int>& fixBase = m_fixBase;
        fixBase.assign(nfix, 0);
        int eq = 1;
        for (int k = 0; k < nfix; ++k) {
            fixBase[k] = eq - 2;
            eq += used[k] - 1;
        }
        for (int c = 0; c < ncov; ++c) {
            m_covBase.push_back(eq);
            eq += in.covariates[c].ncovterm;
        }
        m_nna = eq;
        m_neq = eq + nanim;
        m_fixCol.resize(static_cast<std::size_t>(nanim) * nfix);
        for (int a = 0; a < nanim; ++a)
            for (int k = 0; k < nfix; ++k) {
                const int level = in.fixlev[static_cast<std::size_t>(a) * nfix + k];
                m_fixCol[static_cast<std::size_t>(a) * nfix + k] = level > 1 ? fixBase[k] + level : -1;
            }
        m_inverseDelta.resize(nanim);
        for (int a = 0; a < nanim; ++a) {
            const int s = in.sire[a], d = in.dam[a];
            double delta = 1.0;
            if (s)
                delta -= 0.25 * (1.0 + fcoef[s - 1]);
            if (d)
                delta -= 0.25 * (1.0 + fcoef[d - 1]);
            m_inverseDelta[a] = 1.0 / delta;
        }
        m_diagRecords.assign(m_neq, 0.0);
        m_diagPedigree.assign(m_neq, 0.0);
        for (int a = 0; a < nanim; ++a) {
            m_diagRecords[0] += 1.0;
            forEachCovariate(a, [&](int e, double x) { m_diagRecords[e] += x * x; });
            for (int k = 0; k < nfix; ++k)
                if (const int col = m_fixCol[static_cast<std::size_t>(a) * nfix + k]; col >= 0)
                    m_diagRecords[col] += 1.0;
            m_diagRecords[m_nna + a] += 1.0;
            const int s = in.sire[a], d = in.dam[a];
            const double b = m_inverseDelta[a];
            m_diagPedigree[m_nna + a] += b;
            if (s && s == d) {
                m_diagPedigree[m_nna + s - 1] += b;
            } else {
                if (s)
                    m_diagPedigree[m_nna + s - 1] += 0.25 * b;
                if (d)
                    m_diagPedigree[m_nna + d - 1] += 0.25 * b;
            }
        }
        // The off-diagonal of A⁻¹ by rows (animal, 0-based), each term as it arises: an animal
        // with its parents, and the parents with each other.
        m_pedigreeStart.assign(static_cast<std::size_t>(nanim) + 1, 0);
        auto eachTerm = [&](auto&& add) {
            for (int a = 0; a < nanim; ++a) {
                const int s = in.sire[a] - 1, d = in.dam[a] - 1;
                const double b = m_inverseDelta[a];
                for (const int p : {s, d})
                    if (p >= 0) {
                        add(a, p, -0.5 * b);
                        add(p, a, -0.5 * b);
                    }
                if (s >= 0 && d >= 0 && s != d) {
                    add(s, d, 0.25 * b);
                    add(d, s, 0.25 * b);
                }
            }
        };
        eachTerm([&](int row, int, double) { ++m_pedigreeStart[row + 1]; });
        for (int a = 0; a < nanim; ++a)
            m_pedigreeStart[a + 1] += m_pedigreeStart[a];
        m_pedigreeColumn.resize(m_pedigreeStart[nanim]);
        m_pedigreeValue.resize(m_pedigreeStart[nanim]);
        {
            std::vector<std::size_t> next(m_pedigreeStart.begin(), m_pedigreeStart.end() - 1);
            eachTerm([&](int row, int col, double v) {
                m_pedigreeColumn[next[row]] = col;
                m_pedigreeValue[next[row]++] = v;
            });
        }
        // Each row's terms below the diagonal first, so a sweep visits only its own half.
        m_pedigreeSplit.resize(nanim);
        for (int a = 0; a < nanim; ++a) {
            std::size_t lower = m_pedigreeStart[a];
            for (std::size_t k = m_pedigreeStart[a]; k < m_pedigreeStart[a + 1]; ++k)
                if (m_pedigreeColumn[k] < a) {
                    std::swap(m_pedigreeColumn[k], m_pedigreeColumn[lower]);
                    std::swap(m_pedigreeValue[k], m_pedigreeValue[lower]);
                    ++lower;
                }
            m_pedigreeSplit[a] = lower;
        }

        // Each record's non-animal regressors as a plain list, and the records of each
        // non-animal equation, so that the sums of both run in registers.
        m_regressorStart.assign(static_cast<std::size_t>(nanim) + 1, 0);
        for (int a = 0; a < nanim; ++a) {
            std::size_t count = 0;
            forEachFixedRegressorSlow(a, [&](int, double) { ++count; });
            m_regressorStart[a + 1] = m_regressorStart[a] + count;
        }
        m_regressorEquation.reserve(m_regressorStart[nanim]);
        m_regressorValue.reserve(m_regressorStart[nanim]);
        for (int a = 0; a < nanim; ++a)
            forEachFixedRegressorSlow(a, [&](int e, double x) {
                m_regressorEquation.push_back(e);
                m_regressorValue.push_back(x);
            });
        m_recordStart.assign(static_cast<std::size_t>(m_nna) + 1, 0);
        for (int a = 0; a < nanim; ++a)
            forEachFixedRegressor(a, [&](int e, double) { ++m_recordStart[e + 1]; });
        for (int e = 0; e < m_nna; ++e)
            m_recordStart[e + 1] += m_recordStart[e];
        m_recordAnimal.resize(m_recordStart[m_nna]);
        m_recordValue.resize(m_recordStart[m_nna]);
        std::vector<std::size_t> next(m_recordStart.begin(), m_recordStart.end() - 1);
        for (int a = 0; a < nanim; ++a)
            forEachFixedRegressor(a, [&](int e, double x) {
                m_recordAnimal[next[e]] = a;
                m_recordValue[next[e]++] = x;
            });
    }

    int neq() const { return m_neq; }
    int nna() const { return m_nna; }

    const std::vector<double>& diagRecords() const { return m_diagRecords; }
    const std::vector<double>& diagPedigree() const { return m_diagPedigree; }
    const EvsolveInput& input() const { return m_in; }
    double inverseDelta(int a) const { return m_inverseDelta[a]; }

    // sum(t) = Σ over the records of non-animal equation e of the regressor times v(animal, t),
    // v by animal with nt values each.
    // Four partial sums, so that the additions do not wait on one another.
    template <int nt>
    void sumOverRecords(int e, const double* v, double* sum) const
    {
        double acc[4][nt] = {};
        const std::size_t end = m_recordStart[e + 1];
        std::size_t k = m_recordStart[e];
        for (; k + 4 <= end; k += 4)
            for (int l = 0; l < 4; ++l) {
                const double* va = v + static_cast<std::size_t>(m_recordAnimal[k + l]) * nt;
                for (int t = 0; t < nt; ++t)
                    acc[l][t] += m_recordValue[k + l] * va[t];
            }
        for (; k < end; ++k) {
            const double* va = v + static_cast<std::size_t>(m_recordAnimal[k]) * nt;
            for (int t = 0; t < nt; ++t)
                acc[0][t] += m_recordValue[k] * va[t];
        }
        for (int t = 0; t < nt; ++t)
            sum[t] = (acc[0][t] + acc[1][t]) + (acc[2][t] + acc[3][t]);
    }

    // The off-diagonal terms of A⁻¹ in animal a's row (0-based) with a lower-numbered animal,
    // and with a higher-numbered one: visit(animal, value).
    template <typename F>
    void forEachLowerPedigreeTerm(int a, F&& visit) const
    {
        for (std::size_t k = m_pedigreeStart[a]; k < m_pedigreeSplit[a]; ++k)
            visit(m_pedigreeColumn[k], m_pedigreeValue[k]);
    }
    template <typename F>
    void forEachUpperPedigreeTerm(int a, F&& visit) const
    {
        for (std::size_t k = m_pedigreeSplit[a]; k < m_pedigreeStart[a + 1]; ++k)
            visit(m_pedigreeColumn[k], m_pedigreeValue[k]);
    }

    // Every regressor of the animal's record but the animal itself: mean, levels, terms.
    template <typename F>
    void forEachFixedRegressor(int a, F&& visit) const
    {
        for (std::size_t k = m_regressorStart[a]; k < m_regressorStart[a + 1]; ++k)
            visit(m_regressorEquation[k], m_regressorValue[k]);
    }

private:
    template <typename F>
    void forEachFixedRegressorSlow(int a, F&& visit) const
    {
        visit(0, 1.0);
        const int nfix = m_in.nfix();
        for (int k = 0; k < nfix; ++k)
            if (const int col = m_fixCol[static_cast<std::size_t>(a) * nfix + k]; col >= 0)
                visit(col, 1.0);
        forEachCovariate(a, visit);
    }

public:
    // rhs(e, t) = Σ over records of the regressor times y(a, t); interleaved by trait.
    std::vector<double> rightHandSides(const std::vector<double>& y, int nt) const
    {
        std::vector<double> rhs(static_cast<std::size_t>(m_neq) * nt, 0.0);
        for (int a = 0; a < m_in.nanim; ++a)
            forEachRegressor(a, [&](int e, double x) {
                for (int t = 0; t < nt; ++t)
                    rhs[static_cast<std::size_t>(e) * nt + t] += x * y[static_cast<std::size_t>(a) * nt + t];
            });
        return rhs;
    }

    // out = C x for nt traits at once; alpha(t) = residual / genetic variance of trait t.
    // First each record's fitted value, written to the animal's equation (its regressor is 1)
    // and kept; then each non-animal equation sums its records' fitted values.
    template <int nt>
    void multiply(const std::vector<double>& x, std::vector<double>& out, const double* alpha,
                  std::vector<double>& fitted) const
    {
        fitted.resize(static_cast<std::size_t>(m_in.nanim) * nt);
        for (int a = 0; a < m_in.nanim; ++a) {
            const std::size_t ea = static_cast<std::size_t>(m_nna + a) * nt;
            double fit[nt];
            for (int t = 0; t < nt; ++t)
                fit[t] = x[ea + t];
            forEachFixedRegressor(a, [&](int e, double w) {
                for (int t = 0; t < nt; ++t)
                    fit[t] += w * x[static_cast<std::size_t>(e) * nt + t];
            });
            // A⁻¹ = Σ over animals of q qᵀ / δ, q = e_a − ½ e_s − ½ e_d. Parents precede their
            // offspring, so their equations are already written when an offspring adds to them.
            const int s = m_in.sire[a], d = m_in.dam[a];
            const std::size_t es = s ? static_cast<std::size_t>(m_nna + s - 1) * nt : 0;
            const std::size_t ed = d ? static_cast<std::size_t>(m_nna + d - 1) * nt : 0;
            const double b = m_inverseDelta[a];
            for (int t = 0; t < nt; ++t) {
                fitted[static_cast<std::size_t>(a) * nt + t] = fit[t];
                double u = x[ea + t];
                if (s)
                    u -= 0.5 * x[es + t];
                if (d)
                    u -= 0.5 * x[ed + t];
                u *= alpha[t] * b;
                out[ea + t] = fit[t] + u;
                if (s)
                    out[es + t] -= 0.5 * u;
                if (d)
                    out[ed + t] -= 0.5 * u;
            }
        }
        for (int e = 0; e < m_nna; ++e)
            sumOverRecords<nt>(e, fitted.data(), &out[static_cast<std::size_t>(e) * nt]);
    }

private:
    template <typename F>
    void forEachCovariate(int a, F&& visit) const
    {
        for (int c = 0; c < m_in.ncov(); ++c) {
            const double v = m_in.covval[static_cast<std::size_t>(a) * m_in.ncov() + c];
            double power = 1.0;
            for (int t = 0; t < m_in.covariates[c].ncovterm; ++t) {
                power *= v;
                visit(m_covBase[c] + t, power);
            }
        }
    }

    // Every nonzero of the animal's row of the design matrix: mean, levels, terms, animal.
    template <typename F>
    void forEachRegressor(int a, F&& visit) const
    {
        forEachFixedRegressor(a, visit);
        visit(m_nna + a, 1.0);
    }

    const EvsolveInput& m_in;
    std::vector<int> m_covBase;
    std::vector<int> m_fixBase;
    std::vector<int> m_fixCol;
    std::vector<double> m_inverseDelta;
    std::vector<double> m_diagRecords, m_diagPedigree;
    std::vector<std::size_t> m_pedigreeStart; // per animal, into the two below
    std::vector<std::size_t> m_pedigreeSplit; // per animal, its first term above the diagonal
    std::vector<int> m_pedigreeColumn;
    std::vector<double> m_pedigreeValue;
    std::vector<std::size_t> m_recordStart;   // per non-animal equation, into the two below
    std::vector<int> m_recordAnimal;
    std::vector<double> m_recordValue;
    std::vector<std::size_t> m_regressorStart; // per animal, into the two below
    std::vector<int> m_regressorEquation;
    std::vector<double> m_regressorValue;
    int m_nna = 0, m_neq = 0;
};

// Largest number of non-animal equations for which the preconditioner keeps a coarse space
// (twice as many vectors, with a dense factor per trait); beyond it, the diagonal alone.
constexpr int kMaxCoarseEquations = 150;

// From this ratio of residual to genetic variance on (canonical heritability 0.11 or less), the
// animals' part of the preconditioner is the pedigree's factorisation rather than Gauss-Seidel:
// at α 20 it takes less than half the rounds, at α 5 a quarter more.
constexpr double kPedigreeFactorAlpha = 8.0;

// Two-level preconditioner of the canonical equations, M⁻¹ = D⁻¹ + W E⁻¹ Wᵀ with E = Wᵀ C W.
// The diagonal D handles the animals, whose equations are many and loosely linked. What it
// cannot handle are the few slow directions where a fixed effect and the animals in its levels
// shift against each other (the genetic trend against the year effects): only the pedigree
// part holds them, weakly. The coarse space W spans exactly those: one unit vector per
// non-animal equation and, for each, the vector of its regressor over the animals' equations.
// On the animals the diagonal is refined by symmetric Gauss-Seidel or, at low heritability, by
// the pedigree's factors of A⁻¹.
template <int nt>
class TwoLevelPreconditioner {
public:
    TwoLevelPreconditioner(const MixedModel& model, const double* alpha) : m_model(model)
    {
        std::copy_n(alpha, nt, m_alpha);
        m_coarse.assign(static_cast<std::size_t>(model.input().nanim) * nt, 0.0);
        const int neq = model.neq();
        m_inverseDiag.resize(static_cast<std::size_t>(neq) * nt);
        for (int e = 0; e < neq; ++e)
            for (int t = 0; t < nt; ++t) {
                const double diag = model.diagRecords()[e] + alpha[t] * model.diagPedigree()[e];
                m_finite = m_finite && std::isfinite(diag);
                // An equation without data keeps its solution 0.
                m_inverseDiag[static_cast<std::size_t>(e) * nt + t] = diag > 0 ? 1.0 / diag : 0.0;
            }
        if (model.nna() <= kMaxCoarseEquations && m_finite)
            buildCoarse(alpha);
        if (m_finite && std::all_of(alpha, alpha + nt, [](double a) { return a >= kPedigreeFactorAlpha; })) {
            const int nanim = model.input().nanim;
            m_inverseLambda.resize(static_cast<std::size_t>(nanim) * nt);
            for (int a = 0; a < nanim; ++a)
                for (int t = 0; t < nt; ++t)
                    m_inverseLambda[static_cast<std::size_t>(a) * nt + t] =
                        1.0 / (alpha[t] * model.inverseDelta(a) + model.diagRecords()[model.nna() + a]);
        }
    }

    bool finite() const { return m_finite; }

    // z = M⁻¹ r, all traits interleaved.
    void apply(const std::vector<double>& r, std::vector<double>& z) const
    {
        const int nna = m_model.nna(), nanim = m_model.input().nanim;
        if (m_nc == 0) {
            for (std::size_t i = 0; i < r.size(); ++i)
                z[i] = m_inverseDiag[i] * r[i];
            smoothAnimals(r, z);
            return;
        }
        // c = Wᵀ r.
        const double* ranimals = &r[static_cast<std::size_t>(nna) * nt];
        for (int e = 0; e < nna; ++e) {
            std::copy_n(&r[static_cast<std::size_t>(e) * nt], nt, &m_c[static_cast<std::size_t>(e) * nt]);
            m_model.sumOverRecords<nt>(e, ranimals, &m_c[static_cast<std::size_t>(nna + e) * nt]);
        }
        // y = E⁻¹ c, trait by trait over the coarse vectors in use.
        for (int t = 0; t < nt; ++t) {
            const std::vector<double>& l = m_factor[t];
            const int n = m_nc;
            for (int i = 0; i < n; ++i) {
                double v = m_c[static_cast<std::size_t>(m_used[i]) * nt + t];
                for (int k = 0; k < i; ++k)
                    v -= l[static_cast<std::size_t>(i) * n + k] * m_w[k];
                m_w[i] = v / l[static_cast<std::size_t>(i) * n + i];
            }
            for (int i = n - 1; i >= 0; --i) {
                double v = m_w[i];
                for (int k = i + 1; k < n; ++k)
                    v -= l[static_cast<std::size_t>(k) * n + i] * m_w[k];
                m_w[i] = v / l[static_cast<std::size_t>(i) * n + i];
            }
            for (int i = 0; i < n; ++i)
                m_y[static_cast<std::size_t>(m_used[i]) * nt + t] = m_w[i];
        }
        // z = D⁻¹ r + W y.
        for (int e = 0; e < nna; ++e)
            for (int t = 0; t < nt; ++t) {
                const std::size_t i = static_cast<std::size_t>(e) * nt + t;
                z[i] = m_inverseDiag[i] * r[i] + m_y[i];
            }
        for (int a = 0; a < nanim; ++a) {
            double za[nt];
            for (int t = 0; t < nt; ++t)
                za[t] = 0.0;
            m_model.forEachFixedRegressor(a, [&](int e, double x) {
                const double* y = &m_y[static_cast<std::size_t>(nna + e) * nt];
                for (int t = 0; t < nt; ++t)
                    za[t] += x * y[t];
            });
            std::copy_n(za, nt, &m_coarse[static_cast<std::size_t>(a) * nt]);
        }
        smoothAnimals(r, z);
        for (std::size_t i = 0; i < m_coarse.size(); ++i)
            z[static_cast<std::size_t>(nna) * nt + i] += m_coarse[i];
    }

    double inverseDiagonal(std::size_t i) const { return m_inverseDiag[i]; }

private:
    // The animals' part of z: symmetric Gauss-Seidel, or where the genetic variance is small
    // against the residual the pedigree's own factors.
    void smoothAnimals(const std::vector<double>& r, std::vector<double>& z) const
    {
        if (m_inverseLambda.empty())
            symmetricGaussSeidel(r, z);
        else
            pedigreeSolve(r, z);
    }

    // With little genetic variance α A⁻¹ dominates the animals' equations, and A⁻¹ = Tᵀ Δ⁻¹ T
    // with T unit lower triangular (1 on the diagonal, −½ at each parent): z = (Tᵀ Λ T)⁻¹ r
    // with Λ = α Δ⁻¹ + the record's diagonal, two passes over the pedigree. It holds the slow
    // directions along the pedigree, which Gauss-Seidel sweeps reach only round by round.
    void pedigreeSolve(const std::vector<double>& r, std::vector<double>& z) const
    {
        const int nna = m_model.nna(), nanim = m_model.input().nanim;
        const std::vector<int>& sire = m_model.input().sire;
        const std::vector<int>& dam = m_model.input().dam;
        double* za = &z[static_cast<std::size_t>(nna) * nt];
        const double* ra = &r[static_cast<std::size_t>(nna) * nt];
        std::copy_n(ra, static_cast<std::size_t>(nanim) * nt, za);
        // w = T⁻ᵀ r: offspring before parents, each handing half its value to each parent.
        for (int a = nanim - 1; a >= 0; --a) {
            const int s = sire[a], d = dam[a];
            for (int t = 0; t < nt; ++t) {
                const double w = 0.5 * za[static_cast<std::size_t>(a) * nt + t];
                if (s)
                    za[static_cast<std::size_t>(s - 1) * nt + t] += w;
                if (d)
                    za[static_cast<std::size_t>(d - 1) * nt + t] += w;
            }
        }
        // z = T⁻¹ Λ⁻¹ w: parents before offspring, each taking half of each parent's.
        for (int a = 0; a < nanim; ++a) {
            const int s = sire[a], d = dam[a];
            for (int t = 0; t < nt; ++t) {
                const std::size_t i = static_cast<std::size_t>(a) * nt + t;
                double u = za[i] * m_inverseLambda[i];
                if (s)
                    u += 0.5 * za[static_cast<std::size_t>(s - 1) * nt + t];
                if (d)
                    u += 0.5 * za[static_cast<std::size_t>(d - 1) * nt + t];
                za[i] = u;
            }
        }
    }

    // z = (D + L)⁻¹ D (D + U)⁻¹ r on the animals' equations, whose coefficients among each other
    // are α A⁻¹ off the diagonal: one sweep forward, one back.
    void symmetricGaussSeidel(const std::vector<double>& r, std::vector<double>& z) const
    {

        const int nna = m_model.nna(), nanim = m_model.input().nanim;
        double* za = &z[static_cast<std::size_t>(nna) * nt];
        const double* ra = &r[static_cast<std::size_t>(nna) * nt];
        const double* dinv = &m_inverseDiag[static_cast<std::size_t>(nna) * nt];
        for (int a = 0; a < nanim; ++a) {
            double v[nt];
            for (int t = 0; t < nt; ++t)
                v[t] = 0.0;
            m_model.forEachLowerPedigreeTerm(a, [&](int j, double c) {
                for (int t = 0; t < nt; ++t)
                    v[t] += c * za[static_cast<std::size_t>(j) * nt + t];
            });
            for (int t = 0; t < nt; ++t) {
                const std::size_t i = static_cast<std::size_t>(a) * nt + t;
                za[i] = (ra[i] - m_alpha[t] * v[t]) * dinv[i];
            }
        }
        for (int a = nanim - 1; a >= 0; --a) {
            double v[nt];
            for (int t = 0; t < nt; ++t)
                v[t] = 0.0;
            m_model.forEachUpperPedigreeTerm(a, [&](int j, double c) {
                for (int t = 0; t < nt; ++t)
                    v[t] += c * za[static_cast<std::size_t>(j) * nt + t];
            });
            for (int t = 0; t < nt; ++t) {
                const std::size_t i = static_cast<std::size_t>(a) * nt + t;
                za[i] -= m_alpha[t] * v[t] * dinv[i];
            }
        }
    }

    // E = Wᵀ C W from the records and the pedigree directly, then its Cholesky factor per trait.
    // Coarse vectors: k < nna the unit vector of equation k; k = nna + e the regressor of
    // equation e over the animals. Vectors without data are left out; if E is singular
    // (covariate terms that repeat one another) the diagonal alone stays in use.
    void buildCoarse(const double* alpha)
    {
        const int nna = m_model.nna(), nk = 2 * nna;
        const EvsolveInput& in = m_model.input();
        std::vector<double> records(static_cast<std::size_t>(nk) * nk, 0.0), pedigree(records.size(), 0.0);
        std::vector<std::pair<int, double>> g;
        auto accumulate = [&](std::vector<double>& m, double weight) {
            for (const auto& [i, xi] : g)
                for (const auto& [j, xj] : g)
                    m[static_cast<std::size_t>(i) * nk + j] += weight * xi * xj;
        };
        auto addAnimal = [&](int a, double factor) {
            m_model.forEachFixedRegressor(a, [&](int e, double x) { g.emplace_back(nna + e, factor * x); });
        };
        for (int a = 0; a < in.nanim; ++a) {
            // Wᵀ times the record's regressor: x on unit vector e, and x on the animal's own
            // regressor vector e (the record's animal coefficient is 1).
            g.clear();
            m_model.forEachFixedRegressor(a, [&](int e, double x) { g.emplace_back(e, x); });
            addAnimal(a, 1.0);
            accumulate(records, 1.0);
            // Wᵀ q, q = e_a − ½ e_s − ½ e_d: A⁻¹ = Σ q qᵀ / δ.
            g.clear();
            addAnimal(a, 1.0);
            if (in.sire[a])
                addAnimal(in.sire[a] - 1, -0.5);
            if (in.dam[a])
                addAnimal(in.dam[a] - 1, -0.5);
            accumulate(pedigree, m_model.inverseDelta(a));
        }
        for (int k = 0; k < nk; ++k)
            if (records[static_cast<std::size_t>(k) * nk + k] > 0)
                m_used.push_back(k);
        const int n = static_cast<int>(m_used.size());
        m_factor.assign(nt, std::vector<double>(static_cast<std::size_t>(n) * n, 0.0));
        for (int t = 0; t < nt; ++t) {
            std::vector<double>& l = m_factor[t];
            for (int i = 0; i < n; ++i)
                for (int j = 0; j <= i; ++j) {
                    const std::size_t at = static_cast<std::size_t>(m_used[i]) * nk + m_used[j];
                    double v = records[at] + alpha[t] * pedigree[at];
                    for (int k = 0; k < j; ++k)
                        v -= l[static_cast<std::size_t>(i) * n + k] * l[static_cast<std::size_t>(j) * n + k];
                    if (i != j) {
                        l[static_cast<std::size_t>(i) * n + j] = v / l[static_cast<std::size_t>(j) * n + j];
                        continue;
                    }
                    const std::size_t diagAt = static_cast<std::size_t>(m_used[i]) * nk + m_used[i];
                    if (!(v > 1e-9 * (records[diagAt] + alpha[t] * pedigree[diagAt])) || !std::isfinite(v)) {
                        m_used.clear();
                        m_factor.clear();
                        return;
                    }
                    l[static_cast<std::size_t>(i) * n + i] = std::sqrt(v);
                }
        }
        m_nc = n;
        m_c.assign(static_cast<std::size_t>(nk) * nt, 0.0);
        m_y.assign(m_c.size(), 0.0);
        m_w.assign(n, 0.0);
    }

    const MixedModel& m_model;
    double m_alpha[nt];
    bool m_finite = true;
    std::vector<double> m_inverseDiag;
    std::vector<double> m_inverseLambda;         // per animal and trait; empty: Gauss-Seidel
    std::vector<int> m_used;                     // coarse vectors in use, in the factors' order
    std::vector<std::vector<double>> m_factor;   // per trait, m_nc x m_nc lower triangle by rows
    int m_nc = 0;
    mutable std::vector<double> m_c, m_y, m_w, m_coarse;   // scratch
};

// Preconditioned conjugate gradients, all traits side by side, each stopping on its own. The
// stopping rule is that of Jacobi iteration: the correction a Jacobi round would make, D⁻¹ r,
// measured against the solutions, whatever preconditioner steers the search.
// x holds the starting point (empty: zero) and receives the solutions.
template <int nt>
bool iterate(const MixedModel& model, const std::vector<double>& rhs, const double* alpha, std::vector<double>& x,
             int& rounds)
{
    const int neq = model.neq();
    const std::size_t size = static_cast<std::size_t>(neq) * nt;
    const TwoLevelPreconditioner<nt> precond(model, alpha);
    if (!precond.finite())
        return false;
    std::vector<double> r = rhs, z(size), p(size), q(size), fitted;
    if (x.size() == size) {
        model.multiply<nt>(x, q, alpha, fitted);
        for (std::size_t i = 0; i < size; ++i)
            r[i] -= q[i];
    } else {
        x.assign(size, 0.0);
    }
    // Per-trait sums in locals, equation by equation with the traits innermost, so they stay in
    // registers rather than being carried through memory from one element to the next.
    // Four partial sums per trait, so that the additions do not wait on one another.
    auto sumProducts = [&](const std::vector<double>& u, const std::vector<double>& v, double* out) {
        double acc[4][nt] = {};
        int e = 0;
        for (; e + 4 <= neq; e += 4)
            for (int l = 0; l < 4; ++l)
                for (int t = 0; t < nt; ++t)
                    acc[l][t] += u[static_cast<std::size_t>(e + l) * nt + t] * v[static_cast<std::size_t>(e + l) * nt + t];
        for (; e < neq; ++e)
            for (int t = 0; t < nt; ++t)
                acc[0][t] += u[static_cast<std::size_t>(e) * nt + t] * v[static_cast<std::size_t>(e) * nt + t];
        for (int t = 0; t < nt; ++t)
            out[t] = (acc[0][t] + acc[1][t]) + (acc[2][t] + acc[3][t]);
    };
    double rz[nt] = {}, zz[nt] = {}, xx[nt] = {}, step[nt] = {}, pq[nt] = {}, rzNew[nt] = {};
    bool done[nt] = {};
    precond.apply(r, z);
    p = z;
    sumProducts(r, z, rz);
    int remaining = 0;
    for (int t = 0; t < nt; ++t) {
        done[t] = !(rz[t] > 0);  // no data in this trait: all solutions 0
        remaining += done[t] ? 0 : 1;
    }
    rounds = 0;
    while (remaining > 0) {
        if (++rounds > kMaxRounds)
            return false;
        model.multiply<nt>(p, q, alpha, fitted);
        sumProducts(p, q, pq);
        for (int t = 0; t < nt; ++t) {
            if (!done[t] && !(pq[t] > 0))
                return false;
            step[t] = done[t] ? 0.0 : rz[t] / pq[t];
        }
        double zzAcc[4][nt] = {}, xxAcc[4][nt] = {};
        for (int e = 0; e < neq; ++e)
            for (int t = 0; t < nt; ++t) {
                const std::size_t i = static_cast<std::size_t>(e) * nt + t;
                x[i] += step[t] * p[i];
                r[i] -= step[t] * q[i];
                const double jacobi = precond.inverseDiagonal(i) * r[i];
                zzAcc[e & 3][t] += jacobi * jacobi;
                xxAcc[e & 3][t] += x[i] * x[i];
            }
        for (int t = 0; t < nt; ++t) {
            zz[t] = (zzAcc[0][t] + zzAcc[1][t]) + (zzAcc[2][t] + zzAcc[3][t]);
            xx[t] = (xxAcc[0][t] + xxAcc[1][t]) + (xxAcc[2][t] + xxAcc[3][t]);
        }
        precond.apply(r, z);
        sumProducts(r, z, rzNew);
        for (int t = 0; t < nt; ++t) {
            if (done[t])
                continue;
            if (!std::isfinite(zz[t]) || !std::isfinite(xx[t]))
                return false;
            if (zz[t] <= kConvergence * xx[t]) {
                done[t] = true;
                --remaining;
                step[t] = 0.0;
            } else {
                step[t] = rzNew[t] / rz[t];
                rz[t] = rzNew[t];
            }
        }
        double keep[nt];
        for (int t = 0; t < nt; ++t)
            keep[t] = done[t] ? 0.0 : 1.0;
        for (int e = 0; e < neq; ++e)
            for (int t = 0; t < nt; ++t) {
                const std::size_t i = static_cast<std::size_t>(e) * nt + t;
                p[i] = keep[t] * (z[i] + step[t] * p[i]);
            }
    }
    return true;
}

// The canonical traits are independent systems with one coefficient pattern: each is solved on
// its own thread (the first on the caller's), and the rounds are those of the slowest. Where
// no thread can be started, the traits are solved one after another.
// x holds the starting point (empty: zero) and receives the solutions, traits interleaved.
bool ITERSOLVE(const MixedModel& model, const std::vector<double>& rhs, const double* alpha, int nt,
               std::vector<double>& x, int& rounds)
{
    rounds = 0;
    const std::size_t neq = static_cast<std::size_t>(model.neq());
    const bool warm = x.size() == neq * nt;
    if (nt == 0)
        return true;
    struct Trait {
        std::vector<double> rhs, x;
        int rounds = 0;
        bool ok = false;
    };
    std::vector<Trait> traits(nt);
    for (int t = 0; t < nt; ++t) {
        traits[t].rhs.resize(neq);
        for (std::size_t e = 0; e < neq; ++e)
            traits[t].rhs[e] = rhs[e * nt + t];
        if (warm) {
            traits[t].x.resize(neq);
            for (std::size_t e = 0; e < neq; ++e)
                traits[t].x[e] = x[e * nt + t];
        }
    }
    x.assign(neq * nt, 0.0);
    auto solve = [&](int t) noexcept {
        try {
            Trait& tr = traits[t];
            tr.ok = iterate<1>(model, tr.rhs, &alpha[t], tr.x, tr.rounds);
        } catch (...) {
            traits[t].ok = false;
        }
    };
    std::vector<std::thread> workers;
    int threaded = 1;
    try {
        for (; threaded < nt; ++threaded)
            workers.emplace_back(solve, threaded);
    } catch (...) {
        // Fewer threads than traits: the rest run below, on this thread.
    }
    solve(0);
    for (int t = threaded; t < nt; ++t)
        solve(t);
    for (std::thread& w : workers)
        w.join();
    for (int t = 0; t < nt; ++t) {
        // A trait that failed may have stopped before its solutions were even sized.
        if (!traits[t].ok)
            return false;
        rounds = std::max(rounds, traits[t].rounds);
        for (std::size_t e = 0; e < neq; ++e)
            x[e * nt + t] = traits[t].x[e];
    }
    return true;
}

EvsolveResult failed(EvsolveResult r, const char* why)
{
    r.ok = false;
    r.problem = why;
    r.soln.clear();
    return r;
}

}  // namespace

EvsolveResult solveEvsolve(const EvsolveInput& in)
{
    EvsolveResult result;
    if (!in.inbreedingOnly() && (in.ntrt < 1 || in.ntrt > EvsolveWorkFiles::MaxTraits))
        return failed(std::move(result), "a BLUP run needs 1 to 4 traits");
    result.fcoef = INBREED(in.sire, in.dam);
    for (double f : result.fcoef)
        if (!std::isfinite(f))
            return failed(std::move(result), "an inbreeding coefficient is not finite");
    if (in.inbreedingOnly()) {
        result.ok = true;
        return result;
    }

    const int nt = in.ntrt;
    const auto ct = CANTRANS(SmallMatrix::fromRows(nt, in.gcov), SmallMatrix::fromRows(nt, in.rcov));
    if (!ct)
        return failed(std::move(result), "the residual covariance matrix cannot be factored");
    double alpha[EvsolveWorkFiles::MaxTraits] = {};
    for (int t = 0; t < nt; ++t) {
        const double d = ct->d[t];
        // h² = d / (d + 1); d ≤ 0 also covers a GCOV that is not positive semi-definite.
        if (!(d > 0) || !(d / (d + 1.0) > 0.001))
            return failed(std::move(result), "a canonical heritability is 0.001 or less");
        alpha[t] = 1.0 / d;
    }

    std::vector<double> canonical(static_cast<std::size_t>(in.nanim) * nt, 0.0);
    for (int a = 0; a < in.nanim; ++a)
        for (int i = 0; i < nt; ++i) {
            double s = 0;
            for (int j = 0; j < nt; ++j)
                s += ct->q(i, j) * in.yobs[static_cast<std::size_t>(a) * nt + j];
            canonical[static_cast<std::size_t>(a) * nt + i] = s;
        }

    const MixedModel model(in, result.fcoef);
    std::vector<double> x;   // from zero
    if (!ITERSOLVE(model, model.rightHandSides(canonical, nt), alpha, nt, x, result.rounds))
        return failed(std::move(result), "the iteration did not converge");

    SmallMatrix back = ct->q;
    if (!INVERT(back))
        return failed(std::move(result), "the transformation cannot be inverted");
    result.soln.assign(static_cast<std::size_t>(in.nanim) * nt, 0.0);
    bool fits = true;
    for (int a = 0; a < in.nanim; ++a)
        for (int i = 0; i < nt; ++i) {
            double s = 0;
            for (int j = 0; j < nt; ++j)
                s += back(i, j) * x[static_cast<std::size_t>(model.nna() + a) * nt + j];
            result.soln[static_cast<std::size_t>(a) * nt + i] = s;
            if (!(std::abs(s) <= EvsolveWorkFiles::MaxSolution))
                fits = false;
        }
    if (!fits)
        return failed(std::move(result), "a solution is larger than 999999 or not finite");
    result.ok = true;
    return result;
}

}  // namespace tavir
