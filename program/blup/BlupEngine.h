#pragma once
// Single-trait animal-model BLUP: y = Xb + Za + e with an optional overall mean, effects-coded
// class factors and centred covariates as fixed effects, and random animal effects whose
// covariance is the numerator relationship matrix (inbreeding included). Without animal
// effects each animal gets its phenotype corrected for the fixed effects other than the mean.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tavir {

class UiServices;

enum class BlupRoute {
    Direct,            // generalised inverse of the dense equations
    DenseIteration,    // Gauss-Seidel over the dense equations
    SparseIteration,   // Gauss-Seidel over the nonzero coefficients (the usual route)
    CoefficientFile,   // Gauss-Seidel, equations built in the scratch file "xztemp.tmp"
    ExternalProgram,   // an external solver through "blup.tmp" and "blup.out"
    None               // nothing is solved
};

// The route of a caller's route code: 2 and 3 iterate in memory, 4 uses the coefficient
// file, 5 the external program, no code or any other code below 4 the direct solution,
// and any code above 5 solves nothing.
BlupRoute blupRouteFromCode(std::optional<int> code);

// A class factor: one level text per animal (animal k at index k - 1).
struct BlupFactor {
    QString name;                 // a label only
    bool used = true;
    std::vector<QString> levels;
};

// A covariate: one value per animal. The engine centres a used covariate on its own copy.
struct BlupCovariate {
    QString name;
    bool used = true;
    std::vector<double> values;
};

// How the external solver program is started and waited for.
struct BlupExternalProgram {
    QString program;              // started directly with arguments, never through a shell
    QStringList arguments;
    int timeoutMs = 300000;
    int pollMs = 50;
    std::function<bool()> stopRequested;   // tested after each yield; true cancels
};

// One evaluation. Animal k (1..n) is at index k - 1 of every per-animal vector.
struct BlupRequest {
    std::vector<int> sires;       // 0 unknown, else an animal numbered below its offspring
    std::vector<int> dams;
    std::vector<double> phenotypes;
    std::vector<bool> recorded;   // false: the animal has no record
    std::vector<BlupFactor> factors;
    std::vector<BlupCovariate> covariates;
    double heritability = 0.3;    // 0..1; exactly 0 and 1 are taken as 0.0001 and 0.9999
    bool fitMean = true;
    bool fitAnimal = true;
    BlupRoute route = BlupRoute::SparseIteration;
    double missingCode = 0;       // the phenotype that the external work file gives animals without a record
    BlupExternalProgram external;

    int animalCount() const { return static_cast<int>(phenotypes.size()); }
    // The record flags of callers that mark a missing record by a phenotype value.
    static std::vector<bool> recordsUnless(const std::vector<double>& phenotypes, double missingCode);
};

enum class BlupStatus {
    Solved,
    NotConverged,       // the round limit was reached; the last round's values are returned
    NotSolved,          // BlupRoute::None
    InvalidInput,       // vectors of different lengths, or a heritability outside 0..1
    NoRecord,           // no animal has a record and the model has a fixed effect (a mean, a
                        // covariate) or no animal effects: nothing to estimate (the user is told)
    PedigreeOutOfOrder, // a parent not numbered before its offspring (the user is told)
    TooLarge,           // the dense routes cannot hold the equations
    Busy,               // the external route was asked for while another evaluation waits for it
    FileError,          // the coefficient file or a work file could not be written or read
    ExternalFailed,     // the external program failed, timed out or gave too few numbers
    Cancelled           // stopRequested ended the wait for the external program
};

struct BlupResult {
    BlupStatus status = BlupStatus::NotSolved;
    // Fixed effects: the mean, each used factor's L - 1 level effects in level order (the
    // last level's effect is minus their sum), one regression per used covariate.
    std::vector<double> solutions;
    // Per animal: its EBV (a deviation, the mean not added) with animal effects, else its
    // phenotype minus its fixed effects other than the mean. Empty when the evaluation failed,
    // and when the route solves nothing and animal effects were asked for.
    std::vector<double> values;
    // Per request factor, its levels in column order (descending character codes); the
    // last one is coded -1. Empty for an unused factor or one with no recorded animal.
    std::vector<QStringList> levels;
    double heritability = 0;      // as used
    double lambda = 0;            // (1 - h²) / h²
    int iterations = 0;
    int rank = 0;                 // direct route: rank of the coefficient matrix
    bool solved() const { return status == BlupStatus::Solved; }
};

// The most levels one factor may have; levels beyond it are dropped with one message.
constexpr int kBlupLevelLimit = 100;
// The largest equation count of the dense routes (their matrix takes order² doubles).
constexpr int kBlupMaxDenseOrder = 8192;

// Evaluates one request. Messages go to ui; only the external route yields to it. With no
// record, animal effects alone are solved without a route: every EBV is 0.
BlupResult BlupEvaluate(const BlupRequest& request, UiServices& ui);

// The levels of one factor among the recorded animals, in descending order of their
// character codes, at most kBlupLevelLimit of them (ui is told once when there are more).
QStringList BuildFactorLevels(const BlupFactor& factor, const std::vector<bool>& recorded, UiServices& ui);

} // namespace tavir
