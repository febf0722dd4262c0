#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavir {

// The contents of one work file "evsolve.tmp", checked: parents are 0 or numbered below their
// offspring, levels lie within their effects, every number is finite.
struct EvsolveInput {
    struct FixedEffect { std::string name; int nlevel = 1; };
    struct Covariate { std::string name; int ncovterm = 0; };

    int fileMode = 1;            // 2 inbreeding only; anything else the full model
    int nanim = 0;
    int ntrt = 0;                // mode 1 only, 1 .. 4
    std::vector<FixedEffect> fixed;
    std::vector<Covariate> covariates;
    std::vector<double> gcov, rcov;  // ntrt x ntrt, by rows
    std::vector<int> sire, dam;      // per animal; 0 unknown, else 1 .. own number - 1
    std::vector<int> fixlev;         // nanim x nfix, by animal; clamped to 1 .. NLEVEL
    std::vector<double> covval;      // nanim x ncov, by animal
    std::vector<double> yobs;        // nanim x ntrt, by animal

    bool inbreedingOnly() const { return fileMode == 2; }
    int nfix() const { return static_cast<int>(fixed.size()); }
    int ncov() const { return static_cast<int>(covariates.size()); }
};

// Why a work file was refused: the line where reading stopped and what was wrong there.
struct EvsolveReadError {
    int line = 0;
    std::string problem;
};

// Reads a whole work file (CR LF or LF line ends). Returns nullopt and fills err on any fault.
std::optional<EvsolveInput> readEvsolveInput(std::string_view text, EvsolveReadError& err);

}  // namespace tavir
