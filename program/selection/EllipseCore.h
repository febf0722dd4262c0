#pragma once
// The response ellipse of a two-trait index: for every direction of the economic weights
// the optimum phenotypic index b = P⁻¹G v gives responses R = b'G / σI at intensity 1; the
// ends of R trace the ellipse R'(G P⁻¹ G)⁻¹R = 1. Also the single-trait responses, the
// economic weights that aim the index at a chosen point, and the lines of equal economic
// value. Plain numbers in, plain numbers out.

#include "Matrix.h"

#include <QPointF>
#include <QLineF>
#include <optional>
#include <vector>

namespace tavir {

// The two traits as the core data gives them.
struct EllipseTraits {
    double sd1 = 0, sd2 = 0;     // phenotypic SDs
    double h1 = 0, h2 = 0;       // heritabilities h²
    double rP = 0, rG = 0;       // phenotypic and genetic correlation
    bool operator==(const EllipseTraits&) const = default;
};

struct IndexOutcome {
    enum class Status { Ok, ZeroWeights, NoVariance } status = Status::Ok;
    double b1 = 0, b2 = 0;       // index weights
    double sigmaI = 0;           // SD of the index
    double R1 = 0, R2 = 0;       // responses at intensity 1
};

class EllipseCore {
public:
    // ZeroVariance: h1²·h2²·sd1·sd2 is 0; NegativeHeritability: a square root of h² fails;
    // Singular: P cannot be inverted.
    enum class Status { Ok, ZeroVariance, NegativeHeritability, Singular };

    explicit EllipseCore(const EllipseTraits& traits);
    Status status() const { return m_status; }
    const EllipseTraits& traits() const { return m_t; }
    const Matrix& P() const { return m_P; }
    const Matrix& G() const { return m_G; }

    // The optimum index for economic weights (v1, v2) and its responses.
    IndexOutcome response(double v1, double v2) const;
    // Points of the ellipse for t = 0 to 6.6 in steps of 0.05, weights (sin t / (sd1 h1),
    // cos t / (sd2 h2)); directions whose index has no variance are left out.
    std::vector<QPointF> ellipsePoints() const;
    // Direct and correlated responses to selection on trait 1 alone and on trait 2 alone.
    QPointF singleTrait1() const;
    QPointF singleTrait2() const;

    // Economic weights whose optimum index points its responses at (x, y): a* ∝ (G'P⁻¹G)⁻¹ R*.
    // The weight of trait 1 keeps the size of currentA1 and takes the sign of a*1; nullopt
    // when a needed inverse fails.
    struct Weights { double a1 = 0, a2 = 0; };
    std::optional<Weights> weightsForPoint(double x, double y, double currentA1) const;

    // Lines of equal economic value a1·x + a2·y inside the drawing (half-extents xMax, yMax
    // and frame half-widths X, Y); best is the index of the line of highest value.
    struct EconLines { std::vector<QLineF> lines; int best = -1; };
    static EconLines econLines(double a1, double a2, double xMax, double yMax, double X, double Y);

private:
    EllipseTraits m_t;
    Status m_status = Status::Ok;
    Matrix m_P{2, 2}, m_G{2, 2}, m_Pinv{2, 2}, m_PinvG{2, 2};
};

} // namespace tavir
