#pragma once
// The results file of a run: the trait's parameters and the items every population
// simulation writes (PopulationResults), the yearly means, and per animal its traits and
// inbreeding. Written atomically; read into a fresh record that
// is checked before anything takes it over.

#include "PopsimCore.h"
#include "PopulationResults.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tavir {

using PopsimResults = PopulationResults<PopsimSettings, PopsimAnimal, PopsimYear>;

QStringList popsimResultsLines(const PopsimCore& core);
std::optional<PopsimResults> parsePopsimResults(const QString& content, PopulationResultsError& err);

} // namespace tavir
