#pragma once
// Desire: selection indexes on several traits with desired gains. DesireTraits holds the trait
// data of one Desire window; DesireIndex builds the criterion matrices (P among the criterion
// traits, G between criterion phenotypes and every trait's breeding value) and computes the
// ordinary index for economic values; DesiredGainsSolver computes the desired-gains index
// (fixed traits change by their desired gains, the rest respond as much as possible along
// given weights); deriveEconomicValues turns index weights back into economic values.
//
// Vectors by trait run 1..n (element 0 unused), as the matrices do.

#include "Matrix.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavir {

struct CoreData;

// The most traits a file may give. The window builds n² correlation boxes and draws n² panes,
// and its time grows faster than n³ (each box is clipped against its siblings): about 1 s at
// 80 traits, 2.6 s at 100, 4 s at 120, 20 s at 180, 3 minutes at 320, with the memory at
// 0.35 GB for 100 and 3.2 GB for 320. Beyond 100 the window would hang on each file it opens.
inline constexpr int DesireMaxTraits = 100;

struct DesireTraits {
    int n = 0;
    std::vector<QString> label;        // trait names as shown (a file's names keep their blanks)
    std::vector<double> econ;          // economic value per trait unit
    std::vector<double> h2;            // heritability, 0..1
    std::vector<double> sd;            // phenotypic standard deviation, trait units
    Matrix corrP, corrG;               // n x n, symmetric, unit diagonal

    void resize(int traits);
    // The core data's four traits.
    static DesireTraits fromCoreData(const CoreData& d);
    // Mirrors the upper (phenotypic) and lower (genetic) halves and sets the diagonals to 1.
    void mirror();
    bool operator==(const DesireTraits&) const = default;
};

class DesireIndex {
public:
    // PandGupdate: criteria[t] says whether trait t (1..n) is recorded and in the index.
    void update(const DesireTraits& traits, const std::vector<bool>& criteria);

    int traitCount() const { return m_n; }
    int criterionCount() const { return m_m; }
    const std::vector<int>& indexTraits() const { return m_indexTraits; }   // 1..m, ascending
    const Matrix& P() const { return m_P; }          // m x m
    const Matrix& G() const { return m_G; }          // m x n
    const Matrix& Pinv() const { return m_Pinv; }    // m x m
    const Matrix& PinvG() const { return m_PinvG; }  // m x n
    const Matrix& Q() const { return m_Q; }          // n x n: G'P^-1 G, covariances of the best predictors
    // Traits whose pivots inv refused: P among the criteria, and G among all traits (empty when regular).
    const QList<int>& singularP() const { return m_singularP; }
    const QList<int>& singularG() const { return m_singularG; }

    struct Index {
        Matrix b;                        // m x 1, weights of the criterion traits
        std::vector<double> response;    // 1..n, response per unit of selection intensity
        double variance = 0;             // b'Pb
    };
    // OrdinaryIndex: b = P^-1 G e. nullopt ("no index") when every value is 0 or the index has
    // no variance (no criterion trait, or only traits without genetic variance in play).
    std::optional<Index> ordinary(const std::vector<double>& econ) const;
    // The responses of traits i and j to the ordinary index of econ (the same numbers, faster:
    // R = Qe / sqrt(e'Qe)); false when there is no index.
    bool responsePair(const std::vector<double>& econ, int i, int j, double& ri, double& rj) const;
    // Index of given weights b (m x 1): responses b'G / sqrt(b'Pb); nullopt when b'Pb is 0.
    std::optional<Index> fromWeights(const Matrix& b) const;

    // The response ellipse of the pane (i, j): every response reachable per unit of intensity
    // satisfies R'C^-1 R <= 1 with C = [[Q_ii, Q_ij], [Q_ij, Q_jj]]. The stretch of the line
    // "trait i responds by d" inside it runs from (d, lo) to (d, hi); nullopt when the line
    // misses the ellipse.
    std::optional<std::pair<double, double>> desiredGainSegment(int i, int j, double d) const;

private:
    int m_n = 0, m_m = 0;
    std::vector<int> m_indexTraits;
    Matrix m_P, m_G, m_Pinv, m_PinvG, m_Q;
    QList<int> m_singularP, m_singularG;
    // Row-major copies, 0-based, for the inner loops that draw hundreds of points a pane.
    std::vector<double> m_Pf, m_Gf, m_Qf;
};

// The desired-gains index for one set of fixed traits and gains, evaluated for any weights of
// the free traits. The fixed traits respond by exactly their gains per unit of intensity while
// the rest of the index variance goes to the free traits' weighted response; gains that one
// index standard deviation cannot deliver are scaled down (by 0.9999 / sqrt(Vd)) until they fit.
class DesiredGainsSolver {
public:
    enum class Status { Ok, SingularRestriction, NoFreeVariance, TooManyPasses, NoIndex };

    // fixed and freeTraits: trait numbers, ascending; gains: one per fixed trait (index 0 unused).
    DesiredGainsSolver(const DesireIndex& index, std::vector<int> fixed, std::vector<double> gains, std::vector<int> freeTraits);

    Status solve(const std::vector<double>& freeWeights, DesireIndex::Index& out);
    const std::vector<double>& gains() const { return m_d; }   // as scaled so far
    QList<int> fixedTraits() const { return QList<int>(m_fixed.begin() + 1, m_fixed.end()); }

private:
    const DesireIndex& m_index;
    std::vector<int> m_fixed, m_free;
    std::vector<double> m_d;
    bool m_singular = false;
    Matrix m_Ainv, m_H, m_K, m_GuT;   // (Gx'P^-1Gx)^-1, P^-1 Gx Ainv, M Gu, Gu'
    std::vector<double> m_Kf, m_GuTf, m_Hf, m_Ainvf;   // row-major 0-based copies
};

// Economic values whose ordinary index has the weights b (the click that sets desired gains):
// e = (G'G)^-1 G'P b over all traits when every trait is a criterion, else over the fixed traits
// and the first free ones. The first free trait keeps the magnitude of its old value; the values
// are then normalised so the first above 0.001 in magnitude is +-100 (or the largest is 100 when
// they are tiny or huge).
struct DerivedEconomicValues {
    enum class Status { Ok, Singular, AllZero };
    Status status = Status::Ok;
    std::vector<double> econ;          // 1..n
    QList<int> singularTraits;
};
DerivedEconomicValues deriveEconomicValues(const DesireTraits& traits, const DesireIndex& index, const Matrix& b,
                                           const std::vector<int>& fixed, const std::vector<double>& fixedGains,
                                           const std::vector<int>& freeTraits);

// Trait names joined for a message ("Weight, Fat").
QString traitList(const DesireTraits& traits, const QList<int>& numbers);

} // namespace tavir
