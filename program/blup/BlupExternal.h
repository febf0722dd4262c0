#pragma once
// The external-solver route: the equations' data go to a program through "blup.tmp" and
// its solutions come back through "blup.out".

#include "MixedModel.h"

#include <optional>

namespace tavir {

// "blup.tmp": a line with the fixed columns, n, the animal flag, lambda and the missing
// code, then one line per animal: number, sire, dam, phenotype (the missing code when the
// animal has no record) and its design row. Numbers as the print statement writes them, the
// single-precision fields (phenotypes, design rows) to 7 digits, lambda and the code to 15.
bool writeBlupWorkFile(const QString& path, const BlupModel& model, double missingCode, QString* error = nullptr);
// The most fixed-effect columns "blup.tmp" may hold: no more than the dense routes' largest
// order (an engine request has far fewer: a mean, up to kBlupLevelLimit levels per factor and
// its covariates).
constexpr int kBlupWorkFileMaxColumns = kBlupMaxDenseOrder;
// Reads "blup.tmp" back (the external program's side); nullopt when it is damaged: counts the
// rest of the file cannot hold, more columns than the limit, an animal out of its place, a parent
// not numbered below its offspring, or a number that is not finite.
std::optional<BlupModel> readBlupWorkFile(const QString& path);
std::optional<BlupModel> parseBlupWorkFile(const QString& content);
// The solutions of "blup.out": the fixed effects, then with animal effects each animal's
// solution (its second value is skipped). nullopt while it holds too few numbers.
std::optional<std::vector<double>> readBlupSolutions(const QString& path, int fixedColumns, int animalEquations);

// Runs the external program on model in the current folder and waits for its solutions,
// yielding to ui; fills result.solutions and (animal effects) result.values. A failure is
// left to the caller to tell.
BlupStatus BlupExternal(const BlupModel& model, const BlupRequest& request, UiServices& ui, BlupResult& result);

} // namespace tavir
