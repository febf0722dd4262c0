#pragma once
// The results file of a PopQTL run: the shared four-trait layout with three QTL lines (frequency,
// weight and the known-genotypes flag; effects of one copy; effects of two copies) in
// 14-column print zones after the years line, and each animal's genotype at the end of its
// first line. Written atomically; read into a fresh record that is checked whole before the
// window or the core data take anything from it.

#include "FourTraitResults.h"
#include "PopQTLCore.h"

#include <optional>

namespace tavir {

using PopQTLResults = MultiTraitResults<PopQTLSettings, PopQTLAnimal, PopQTLYear>;

// Items joined in print zones of 14 columns: each item but the last is padded with blanks
// to the start of the next zone.
QString zoneLine(const QStringList& items);

QStringList popQTLResultsLines(const PopQTLCore& core);
std::optional<PopQTLResults> parsePopQTLResults(const QString& content, PopulationResultsError& err);

} // namespace tavir
