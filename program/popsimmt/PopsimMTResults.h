#pragma once
// The results file of a four-trait run: the trait parameters of the core data (first
// breed), the run's settings, the yearly means per trait, the animal ranges, and per animal
// one line with its pedigree, status, inbreeding and criterion and one line per trait.
// Written atomically; read into a fresh record that is checked whole before the window or
// the core data take anything from it.

#include "FourTraitResults.h"
#include "PopsimMTCore.h"

#include <optional>

namespace tavir {

using PopsimMTResults = MultiTraitResults<PopsimMTSettings, PopsimMTAnimal, PopsimMTYear>;

QStringList popsimMTResultsLines(const PopsimMTCore& core);
std::optional<PopsimMTResults> parsePopsimMTResults(const QString& content, PopulationResultsError& err);

} // namespace tavir
