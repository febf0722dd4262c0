/*
 * Builds selection indexes from trait parameters and works back from index weights to economic
 * values. DesireIndex::update must run first: it forms the covariance matrices, their inverse and
 * products, and flat copies that the other methods read. Weights become an index with its variance
 * and responses in fromWeights, which both ordinary and DesiredGainsSolver::solve end in. The
 * solver prepares its matrices once in its constructor from an updated index, and solve then
 * combines them with the weights of the free traits. Trait and matrix numbering starts at 1, while
 * the flat copies start at 0.
 */
#include "DesireIndex.h"

#include "CoreData.h"

#include <algorithm>
#include <cmath>

namespace tavir {

namespace {

// Copies a matrix row by row, so that inner loops can walk a plain pointer. In a 2 by 3 matrix,
// element (2, 1) lands at place 3.
std::vector<double> flat(const Matrix& a)
{
    std::vector<double> out(static_cast<size_t>(a.rows()) * static_cast<size_t>(a.cols()));
    for (int i = 1; i <= a.rows(); ++i)
        for (int j = 1; j <= a.cols(); ++j) out[static_cast<size_t>((i - 1) * a.cols() + j - 1)] = a(i, j);
    return out;
}

// Positions whose pivots inv refused in a, with the earlier positions each depends on:
// for a refused pivot k, the accepted positions S before it with a weight in P_SS^-1 P_Sk.
QList<int> dependentPositions(const Matrix& a, const Matrix& ainv)
{
    QList<int> out;
    const int n = a.rows();
    std::vector<int> accepted;
    for (int k = 1; k <= n; ++k) {
        // A zero on the inverse's diagonal is the mark of a refused pivot.
        if (ainv(k, k) != 0) {
            accepted.push_back(k);
            continue;
        }
        if (!out.contains(k)) out << k;
        const int s = static_cast<int>(accepted.size());
        // With nothing accepted before it, k was refused on its own account, for instance for a
        // zero variance, and has no partners to report.
        if (s == 0) continue;
        Matrix sub(s, s), subInv(s, s), rhs(s, 1), x(s, 1);
        for (int i = 1; i <= s; ++i) {
            for (int j = 1; j <= s; ++j) sub(i, j) = a(accepted[i - 1], accepted[j - 1]);
            rhs(i, 1) = a(accepted[i - 1], k);
        }
        int flag = 0;
        // Solving sub x = rhs writes position k as a combination of the accepted ones; x holds the
        // weight of each.
        inv(sub, subInv, flag);
        mult(x, subInv, rhs);
        for (int i = 1; i <= s; ++i) {
            const int p = accepted[i - 1];
            // A weight carries the units of k over those of p, so it is judged against the ratio
            // of their standard deviations. With a(k, k) = 4 and a(p, p) = 100 the ratio is 0.2,
            // and a weight counts above 2e-7.
            const double scale = std::sqrt(std::fabs(a(k, k)) / std::max(std::fabs(a(p, p)), 1e-300));
            if (std::fabs(x(i, 1)) > 1e-6 * std::max(scale, 1e-12) && !out.contains(p)) out << p;
        }
    }
    // A refused position was entered before its earlier partners, so 3 depending on 1 gives 3, 1
    // until sorted.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

void DesireTraits::resize(int traits)
{
    n = traits;
    // One place more than there are traits, so that trait i sits at index i and place 0 stays
    // unused.
    const auto size = static_cast<size_t>(traits) + 1;
    label.assign(size, QString());
    econ.assign(size, 0.0);
    h2.assign(size, 0.0);
    sd.assign(size, 0.0);
    corrP = Matrix(traits, traits);
    corrG = Matrix(traits, traits);
}

DesireTraits DesireTraits::fromCoreData(const CoreData& d)
{
    DesireTraits t;
    t.resize(4);
    for (int i = 1; i <= 4; ++i) {
        t.label[i] = d.TraitNames[i][1];
        t.econ[i] = d.EconWeights[i];
        t.h2[i] = d.Heritabilities[i];
        t.sd[i] = d.PhenSD[i];
        for (int j = 1; j <= 4; ++j) {
            t.corrP(i, j) = d.PhenCorr[i][j];
            t.corrG(i, j) = d.GenCorr[i][j];
        }
    }
    return t;
}

void DesireTraits::mirror()
{
    // The triangles used are those a file row fills: phenotypic above the diagonal, genetic below.
    // Whatever stood in the opposite triangles is overwritten.
    for (int i = 1; i <= n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            corrP(j, i) = corrP(i, j);
            corrG(i, j) = corrG(j, i);
        }
        corrP(i, i) = corrG(i, i) = 1;
    }
}

void DesireIndex::update(const DesireTraits& t, const std::vector<bool>& criteria)
{
    m_n = t.n;
    // Place 0 is a filler. With criteria set for traits 1 and 3 the list becomes 0, 1, 3 and m is
    // 2. A trait beyond the end of criteria counts as not chosen.
    m_indexTraits.assign(1, 0);
    for (int i = 1; i <= t.n; ++i)
        if (static_cast<size_t>(i) < criteria.size() && criteria[static_cast<size_t>(i)]) m_indexTraits.push_back(i);
    m_m = static_cast<int>(m_indexTraits.size()) - 1;
    const int m = m_m, n = m_n;
    m_P = Matrix(m, m);
    m_G = Matrix(m, n);
    m_Pinv = Matrix(m, m);
    m_PinvG = Matrix(m, n);
    m_Q = Matrix(n, n);
    m_singularP.clear();
    m_singularG.clear();
    // Genetic covariance from the correlation, the roots of both heritabilities and both standard
    // deviations: 0.5 with heritabilities 0.25 and 0.36 and deviations 10 and 20 gives 0.5 * 0.5 *
    // 0.6 * 200 = 30. A negative heritability counts as 0, which keeps the root defined.
    auto gcov = [&](int a, int b) {
        return t.corrG(a, b) * std::sqrt(std::max(0.0, t.h2[a])) * std::sqrt(std::max(0.0, t.h2[b])) * t.sd[a] * t.sd[b];
    };
    for (int i = 1; i <= m; ++i) {
        const int a = m_indexTraits[i];
        for (int j = 1; j <= m; ++j) {
            const int b = m_indexTraits[j];
            m_P(i, j) = t.corrP(a, b) * t.sd[a] * t.sd[b];
        }
        // G has a column for each trait, not just the criteria, so a trait outside the index still
        // gets a response.
        for (int j = 1; j <= n; ++j) m_G(i, j) = gcov(a, j);
    }
    int flag = 0;
    if (m > 0) inv(m_P, m_Pinv, flag);
    if (flag) {
        // Positions in P count criteria, so they are translated to trait numbers. The genetic
        // matrix below covers all traits, where position and trait number agree.
        for (int p : dependentPositions(m_P, m_Pinv)) m_singularP << m_indexTraits[p];
    }
    // Inverted only to find dependent traits; the inverse itself is not kept.
    Matrix all(n, n), allInv(n, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) all(i, j) = gcov(i, j);
    int gflag = 0;
    if (n > 0) inv(all, allInv, gflag);
    if (gflag) m_singularG = dependentPositions(all, allInv);
    if (m > 0) {
        mult(m_PinvG, m_Pinv, m_G);
        Matrix Gt(n, m);
        trans(m_G, Gt);
        // Q = G' P^-1 G gives the responses straight from economic values, which spares
        // responsePair the index weights.
        mult(m_Q, Gt, m_PinvG);
    }
    // The flat copies have to be taken after the products above, or the fast loops would work with
    // old numbers.
    m_Pf = flat(m_P);
    m_Gf = flat(m_G);
    m_Qf = flat(m_Q);
}

std::optional<DesireIndex::Index> DesireIndex::fromWeights(const Matrix& b) const
{
    const int m = m_m, n = m_n;
    std::vector<double> bv(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) bv[static_cast<size_t>(i)] = b(i + 1, 1);
    double var = 0, scale = 0;
    for (int i = 0; i < m; ++i) {
        const double* row = &m_Pf[static_cast<size_t>(i * m)];
        for (int j = 0; j < m; ++j) {
            // The variance b'Pb is summed beside the sizes of its terms. Two criteria with every
            // element of P equal to 1 and weights 1 and -1 give variance 0 against a scale of 4,
            // so no index results.
            const double v = bv[static_cast<size_t>(i)] * row[j] * bv[static_cast<size_t>(j)];
            var += v;
            scale += std::fabs(v);
        }
    }
    // No variance, or only rounding noise of a cancelling sum: no index.
    if (!(var > 1e-12 * scale) || !std::isfinite(var)) return std::nullopt;
    Index out;
    out.b = b;
    out.variance = var;
    out.response.assign(static_cast<size_t>(n) + 1, 0.0);
    // Dividing G'b by the index's standard deviation gives the responses to selection by one
    // standard deviation of the index.
    const double inverseSD = std::sqrt(1 / var);
    for (int i = 0; i < m; ++i) {
        const double bi = bv[static_cast<size_t>(i)];
        const double* row = &m_Gf[static_cast<size_t>(i * n)];
        for (int t = 0; t < n; ++t) out.response[static_cast<size_t>(t + 1)] += bi * row[t];
    }
    for (int t = 1; t <= n; ++t) out.response[static_cast<size_t>(t)] *= inverseSD;
    return out;
}

std::optional<DesireIndex::Index> DesireIndex::ordinary(const std::vector<double>& econ) const
{
    if (m_m == 0) return std::nullopt;
    // Element 0 is unused and must not take part in the test, so econ needs at least that one
    // element.
    if (std::all_of(econ.begin() + 1, econ.end(), [](double v) { return v == 0; })) return std::nullopt;
    Matrix b(m_m, 1);
    for (int i = 1; i <= m_m; ++i) {
        double s = 0;
        // The weights are b = P^-1 G a, with a the economic values.
        for (int t = 1; t <= m_n; ++t) s += m_PinvG(i, t) * econ[static_cast<size_t>(t)];
        b(i, 1) = s;
    }
    return fromWeights(b);
}

// Gives the responses of two traits as ordinary would, but without forming weights: G'b equals Q e
// and the variance b'Pb equals e'Q e. On false, ri and rj are left untouched.
bool DesireIndex::responsePair(const std::vector<double>& e, int i, int j, double& ri, double& rj) const
{
    if (m_m == 0) return false;
    const int n = m_n;
    const double* qi = &m_Qf[static_cast<size_t>((i - 1) * n)];
    const double* qj = &m_Qf[static_cast<size_t>((j - 1) * n)];
    double si = 0, sj = 0, var = 0, scale = 0;
    for (int a = 0; a < n; ++a) {
        const double ea = e[static_cast<size_t>(a + 1)];
        if (ea == 0) continue;
        si += qi[a] * ea;
        sj += qj[a] * ea;
        const double* qa = &m_Qf[static_cast<size_t>(a * n)];
        for (int b = 0; b < n; ++b) {
            const double v = ea * qa[b] * e[static_cast<size_t>(b + 1)];
            var += v;
            scale += std::fabs(v);
        }
    }
    if (!(var > 1e-12 * scale) || !std::isfinite(var)) return false;
    const double inverseSD = 1 / std::sqrt(var);
    ri = si * inverseSD;
    rj = sj * inverseSD;
    return true;
}

std::optional<std::pair<double, double>> DesireIndex::desiredGainSegment(int i, int j, double d) const
{
    // Solve [d y] C^-1 [d y]' = 1 for y: Q_ii y^2 - 2 Q_ij d y + Q_jj d^2 - det = 0, whose
    // discriminant is det (Q_ii - d^2).
    const double qii = m_Q(i, i), qjj = m_Q(j, j), qij = m_Q(i, j);
    // With Q_ii = 4, Q_jj = 9, Q_ij = 0 and d = 1, det is 36 and the discriminant 108, so y runs
    // from about -2.6 to 2.6. The smaller end comes first.
    if (!(qii > 0)) return std::nullopt;
    // Rounding can push the determinant of two nearly dependent traits just below 0.
    const double det = std::max(0.0, qii * qjj - qij * qij);
    const double disc = det * (qii - d * d);
    // A gain at or beyond the root of Q_ii is more than trait i can reach, so there is no segment.
    if (!(qii - d * d > 0)) return std::nullopt;
    const double root = std::sqrt(std::max(0.0, disc));
    return std::make_pair((qij * d - root) / qii, (qij * d + root) / qii);
}

DesiredGainsSolver::DesiredGainsSolver(const DesireIndex& index, std::vector<int> fixed, std::vector<double> gains,
                                       std::vector<int> freeTraits)
    : m_index(index), m_fixed(std::move(fixed)), m_free(std::move(freeTraits)), m_d(std::move(gains))
{
    // The trait lists arrive without a filler and get one here. The gains are not shifted: they
    // must already carry an unused element 0, with the gain of the first fixed trait at 1.
    m_fixed.insert(m_fixed.begin(), 0);
    m_free.insert(m_free.begin(), 0);
    const int m = index.criterionCount();
    const int k = static_cast<int>(m_fixed.size()) - 1;
    const int f = static_cast<int>(m_free.size()) - 1;
    if (m == 0 || k == 0) {
        m_singular = true;
        return;
    }
    const Matrix& G = index.G();
    const Matrix& Pinv = index.Pinv();
    Matrix Gx(m, k), Gu(m, std::max(f, 0)), GxT(k, m);
    for (int i = 1; i <= m; ++i) {
        for (int c = 1; c <= k; ++c) Gx(i, c) = G(i, m_fixed[static_cast<size_t>(c)]);
        for (int c = 1; c <= f; ++c) Gu(i, c) = G(i, m_free[static_cast<size_t>(c)]);
    }
    trans(Gx, GxT);
    m_GuT = Matrix(std::max(f, 0), m);
    trans(Gu, m_GuT);
    // A = Gx' P^-1 Gx; the restriction is impossible when it is singular.
    Matrix GxTPinv(k, m), A(k, k);
    mult(GxTPinv, GxT, Pinv);
    mult(A, GxTPinv, Gx);
    m_Ainv = Matrix(k, k);
    int flag = 0;
    inv(A, m_Ainv, flag);
    // The matrices below stay unbuilt in this case, which is why solve tests m_singular before
    // anything else.
    if (flag) {
        m_singular = true;
        return;
    }
    // M = P^-1 (I - Gx Ainv Gx' P^-1): weights that leave every fixed trait unchanged.
    Matrix C(m, k), E(m, m), F(m, m), Q(m, m), M(m, m);
    mult(C, Gx, m_Ainv);
    mult(E, C, GxT);
    mult(F, E, Pinv);
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= m; ++j) Q(i, j) = (i == j ? 1.0 : 0.0) - F(i, j);
    mult(M, Pinv, Q);
    m_H = Matrix(m, k);
    // H = P^-1 Gx Ainv turns desired gains into weights: Gx' H d gives back d exactly.
    mult(m_H, Pinv, C);
    m_K = Matrix(m, std::max(f, 0));
    // K does the same for the free traits' economic values, with their effect on the fixed traits
    // taken out, so adding K w leaves the fixed gains alone.
    if (f > 0) mult(m_K, M, Gu);
    m_Kf = flat(m_K);
    m_GuTf = flat(m_GuT);
    m_Hf = flat(m_H);
    m_Ainvf = flat(m_Ainv);
}

DesiredGainsSolver::Status DesiredGainsSolver::solve(const std::vector<double>& w, DesireIndex::Index& out)
{
    if (m_singular) return Status::SingularRestriction;
    const int m = m_index.criterionCount();
    const int k = static_cast<int>(m_fixed.size()) - 1;
    const int f = static_cast<int>(m_free.size()) - 1;
    std::vector<double> br(static_cast<size_t>(m), 0.0);
    bool anyWeight = false;
    for (int i = 0; i < m; ++i) {
        double s = 0;
        const double* row = f > 0 ? &m_Kf[static_cast<size_t>(i * f)] : nullptr;
        for (int c = 0; c < f; ++c) s += row[c] * w[static_cast<size_t>(c + 1)];
        br[static_cast<size_t>(i)] = s;
        // Weights that all stay this small count as none, and the index then rests on the desired
        // gains only.
        anyWeight = anyWeight || std::fabs(s) > 1e-10;
    }
    // Variance of the free part, which equals br'P br because of the way M is built.
    double Vr = 0;
    if (anyWeight) {
        for (int c = 0; c < f; ++c) {
            double s = 0;
            const double* row = &m_GuTf[static_cast<size_t>(c * m)];
            for (int i = 0; i < m; ++i) s += row[i] * br[static_cast<size_t>(i)];
            Vr += w[static_cast<size_t>(c + 1)] * s;
        }
    }
    // Each pass starts again from m_d, as the previous one may have scaled it down.
    for (int pass = 0;; ++pass) {
        Matrix b(m, 1);
        for (int i = 0; i < m; ++i) {
            double s = 0;
            const double* row = &m_Hf[static_cast<size_t>(i * k)];
            for (int c = 0; c < k; ++c) s += row[c] * m_d[static_cast<size_t>(c + 1)];
            b(i + 1, 1) = s;
        }
        double scale = 1;
        if (anyWeight) {
            // Variance of the part that yields the gains. It is uncorrelated with the free part,
            // so the two variances simply add.
            double Vd = 0;
            for (int a = 0; a < k; ++a)
                for (int c = 0; c < k; ++c)
                    Vd += m_d[static_cast<size_t>(a + 1)] * m_Ainvf[static_cast<size_t>(a * k + c)] * m_d[static_cast<size_t>(c + 1)];
            if (m > 1) {
                if (Vr == 0) return Status::NoFreeVariance;
                // The free part is stretched until the whole variance is 1, so that the responses
                // equal the gains. With Vd = 0.36 and Vr = 4, q is 0.16 and the scale 0.4: 0.36 +
                // 0.16 * 4 = 1.
                const double q = (1 - Vd) / Vr;
                if (q < 0) {
                    // The gains need more than the whole index variance: scale them down.
                    if (pass + 1 > 999) return Status::TooManyPasses;
                    // With Vd = 4 the factor is 0.49995 and the next Vd about 0.9998, just under
                    // 1, so q turns positive. The reduced gains stay in m_d for later calls of
                    // solve.
                    const double factor = (1 / std::sqrt(Vd)) * 0.9999;
                    for (int c = 1; c <= k; ++c) m_d[static_cast<size_t>(c)] *= factor;
                    continue;
                }
                scale = std::sqrt(q);
            }
            for (int i = 0; i < m; ++i) b(i + 1, 1) += br[static_cast<size_t>(i)] * scale;
        }
        // Without a free part the gains fix only the proportions: at Vd = 0.25 the responses come
        // out at twice the gains asked for.
        auto index = m_index.fromWeights(b);
        if (!index) return Status::NoIndex;
        out = std::move(*index);
        return Status::Ok;
    }
}

// Looks for economic values v with G v = P b, the reverse of ordinary, through (G'G)^-1 G'P b.
// Here fixed and freeTraits start at element 0, but fixedGains at element 1.
DerivedEconomicValues deriveEconomicValues(const DesireTraits& t, const DesireIndex& index, const Matrix& b,
                                           const std::vector<int>& fixed, const std::vector<double>& fixedGains,
                                           const std::vector<int>& freeTraits)
{
    DerivedEconomicValues out;
    const int n = t.n, m = index.criterionCount();
    const int k = static_cast<int>(fixed.size());
    out.econ.assign(static_cast<size_t>(n) + 1, 0.0);
    // Columns of G used: all traits, or the fixed traits and the first free ones.
    std::vector<int> L(1, 0);
    if (m == n) {
        for (int c = 1; c <= n; ++c) L.push_back(c);
    } else {
        for (int c : fixed) L.push_back(c);
        // With three criteria, fixed traits 2 and 5 and free traits 1 and 4, the columns are 2, 5
        // and 1. Trait 4 keeps the economic value 0.
        for (size_t c = 0; c < freeTraits.size() && static_cast<int>(L.size()) - 1 < m; ++c) L.push_back(freeTraits[c]);
    }
    const int cols = static_cast<int>(L.size()) - 1;
    Matrix G(m, cols), Gt(cols, m), GtG(cols, cols), GtGInv(cols, cols), GtP(cols, m), Map(cols, m), e(cols, 1);
    for (int i = 1; i <= m; ++i)
        for (int c = 1; c <= cols; ++c) G(i, c) = index.G()(i, L[static_cast<size_t>(c)]);
    trans(G, Gt);
    mult(GtG, Gt, G);
    int flag = 0;
    inv(GtG, GtGInv, flag);
    if (flag) {
        if (m > 1) {
            out.status = DerivedEconomicValues::Status::Singular;
            // Columns of G are translated back to trait numbers through L before they are
            // reported.
            for (int c = 1; c <= cols; ++c)
                if (GtGInv(c, c) == 0) out.singularTraits << L[static_cast<size_t>(c)];
            return out;
        }
        // One criterion: the first trait with a desired gain, by its sign.
        if (k > 0 && fixedGains.size() > 1 && fixedGains[1] != 0)
            out.econ[static_cast<size_t>(fixed[0])] = fixedGains[1] > 0 ? 1 : -1;
    } else {
        mult(GtP, Gt, index.P());
        mult(Map, GtGInv, GtP);
        mult(e, Map, b);
        for (int c = 1; c <= cols; ++c) out.econ[static_cast<size_t>(L[static_cast<size_t>(c)])] = e(c, 1);
    }
    // The first free trait keeps the magnitude of its old value.
    if (m > k && !freeTraits.empty()) {
        const double now = out.econ[static_cast<size_t>(freeTraits[0])];
        double old = t.econ[static_cast<size_t>(freeTraits[0])];
        // An old value of 0 gives no magnitude to keep, so 1 stands in for it.
        if (old == 0) old = 1;
        // Only the size is matched, so the derived signs survive: 0.5 now and -2 before multiply
        // every value by 4.
        if (now != 0)
            for (double& v : out.econ) v *= std::fabs(old / now);
    }
    double largest = 0;
    for (int c = 1; c <= n; ++c) largest = std::max(largest, std::fabs(out.econ[static_cast<size_t>(c)]));
    if (!(largest > 0) || !std::isfinite(largest)) {
        out.status = DerivedEconomicValues::Status::AllZero;
        return out;
    }
    // The first value above 0.001 in size is brought to 100: 0.5 and 2 become 100 and 400.
    double g = 1;
    for (int c = 1; c <= n; ++c) {
        const double v = std::fabs(out.econ[static_cast<size_t>(c)]);
        if (v > 0.001) {
            g = 100 / v;
            break;
        }
    }
    // When the largest value is very small or very big, it becomes the 100 instead: 0.5 and 20000
    // turn into 0.0025 and 100.
    if (largest < 0.01 || largest > 9999) g = 100 / largest;
    for (double& v : out.econ) v *= g;
    return out;
}

QString traitList(const DesireTraits& traits, const QList<int>& numbers)
{
    QStringList names;
    // A number outside 1 to n has no label and is listed as the number itself.
    for (int t : numbers)
        names << (t >= 1 && t <= traits.n ? traits.label[static_cast<size_t>(t)].trimmed() : QString::number(t));
    return names.join(QStringLiteral(", "));
}

} // namespace tavir
