#pragma once
#include "EvsolveInput.h"

#include <optional>
#include <string>
#include <vector>

namespace tavir {

// A square matrix of the trait order (at most 4 in use), by rows.
struct SmallMatrix {
    int n = 0;
    std::vector<double> v;

    explicit SmallMatrix(int order = 0) : n(order), v(static_cast<std::size_t>(order) * order, 0.0) {}
    static SmallMatrix fromRows(int order, const std::vector<double>& rows);
    static SmallMatrix identity(int order);
    double& operator()(int r, int c) { return v[static_cast<std::size_t>(r) * n + c]; }
    double operator()(int r, int c) const { return v[static_cast<std::size_t>(r) * n + c]; }
    SmallMatrix operator*(const SmallMatrix& b) const;
    SmallMatrix transposed() const;
};

// Lower-triangular L with A = L Lᵀ, from the lower triangle of A. Refuses (false) a matrix that is
// not positive definite: a pivot at or below 1e-6 of its diagonal element.
bool CHOLFAC(const SmallMatrix& a, SmallMatrix& l);

// Gauss-Jordan inversion in place with row pivoting. Refuses (false) an order above 4 silently,
// and a largest remaining pivot below 1e-12 with one line on standard output.
bool INVERT(SmallMatrix& a);

// Cyclic Jacobi eigenvalues d and eigenvectors V (columns) of the symmetric A, whose strict upper
// triangle is destroyed. nrot counts the rotations.
void EIGJACOBI(SmallMatrix& a, std::vector<double>& d, SmallMatrix& v, int& nrot);

// Q with Q RCOV Qᵀ = I and Q GCOV Qᵀ = diag(d): the canonical transformation.
struct CanonicalTransform {
    SmallMatrix q;
    std::vector<double> d;
};
std::optional<CanonicalTransform> CANTRANS(const SmallMatrix& gcov, const SmallMatrix& rcov);

// Inbreeding coefficients of a pedigree whose parents (0 unknown, else 1-based) precede their
// offspring: the routine shared with the program (PedigreeInbreeding.h).
std::vector<double> INBREED(const std::vector<int>& sire, const std::vector<int>& dam);

// Outcome of one evaluation: F for every animal and, in mode 1, the animals' solutions.
struct EvsolveResult {
    bool ok = false;
    std::string problem;          // why not ok
    std::vector<double> fcoef;    // per animal
    std::vector<double> soln;     // nanim x ntrt, by animal (mode 1)
    int rounds = 0;               // rounds of the iteration (mode 1)
};

// The whole computation of one work file, from zero solutions; no files, no output but the
// singular-matrix line.
EvsolveResult solveEvsolve(const EvsolveInput& in);

}  // namespace tavir
