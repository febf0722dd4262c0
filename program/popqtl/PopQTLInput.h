#pragma once
// The input file "PopQTL.inp": two free lines, the tag "DLLQ01" on line 3, then 46 items
// read free-format: the PopsimMT items with the QTL's frequency, effects (in phenotypic
// standard deviations) and weight after the inbreeding option.

#include "FourTraitCore.h"
#include "PopulationInput.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tavir {

struct CoreData;

using QtlEffects = std::array<float, 4>;   // per trait 1..4 (index t - 1)
using PopQTLInputError = PopulationInputError;

struct PopQTLInput : FourTraitInput {
    float QtlFreq = 0;                // frequency of the QTL allele, 0..1
    QtlEffects QtlEffect1{}, QtlEffect2{};   // one and two copies; in the file in phenotypic SDs
    float QtlWeight = 0;              // weight of the genotype value in the known-QTL criterion

    // The effects in trait units: multiplied by the core data's phenotypic SDs (once, at load).
    void scaleEffects(const CoreData& d);
};

// Parses an input file; nullopt with err set when it cannot be used. A criterion code the
// window does not have (3 among them) is said in notes, and code 1 used.
std::optional<PopQTLInput> parsePopQTLInput(const QString& content, PopQTLInputError& err, QStringList* notes = nullptr);
std::optional<PopQTLInput> readPopQTLInput(const QString& path, PopQTLInputError& err, QStringList* notes = nullptr);

} // namespace tavir
