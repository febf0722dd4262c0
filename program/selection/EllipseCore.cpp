#include "EllipseCore.h"

#include <cmath>

namespace tavir {

EllipseCore::EllipseCore(const EllipseTraits& t) : m_t(t)
{
    if (t.h1 * t.h2 * t.sd1 * t.sd2 == 0 || !std::isfinite(t.h1 * t.h2 * t.sd1 * t.sd2)) {
        m_status = Status::ZeroVariance;
        return;
    }
    if (t.h1 < 0 || t.h2 < 0) {
        m_status = Status::NegativeHeritability;
        return;
    }
    const double sd[3] = {0, t.sd1, t.sd2};
    const double h[3] = {0, std::sqrt(t.h1), std::sqrt(t.h2)};
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            const double rp = i == j ? 1.0 : t.rP, rg = i == j ? 1.0 : t.rG;
            m_P(i, j) = sd[i] * rp * sd[j];
            m_G(i, j) = sd[i] * rg * h[i] * h[j] * sd[j];
        }
    int flag = 0;
    inv(m_P, m_Pinv, flag);
    if (flag) {
        m_status = Status::Singular;
        return;
    }
    mult(m_PinvG, m_Pinv, m_G);
}

IndexOutcome EllipseCore::response(double v1, double v2) const
{
    IndexOutcome o;
    if (v1 == 0 && v2 == 0) {
        o.status = IndexOutcome::Status::ZeroWeights;
        return o;
    }
    o.b1 = m_PinvG(1, 1) * v1 + m_PinvG(1, 2) * v2;
    o.b2 = m_PinvG(2, 1) * v1 + m_PinvG(2, 2) * v2;
    const double var = o.b1 * (m_P(1, 1) * o.b1 + m_P(1, 2) * o.b2) + o.b2 * (m_P(2, 1) * o.b1 + m_P(2, 2) * o.b2);
    // G v = 0 (|rG| = 1 with opposed weights) leaves the index without variance.
    if (!(var > 0) || !std::isfinite(var)) {
        o.status = IndexOutcome::Status::NoVariance;
        return o;
    }
    o.sigmaI = std::sqrt(var);
    o.R1 = (o.b1 * m_G(1, 1) + o.b2 * m_G(2, 1)) / o.sigmaI;
    o.R2 = (o.b1 * m_G(1, 2) + o.b2 * m_G(2, 2)) / o.sigmaI;
    return o;
}

std::vector<QPointF> EllipseCore::ellipsePoints() const
{
    std::vector<QPointF> pts;
    if (m_status != Status::Ok) return pts;
    const double s1 = m_t.sd1 * std::sqrt(m_t.h1), s2 = m_t.sd2 * std::sqrt(m_t.h2);
    for (int k = 0; k <= 132; ++k) {   // t = 0 .. 6.6, just over one turn
        const double t = 0.05 * k;
        const IndexOutcome o = response(std::sin(t) / s1, std::cos(t) / s2);
        if (o.status == IndexOutcome::Status::Ok) pts.emplace_back(o.R1, o.R2);
    }
    return pts;
}

QPointF EllipseCore::singleTrait1() const
{
    return {m_t.h1 * m_t.sd1, m_t.rG * std::sqrt(m_t.h1 * m_t.h2) * m_t.sd2};
}

QPointF EllipseCore::singleTrait2() const
{
    return {m_t.rG * std::sqrt(m_t.h2 * m_t.h1) * m_t.sd1, m_t.h2 * m_t.sd2};
}

std::optional<EllipseCore::Weights> EllipseCore::weightsForPoint(double x, double y, double currentA1) const
{
    if (m_status != Status::Ok) return std::nullopt;
    // 1. A = G'P⁻¹G and its inverse.
    Matrix Gt(2, 2), GtPinv(2, 2), A(2, 2), Ainv(2, 2);
    trans(m_G, Gt);
    mult(GtPinv, Gt, m_Pinv);
    mult(A, GtPinv, m_G);
    int flag = 0;
    inv(A, Ainv, flag);
    if (flag) return std::nullopt;
    // 2. b* = P⁻¹G A⁻¹ R*: the index weights whose responses point at R*.
    Matrix R(2, 1), AinvR(2, 1), b(2, 1);
    R(1, 1) = x;
    R(2, 1) = y;
    mult(AinvR, Ainv, R);
    mult(b, m_PinvG, AinvR);
    // 3. a* = (G'G)⁻¹ G'P b*: the economic weights for which b* is the optimum index.
    Matrix B(2, 2), Binv(2, 2), GtP(2, 2), GtPb(2, 1), a(2, 1);
    mult(B, Gt, m_G);
    inv(B, Binv, flag);
    if (flag) return std::nullopt;
    mult(GtP, Gt, m_P);
    mult(GtPb, GtP, b);
    mult(a, Binv, GtPb);
    // 4. Trait 1 keeps the size of its weight; only the ratio follows the click.
    double a1 = a(1, 1);
    if (a1 == 0) a1 = 0.00001;
    Weights w;
    w.a1 = a1 < 0 ? -std::fabs(currentA1) : std::fabs(currentA1);
    w.a2 = w.a1 * a(2, 1) / a1;
    return w;
}

EllipseCore::EconLines EllipseCore::econLines(double a1, double a2, double xMax, double yMax, double X, double Y)
{
    EconLines out;
    if (std::fabs(a1) < 0.001) {
        for (int k = -8; k <= 8; ++k) {
            const double y = yMax * k / 8;
            out.lines.emplace_back(-xMax, y, xMax, y);
        }
        return out;
    }
    if (std::fabs(a2) < 0.001) {
        for (int k = -8; k <= 8; ++k) {
            const double x = xMax * k / 8;
            out.lines.emplace_back(x, -yMax, x, yMax);
        }
        return out;
    }
    // Each line runs along (1, -s), where a1·x + a2·y is constant; c keeps its ends inside
    // the frame: (c/X)² + (c·s/Y)² = 0.7.
    const double s = a1 / a2, r = xMax / yMax;
    const double c = std::sqrt(0.7 / ((1 / X) * (1 / X) + (s / Y) * (s / Y)));
    for (int i = -10; i <= 10; ++i) {
        const double k = c * i / 10;
        const double Pk = k * s * r, Qk = k / r;
        out.lines.emplace_back(Pk + c, Qk - c * s, Pk - c, Qk + c * s);
    }
    // The end line whose centre has the higher economic value.
    const double P = c * s * r, Q = c / r;
    out.best = a1 * P + a2 * Q > 0 ? 20 : 0;
    return out;
}

} // namespace tavir
