#include "Inbreeding.h"

#include "PedigreeInbreeding.h"

namespace tavir {

std::optional<int> pedigreeProblem(const std::vector<int>& sires, const std::vector<int>& dams)
{
    if (sires.size() != dams.size()) return 1;
    for (std::size_t i = 0; i < sires.size(); ++i) {
        const int animal = static_cast<int>(i) + 1;
        if (sires[i] < 0 || sires[i] >= animal || dams[i] < 0 || dams[i] >= animal) return animal;
    }
    return std::nullopt;
}

// The routine the evsolve library uses too, so the program and the library agree to the last bit.
std::vector<double> CalcInbreeding(const std::vector<int>& sires, const std::vector<int>& dams)
{
    if (pedigreeProblem(sires, dams)) return {};
    return pedigreeInbreeding(sires, dams);
}

} // namespace tavir
