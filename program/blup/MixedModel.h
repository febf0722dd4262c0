#pragma once
// Henderson's mixed-model equations of the single-trait animal model and their solvers.
// Equations: the fixed-effect columns first, then (with animal effects) one per animal.

#include "BlupEngine.h"

#include <cstdint>
#include <vector>

class QFile;

namespace tavir {

// The fixed-effect design and everything else the solving routes need.
struct BlupModel {
    int fixedColumns = 0;
    std::vector<double> design;       // animals × fixedColumns, row-major
    std::vector<int> sires, dams;     // as in BlupRequest
    std::vector<double> phenotypes;
    std::vector<bool> recorded;
    bool fitAnimal = true;
    double lambda = 1;                // residual over additive variance

    int animalCount() const { return static_cast<int>(phenotypes.size()); }
    int equationCount() const { return fixedColumns + (fitAnimal ? animalCount() : 0); }
    double x(int animal, int column) const { return design[static_cast<std::size_t>(animal) * fixedColumns + column]; }
    // Right-hand sides: X'y, then each animal's phenotype (0 without a record).
    std::vector<double> rightHandSides() const;
};

// Off-diagonal nonzero coefficients row by row, columns ascending, and the diagonal apart.
struct SparseRows {
    std::vector<std::int32_t> start{0};   // row r holds entries start[r] .. start[r + 1] - 1
    std::vector<std::int32_t> column;
    std::vector<double> value;
    std::vector<double> diagonal;
    int order() const { return static_cast<int>(diagonal.size()); }
};

struct IterationLimits {
    int maxRounds = 500;
    double tolerance = 1e-4;              // largest change of any solution in the last round
};

struct MmeSolution {
    std::vector<double> values;           // one per equation
    int rounds = 0;
    bool converged = true;
    int rank = 0;
};

// One term of the inverse relationship matrix by Henderson's rules (animal indexes from 0,
// row ≤ column), before the variance ratio is applied.
struct AinvTerm { int row; int column; double value; };
std::vector<AinvTerm> inverseRelationshipTerms(const BlupModel& model, const std::vector<double>& inbreeding);

// The complete symmetric coefficient matrix (order² doubles, row-major).
std::vector<double> denseEquations(const BlupModel& model);
// The same coefficients, summed in the same order, without the dense matrix.
SparseRows sparseEquations(const BlupModel& model);

// Gauss-Seidel from zero, no relaxation. An equation whose diagonal is 0 is skipped and
// keeps the solution 0.
MmeSolution SolveMme(const std::vector<double>& dense, int order, const std::vector<double>& rhs, IterationLimits limits);
MmeSolution SolveMme(const SparseRows& rows, const std::vector<double>& rhs, IterationLimits limits);

// Builds and solves the equations in memory by route (Direct, DenseIteration or
// SparseIteration); fills result.solutions, result.values (animal effects only),
// result.iterations and result.rank, and returns the status.
BlupStatus BlupInMemory(const BlupModel& model, BlupRoute route, UiServices& ui, BlupResult& result);

// The same equations assembled in the coefficient file at path (4-byte floats, row after
// row), then solved by Gauss-Seidel with a tolerance of 1e-5.
BlupStatus BlupOnDisk(const BlupModel& model, UiServices& ui, BlupResult& result,
                      const QString& path = QStringLiteral("xztemp.tmp"));
// Adds increment to element (row, column), 1-based, of the coefficient file of the given order.
bool AddToDiskElement(QFile& file, int row, int column, int order, double increment);

// Tells the user, by the beep alone, that the iteration stopped at the round limit.
void reportNoConvergence(UiServices& ui);

} // namespace tavir
