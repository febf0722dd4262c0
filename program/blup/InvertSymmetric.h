#pragma once
// Generalised inverse of a symmetric matrix by Gauss-Jordan sweeps with diagonal pivoting.

#include <vector>

namespace tavir {

class UiServices;

// Replaces the complete symmetric matrix m (order n, row-major) by a generalised inverse
// and returns its rank. A row counts as dependent when its updated diagonal is at most
// pivotTolerance or at most 1e-8 times its value on entry; dependent rows and columns come
// back as 0. With report set, small, negative and missing pivots are shown there.
int InvertSymmetric(std::vector<double>& m, int n, UiServices* report, double pivotTolerance = 1e-10);

} // namespace tavir
