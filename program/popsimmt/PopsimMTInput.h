#pragma once
// The input file "PopsimMT.inp": two free lines, the tag "DLL001" on line 3, then 36 items
// read free-format (no BLUP route: item 4 is the inbreeding option).

#include "FourTraitCore.h"
#include "PopulationInput.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tavir {

using PopsimMTInput = FourTraitInput;
using PopsimMTInputError = PopulationInputError;

// Parses an input file; nullopt with err set when it cannot be used. A criterion code the
// window does not have (3, the corrected phenotype, among them) is refused: said in notes,
// and code 1 used.
std::optional<PopsimMTInput> parsePopsimMTInput(const QString& content, PopsimMTInputError& err, QStringList* notes = nullptr);
std::optional<PopsimMTInput> readPopsimMTInput(const QString& path, PopsimMTInputError& err, QStringList* notes = nullptr);

} // namespace tavir
