#pragma once
// Inbreeding coefficients of an ordered pedigree.

#include <optional>
#include <vector>

namespace tavir {

// The first animal (1..n) whose sire or dam is neither 0 (unknown) nor an animal numbered
// below it; nullopt when every known parent precedes its offspring. Animal k is at index
// k - 1 of both vectors, which must be of equal length.
std::optional<int> pedigreeProblem(const std::vector<int>& sires, const std::vector<int>& dams);

// F of every animal (index k - 1 for animal k). Empty when pedigreeProblem() finds a fault.
std::vector<double> CalcInbreeding(const std::vector<int>& sires, const std::vector<int>& dams);

} // namespace tavir
