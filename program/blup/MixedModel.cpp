/*
 * Builds the equations of a model with fixed effects and, if wanted, animal effects, and solves
 * them by inversion or iteration. BlupInMemory takes the right-hand sides, picks dense or sparse
 * storage by route and hands the solver's output to takeSolution, which splits it into fixed and
 * animal parts. Both storages use the same X'X block and relationship terms and keep the same
 * order of summing. Animals are indexed from 0 here, but sires and dams hold numbers from 1, with
 * 0 for unknown.
 */
#include "MixedModel.h"

#include "Inbreeding.h"
#include "InvertSymmetric.h"
#include "UiServices.h"

#include <algorithm>
#include <cmath>

namespace tavir {

std::vector<double> BlupModel::rightHandSides() const
{
    const int n = animalCount();
    std::vector<double> rhs(equationCount(), 0.0);
    for (int i = 0; i < n; ++i) {
        if (!recorded[i]) continue;
        for (int j = 0; j < fixedColumns; ++j) rhs[j] += x(i, j) * phenotypes[i];
        if (fitAnimal) rhs[fixedColumns + i] = phenotypes[i];
    }
    return rhs;
}

// Each animal adds terms for itself and its known parents, scaled by delta, the inverse of the
// variance those parents leave unexplained. f needs a value for every animal that is a parent, and
// parents must precede their offspring, which also keeps row no greater than column.
std::vector<AinvTerm> inverseRelationshipTerms(const BlupModel& model, const std::vector<double>& f)
{
    std::vector<AinvTerm> terms;
    const int n = model.animalCount();
    terms.reserve(static_cast<std::size_t>(n) * 6);
    for (int p = 0; p < n; ++p) {
        const int s = model.sires[p] - 1, d = model.dams[p] - 1;
        if (s < 0 && d < 0) {
            terms.push_back({p, p, 1.0});
        } else if (s < 0 || d < 0) {
            // The unknown parent is -1 here, so max picks the known one; if that one is not
            // inbred, delta is 1 / 0.75 = 4/3.
            const int q = std::max(s, d);
            const double delta = 1.0 / (0.75 - 0.25 * f[q]);
            terms.push_back({p, p, delta});
            terms.push_back({q, p, -delta / 2});
            terms.push_back({q, q, delta / 4});
        } else {
            // With two different parents that are not inbred delta is 2, giving 2 for the animal,
            // -1 against each parent and 0.5 among the parents; inbred parents make delta larger.
            const double delta = 1.0 / (0.5 - 0.25 * (f[s] + f[d]));
            terms.push_back({p, p, delta});
            terms.push_back({s, p, -delta / 2});
            terms.push_back({d, p, -delta / 2});
            terms.push_back({s, s, delta / 4});
            terms.push_back({d, d, delta / 4});
            // The sire-dam term falls on both (s, d) and (d, s): twice on a selfing parent's diagonal.
            terms.push_back({std::min(s, d), std::max(s, d), s == d ? delta / 2 : delta / 4});
        }
    }
    return terms;
}

namespace {

std::vector<double> inbreedingOf(const BlupModel& model)
{
    return model.fitAnimal ? CalcInbreeding(model.sires, model.dams) : std::vector<double>{};
}

// X'X over the recorded animals, upper triangle accumulated in animal order, then mirrored.
std::vector<double> fixedBlock(const BlupModel& model)
{
    const int nf = model.fixedColumns;
    std::vector<double> xx(static_cast<std::size_t>(nf) * nf, 0.0);
    for (int i = 0; i < model.animalCount(); ++i) {
        if (!model.recorded[i]) continue;
        for (int j = 0; j < nf; ++j)
            for (int k = j; k < nf; ++k) xx[j * nf + k] += model.x(i, j) * model.x(i, k);
    }
    for (int j = 0; j < nf; ++j)
        for (int k = j + 1; k < nf; ++k) xx[k * nf + j] = xx[j * nf + k];
    return xx;
}

} // namespace

std::vector<double> denseEquations(const BlupModel& model)
{
    const int nf = model.fixedColumns, order = model.equationCount();
    std::vector<double> m(static_cast<std::size_t>(order) * order, 0.0);
    auto e = [&](int r, int c) -> double& { return m[static_cast<std::size_t>(r) * order + c]; };
    const std::vector<double> xx = fixedBlock(model);
    for (int j = 0; j < nf; ++j)
        for (int k = 0; k < nf; ++k) e(j, k) = xx[j * nf + k];
    if (!model.fitAnimal) return m;

    const int n = model.animalCount();
    for (const AinvTerm& t : inverseRelationshipTerms(model, inbreedingOf(model)))
        e(nf + t.row, nf + t.column) += t.value;
    // Scaling has to come before the records are added, since lambda belongs to the relationship
    // part alone: with lambda 3, a founder without offspring gets 3, or 4 if it has a record.
    for (int r = nf; r < order; ++r)
        for (int c = r; c < order; ++c) e(r, c) *= model.lambda;
    for (int i = 0; i < n; ++i) {
        if (!model.recorded[i]) continue;
        e(nf + i, nf + i) += 1.0;
        for (int j = 0; j < nf; ++j) e(j, nf + i) = model.x(i, j);
    }
    // So far the animal equations were written only on and above the diagonal; the iteration reads
    // whole rows, so the lower half must be filled.
    for (int r = 0; r < order; ++r)
        for (int c = r + 1; c < order; ++c) e(c, r) = e(r, c);
    return m;
}

SparseRows sparseEquations(const BlupModel& model)
{
    const int nf = model.fixedColumns, n = model.fitAnimal ? model.animalCount() : 0;
    const int order = nf + n;
    SparseRows rows;
    rows.diagonal.assign(order, 0.0);
    const std::vector<double> xx = fixedBlock(model);

    // Animal block: the terms of each element summed in the order they were made, as the
    // dense assembly does, then scaled by the variance ratio.
    std::vector<AinvTerm> terms;
    std::vector<std::vector<std::pair<int, double>>> animalRow(n);
    if (n > 0) {
        terms = inverseRelationshipTerms(model, inbreedingOf(model));
        // A stable sort brings the terms of one element together yet leaves them in the order they
        // were made; another order could round the sum differently.
        std::stable_sort(terms.begin(), terms.end(), [](const AinvTerm& a, const AinvTerm& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (std::size_t t = 0; t < terms.size();) {
            const int r = terms[t].row, c = terms[t].column;
            double sum = 0.0;
            for (; t < terms.size() && terms[t].row == r && terms[t].column == c; ++t) sum += terms[t].value;
            sum *= model.lambda;
            if (r == c) {
                rows.diagonal[nf + r] = sum;
            } else if (sum != 0.0) {
                // Both rows get the coefficient because the solver reads each row in full and
                // makes no use of symmetry.
                animalRow[r].emplace_back(c, sum);
                animalRow[c].emplace_back(r, sum);
            }
        }
        for (int i = 0; i < n; ++i)
            if (model.recorded[i]) rows.diagonal[nf + i] += 1.0;
    }

    auto append = [&](int column, double value) {
        if (value == 0.0) return;
        rows.column.push_back(column);
        rows.value.push_back(value);
    };
    for (int j = 0; j < nf; ++j) {
        rows.diagonal[j] = xx[j * nf + j];
        for (int k = 0; k < nf; ++k)
            if (k != j) append(k, xx[j * nf + k]);
        for (int i = 0; i < n; ++i)
            if (model.recorded[i]) append(nf + i, model.x(i, j));
        // Closes row j. The end of one row is the start of the next, so rows must be appended in
        // equation order.
        rows.start.push_back(static_cast<std::int32_t>(rows.column.size()));
    }
    for (int i = 0; i < n; ++i) {
        if (model.recorded[i])
            for (int j = 0; j < nf; ++j) append(j, model.x(i, j));
        // The fixed columns came first and the animals follow in ascending order, which is how the
        // dense solver walks the same row.
        std::sort(animalRow[i].begin(), animalRow[i].end());
        for (const auto& [c, v] : animalRow[i]) append(nf + c, v);
        rows.start.push_back(static_cast<std::int32_t>(rows.column.size()));
    }
    return rows;
}

namespace {

// One Gauss-Seidel sweep pattern for both storages: offDiagonal(r, s) is the row's sum of
// coefficient × current solution in ascending column order.
template <class RowSum>
MmeSolution gaussSeidel(int order, const std::vector<double>& diagonal, const std::vector<double>& rhs,
                        IterationLimits limits, RowSum offDiagonal)
{
    MmeSolution out;
    out.values.assign(order, 0.0);
    std::vector<double> inverse(order, 0.0);
    for (int r = 0; r < order; ++r) inverse[r] = diagonal[r] != 0.0 ? 1.0 / diagonal[r] : 0.0;
    bool converged = false;
    // Stops after the first full round in which no solution moved by more than the tolerance: for
    // 2x = 6, round 1 moves x from 0 to 3, round 2 leaves it there, and rounds ends at 2.
    while (out.rounds < limits.maxRounds && !converged) {
        ++out.rounds;
        converged = true;
        for (int r = 0; r < order; ++r) {
            if (diagonal[r] == 0.0) continue;
            const double old = out.values[r];
            // The row function starts from the right-hand side and takes the other products off
            // it, so acc is already the numerator; values updated earlier in this round are used
            // at once.
            const double acc = offDiagonal(r, rhs[r], out.values);
            out.values[r] = acc * inverse[r];
            if (std::fabs(out.values[r] - old) > limits.tolerance) converged = false;
        }
    }
    out.converged = converged;
    return out;
}

} // namespace

MmeSolution SolveMme(const std::vector<double>& dense, int order, const std::vector<double>& rhs, IterationLimits limits)
{
    std::vector<double> diagonal(order);
    for (int r = 0; r < order; ++r) diagonal[r] = dense[static_cast<std::size_t>(r) * order + r];
    return gaussSeidel(order, diagonal, rhs, limits, [&](int r, double acc, const std::vector<double>& s) {
        const double* row = dense.data() + static_cast<std::size_t>(r) * order;
        for (int c = 0; c < order; ++c)
            if (c != r) acc -= row[c] * s[c];
        return acc;
    });
}

MmeSolution SolveMme(const SparseRows& rows, const std::vector<double>& rhs, IterationLimits limits)
{
    return gaussSeidel(rows.order(), rows.diagonal, rhs, limits, [&](int r, double acc, const std::vector<double>& s) {
        for (std::int32_t k = rows.start[r]; k < rows.start[r + 1]; ++k) acc -= rows.value[k] * s[rows.column[k]];
        return acc;
    });
}

void reportNoConvergence(UiServices& ui)
{
    ui.beep();
}

namespace {

BlupStatus takeSolution(const BlupModel& model, const MmeSolution& s, UiServices& ui, BlupResult& result)
{
    // Solutions are copied before the status is decided, so a run stopped at the round limit still
    // returns its last values.
    result.solutions.assign(s.values.begin(), s.values.begin() + model.fixedColumns);
    if (model.fitAnimal) result.values.assign(s.values.begin() + model.fixedColumns, s.values.end());
    result.iterations = s.rounds;
    result.rank = s.rank;
    if (s.converged) return BlupStatus::Solved;
    reportNoConvergence(ui);
    return BlupStatus::NotConverged;
}

} // namespace

BlupStatus BlupInMemory(const BlupModel& model, BlupRoute route, UiServices& ui, BlupResult& result)
{
    const int order = model.equationCount();
    const std::vector<double> rhs = model.rightHandSides();
    // The sparse route goes ahead of the order limit because it never builds the order * order
    // matrix.
    if (route == BlupRoute::SparseIteration)
        return takeSolution(model, SolveMme(sparseEquations(model), rhs, {}), ui, result);

    if (order > kBlupMaxDenseOrder) return BlupStatus::TooLarge;
    std::vector<double> m = denseEquations(model);
    if (route == BlupRoute::DenseIteration) return takeSolution(model, SolveMme(m, order, rhs, {}), ui, result);

    MmeSolution s;
    // The inversion leaves rounds at 0 and converged at true, so takeSolution reports Solved
    // whatever the rank; the iterative routes in turn return rank 0.
    s.rank = InvertSymmetric(m, order, &ui, 1e-10);
    s.values.assign(order, 0.0);
    for (int r = 0; r < order; ++r) {
        const double* row = m.data() + static_cast<std::size_t>(r) * order;
        double sum = 0.0;
        // Dependent rows and columns came back as 0, so their solutions are 0 and their right-hand
        // sides reach no other equation.
        for (int c = 0; c < order; ++c) sum += row[c] * rhs[c];
        s.values[r] = sum;
    }
    return takeSolution(model, s, ui, result);
}

} // namespace tavir
