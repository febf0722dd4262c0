#pragma once
// Small dense matrices indexed from 1, as the selection and crossbreeding windows use
// them, with the shared inverse, product and transpose.

#include <limits>
#include <vector>
#include <stdexcept>

namespace tavir {

class Matrix {
public:
    Matrix() = default;
    // rows x cols, elements 1..rows, 1..cols (index 0 exists and stays 0).
    Matrix(int rows, int cols) : m_rows(rows), m_cols(cols), m_data(static_cast<size_t>((rows + 1) * (cols + 1)), 0.0) {}
    int rows() const { return m_rows; }    // upper bound of the first index
    int cols() const { return m_cols; }    // upper bound of the second index
    double& operator()(int i, int j) { return m_data.at(index(i, j)); }
    double operator()(int i, int j) const { return m_data.at(index(i, j)); }
    bool operator==(const Matrix&) const = default;

private:
    size_t index(int i, int j) const
    {
        if (i < 0 || i > m_rows || j < 0 || j > m_cols) throw std::out_of_range("matrix index");
        return static_cast<size_t>(i * (m_cols + 1) + j);
    }
    int m_rows = 0;
    int m_cols = 0;
    std::vector<double> m_data;
};

// Share of a row's original diagonal at or below which inv takes a pivot as zero: rounding
// noise of double-precision elements, and of elements held in single precision (a few units
// of a float's rounding, so two traits with a correlation of 1 stay dependent).
constexpr double DoublePrecisionPivot = 1e-10;
constexpr double SinglePrecisionPivot = 8 * static_cast<double>(std::numeric_limits<float>::epsilon());

// Gauss-Jordan inverse without pivot search; a pivot that is not above minPivot or is at most
// relativePivot of its row's original diagonal is refused, its row and column end as zeros and
// ierr is set to 1 (otherwise ierr is left as it was).
void inv(const Matrix& a, Matrix& ainv, int& ierr, double minPivot = 0, double relativePivot = DoublePrecisionPivot);
// c = a x b over the rows of a, the columns of b and the rows of b; c must be another matrix.
void mult(Matrix& c, const Matrix& a, const Matrix& b);
// atrans(j, i) = a(i, j).
void trans(const Matrix& a, Matrix& atrans);

template <typename T> const T& MaxOf(const T& a, const T& b) { return a >= b ? a : b; }

// Selection intensity for a proportion selected p of an infinite population, by the
// truncation point of Abramowitz and Stegun 26.2.23 (reflected above p = 0.5); 0 outside 0 < p < 1.
double SelIntensity(double p);
// The intensity for p = selected / candidates, lowered by 0.25 / selected, never below 0.
void SelIntensityN(double selected, double candidates, double& i);
// The truncation point x with upper-tail probability p (same approximation).
double TruncationPoint(double p);

} // namespace tavir
