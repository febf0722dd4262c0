#pragma once
// The external-solver route: the equations' data go to a program through "blup.tmp" and
// its solutions come back through "blup.out".

#include "MixedModel.h"

#include <optional>

namespace tavir {

// "blup.tmp": a line with the fixed columns, n, the animal flag, lambda and the missing
// code, then one line per animal: number, sire, dam, phenotype (the missing code when the
// animal has no record) and its design row. Numbers as the print statement writes them.
bool writeBlupWorkFile(const QString& path, const BlupModel& model, double missingCode, QString* error = nullptr);
// Reads "blup.tmp" back (the external program's side); nullopt when it is damaged.
std::optional<BlupModel> readBlupWorkFile(const QString& path);
// The solutions of "blup.out": the fixed effects, then with animal effects each animal's
// solution (its second value is skipped). nullopt while it holds too few numbers.
std::optional<std::vector<double>> readBlupSolutions(const QString& path, int fixedColumns, int animalEquations);

// Runs the external program on model in the current folder and waits for its solutions,
// yielding to ui; fills result.solutions and (animal effects) result.values.
BlupStatus BlupExternal(const BlupModel& model, const BlupRequest& request, UiServices& ui, BlupResult& result);

} // namespace tavir
