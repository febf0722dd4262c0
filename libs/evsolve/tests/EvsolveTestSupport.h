#pragma once
#include "EvsolveInput.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavir::evtest {

using Dense = std::vector<std::vector<double>>;

// Numerator relationship matrix by the tabular method (Emik and Terrill 1949).
Dense tabularRelationship(const std::vector<int>& sire, const std::vector<int>& dam);

// Gaussian elimination with partial pivoting; the independent route the tests compare with.
std::vector<double> denseSolve(Dense a, std::vector<double> b);
Dense denseInverse(const Dense& a);

// A small data set: random pedigree with inbreeding, year and sex effects, optional covariate,
// ntrt correlated traits with the given covariance matrices.
EvsolveInput generatedData(int nanim, int ntrt, const std::vector<double>& gcov, const std::vector<double>& rcov,
                           bool covariate, std::uint32_t seed);

// Animal solutions (nanim x ntrt, by animal) of the multi-trait mixed-model equations,
// R⁻¹ ⊗ WᵀW + G⁻¹ ⊗ A⁻¹, built and solved densely.
std::vector<double> directMultiTraitSolve(const EvsolveInput& in);

// The work file a program writer produces for the data (LF line ends unless crlf).
std::string workFileText(const EvsolveInput& in, bool crlf = false);

// Runs in a fresh temporary folder as the current folder and restores the old one afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return m_path; }
    void write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;

private:
    std::filesystem::path m_old, m_path;
};

}  // namespace tavir::evtest
