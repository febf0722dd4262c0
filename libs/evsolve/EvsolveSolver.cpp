#include "EvsolveSolver.h"

#include "EvsolveWorkFiles.h"
#include "PedigreeInbreeding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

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
        std::vector<int> fixBase(nfix);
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
    }

    int neq() const { return m_neq; }
    int nna() const { return m_nna; }
    const std::vector<double>& diagRecords() const { return m_diagRecords; }
    const std::vector<double>& diagPedigree() const { return m_diagPedigree; }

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
    template <int nt>
    void multiply(const std::vector<double>& x, std::vector<double>& out, const double* alpha) const
    {
        std::fill(out.begin(), out.end(), 0.0);
        double fit[nt];
        for (int a = 0; a < m_in.nanim; ++a) {
            std::fill(fit, fit + nt, 0.0);
            forEachRegressor(a, [&](int e, double w) {
                for (int t = 0; t < nt; ++t)
                    fit[t] += w * x[static_cast<std::size_t>(e) * nt + t];
            });
            forEachRegressor(a, [&](int e, double w) {
                for (int t = 0; t < nt; ++t)
                    out[static_cast<std::size_t>(e) * nt + t] += w * fit[t];
            });
            // A⁻¹ = Σ over animals of q qᵀ / δ, q = e_a − ½ e_s − ½ e_d.
            const std::size_t ea = static_cast<std::size_t>(m_nna + a) * nt;
            const int s = m_in.sire[a], d = m_in.dam[a];
            const std::size_t es = s ? static_cast<std::size_t>(m_nna + s - 1) * nt : 0;
            const std::size_t ed = d ? static_cast<std::size_t>(m_nna + d - 1) * nt : 0;
            const double b = m_inverseDelta[a];
            for (int t = 0; t < nt; ++t) {
                double u = x[ea + t];
                if (s)
                    u -= 0.5 * x[es + t];
                if (d)
                    u -= 0.5 * x[ed + t];
                u *= alpha[t] * b;
                out[ea + t] += u;
                if (s)
                    out[es + t] -= 0.5 * u;
                if (d)
                    out[ed + t] -= 0.5 * u;
            }
        }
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
        visit(0, 1.0);
        const int nfix = m_in.nfix();
        for (int k = 0; k < nfix; ++k)
            if (const int col = m_fixCol[static_cast<std::size_t>(a) * nfix + k]; col >= 0)
                visit(col, 1.0);
        forEachCovariate(a, visit);
        visit(m_nna + a, 1.0);
    }

    const EvsolveInput& m_in;
    std::vector<int> m_covBase;
    std::vector<int> m_fixCol;
    std::vector<double> m_inverseDelta;
    std::vector<double> m_diagRecords, m_diagPedigree;
    int m_nna = 0, m_neq = 0;
};

// Preconditioned conjugate gradients with the diagonal (Jacobi) preconditioner, all traits
// side by side, each stopping on its own. The stopping rule is that of Jacobi iteration: the
// preconditioned residual is exactly the correction a Jacobi round would make.
template <int nt>
bool iterate(const MixedModel& model, const std::vector<double>& rhs, const double* alpha, std::vector<double>& x,
             int& rounds)
{
    const std::size_t size = static_cast<std::size_t>(model.neq()) * nt;
    std::vector<double> precond(size), r = rhs, z(size), p(size), q(size);
    x.assign(size, 0.0);
    for (int e = 0; e < model.neq(); ++e)
        for (int t = 0; t < nt; ++t) {
            const double diag = model.diagRecords()[e] + alpha[t] * model.diagPedigree()[e];
            if (!std::isfinite(diag))
                return false;
            // An equation without data keeps its solution 0.
            precond[static_cast<std::size_t>(e) * nt + t] = diag > 0 ? 1.0 / diag : 0.0;
        }
    double rz[nt] = {}, zz[nt] = {},
           xx[nt] = {}, step[nt] = {},
           pq[nt] = {};
    bool done[nt] = {};
    for (std::size_t i = 0; i < size; ++i) {
        z[i] = precond[i] * r[i];
        p[i] = z[i];
        rz[i % nt] += r[i] * z[i];
    }
    int remaining = 0;
    for (int t = 0; t < nt; ++t) {
        done[t] = !(rz[t] > 0);  // no data in this trait: all solutions 0
        remaining += done[t] ? 0 : 1;
    }
    rounds = 0;
    while (remaining > 0) {
        if (++rounds > kMaxRounds)
            return false;
        model.multiply<nt>(p, q, alpha);
        std::fill(pq, pq + nt, 0.0);
        for (std::size_t i = 0; i < size; ++i)
            pq[i % nt] += p[i] * q[i];
        for (int t = 0; t < nt; ++t) {
            if (!done[t] && !(pq[t] > 0))
                return false;
            step[t] = done[t] ? 0.0 : rz[t] / pq[t];
        }
        std::fill(zz, zz + nt, 0.0);
        std::fill(xx, xx + nt, 0.0);
        for (std::size_t i = 0; i < size; ++i) {
            const int t = static_cast<int>(i % nt);
            x[i] += step[t] * p[i];
            r[i] -= step[t] * q[i];
            z[i] = precond[i] * r[i];
            zz[t] += z[i] * z[i];
            xx[t] += x[i] * x[i];
        }
        double rzNew[nt] = {};
        for (std::size_t i = 0; i < size; ++i)
            rzNew[i % nt] += r[i] * z[i];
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
        for (std::size_t i = 0; i < size; ++i) {
            const int t = static_cast<int>(i % nt);
            p[i] = done[t] ? 0.0 : z[i] + step[t] * p[i];
        }
    }
    return true;
}

bool ITERSOLVE(const MixedModel& model, const std::vector<double>& rhs, const double* alpha, int nt,
               std::vector<double>& x, int& rounds)
{
    rounds = 0;
    switch (nt) {
    case 1: return iterate<1>(model, rhs, alpha, x, rounds);
    case 2: return iterate<2>(model, rhs, alpha, x, rounds);
    case 3: return iterate<3>(model, rhs, alpha, x, rounds);
    case 4: return iterate<4>(model, rhs, alpha, x, rounds);
    default: x.assign(static_cast<std::size_t>(model.neq()) * nt, 0.0); return nt == 0;
    }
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
    std::vector<double> x;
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
