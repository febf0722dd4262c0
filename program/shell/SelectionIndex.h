#pragma once
// Selection-index weights b = P⁻¹ G a for the chosen traits, and the index statistics.

#include "CoreData.h"

#include <array>

namespace tavir {

struct IndexWeightsResult {
    // NegativeHeritability: the genetic covariances need √h² of all four traits.
    enum class Status { Ok, NoTraitChosen, Singular, NegativeHeritability } status = Status::Ok;
    ByTrait<double> weights{};       // by trait; 0 for traits not chosen
    double indexSD = 0;              // √(b'Pb); 0 when the index has no variance
    ByTrait<double> response{};      // response of each trait per unit of selection intensity
};

// chosen[t] ticks trait t (element 0 unused). Nothing in data is changed.
IndexWeightsResult ComputeIndexWeights(const CoreData& data, const std::array<bool, 5>& chosen);

} // namespace tavir
