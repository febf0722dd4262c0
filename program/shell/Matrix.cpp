#include "Matrix.h"

#include <algorithm>
#include <cmath>

namespace tavir {

void inv(const Matrix& a, Matrix& ainv, int& ierr, double minPivot, double relativePivot)
{
    const int n = a.rows();
    Matrix w(n, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) w(i, j) = a(i, j);
    // Dependence is judged against each row's own scale: a pivot that has lost all but
    // relativePivot of its original diagonal value is zero, whatever units the traits are in.
    double largestDiagonal = 0;
    for (int i = 1; i <= n; ++i) largestDiagonal = std::max(largestDiagonal, std::fabs(a(i, i)));
    int accepted = 0;
    for (int k = 1; k <= n; ++k) {
        const double scale = a(k, k) != 0 ? std::fabs(a(k, k)) : largestDiagonal;
        const double p = w(k, k) > relativePivot * scale && w(k, k) > minPivot ? 1.0 / w(k, k) : 0.0;
        if (p > 0) ++accepted;
        w(k, k) = 1;
        // Rows and columns in the cyclic order k+1..n, 1..k: row k comes last.
        for (int jj = 1; jj <= n; ++jj) {
            const int j = (k + jj - 1) % n + 1;
            const double t = p * w(j, k);
            w(j, k) = 0;
            for (int ii = 1; ii <= n; ++ii) {
                const int i = (k + ii - 1) % n + 1;
                double s = w(k, i);
                if (j == k) {
                    if (i == k) s = 1;
                    w(k, i) = 0;
                }
                w(j, i) -= s * t;
            }
        }
    }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) ainv(i, j) = -w(i, j);
    if (accepted != n) ierr = 1;
}

void mult(Matrix& c, const Matrix& a, const Matrix& b)
{
    for (int i = 1; i <= a.rows(); ++i)
        for (int j = 1; j <= b.cols(); ++j) {
            double s = 0;
            for (int k = 1; k <= b.rows(); ++k) s += a(i, k) * b(k, j);
            c(i, j) = s;
        }
}

void trans(const Matrix& a, Matrix& atrans)
{
    for (int i = 1; i <= a.rows(); ++i)
        for (int j = 1; j <= a.cols(); ++j) atrans(j, i) = a(i, j);
}

double TruncationPoint(double p)
{
    // 26.2.23 holds for the upper tail 0 < p <= 0.5; above it the curve is reflected,
    // x(p) = -x(1 - p), so the intensity keeps falling towards 0 as p reaches 1.
    const bool upper = p > 0.5;
    const double q = upper ? 1.0 - p : p;
    const double t = std::sqrt(std::log(1.0 / (q * q)));
    const double x = t - (2.515517 + t * (0.802853 + 0.010328 * t)) / (1 + t * (1.432788 + t * (0.189269 + 0.001308 * t)));
    return upper ? -x : x;
}

double SelIntensity(double p)
{
    if (!(p > 0 && p < 1)) return 0;
    const double x = TruncationPoint(p);
    const double z = std::exp(-0.5 * x * x) / std::sqrt(6.283185307);
    const double i = z / p;
    return i < 0 ? 0 : i;
}

void SelIntensityN(double selected, double candidates, double& i)
{
    const double p = candidates != 0 ? selected / candidates : 0;
    if (!(p > 0 && p < 1)) {
        i = 0;
        return;
    }
    i = SelIntensity(p) - 0.25 / selected;
    if (i < 0) i = 0;
}

} // namespace tavir
