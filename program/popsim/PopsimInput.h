#pragma once
// The window's input file "popsim.inp": two free lines, the tag "DLL001" on line 3, then
// 31 items read free-format.

#include "PopulationInput.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tavir {

struct PopsimInput {
    int PedigreeWindow = 0;            // 1: keep only the newest PedigreeWindowSize animals
    double PedigreeWindowSize = 0;
    int Rseed = 0;                     // 0: seed from the clock
    int BlupRoute = 0;                 // 0 in-program engine, 1 evsolve library
    int InbreedingOption = 0;          // 0 never, 1 last year, 2 every year
    int RecordSire = 1;
    int RecordDam = 1;
    std::array<double, 3> FixedUsed{}; // 1 year of birth, 2 sex; element 0 unused
    double YSD = 0;
    float SexEff = 0;
    int CriterionCode = 2;             // 1 random, 2 phenotype, 3 corrected phenotype, 4 BLUP
    int MatingCode = 1;                // 1 random, 2 assortative
    int ReplacementPolicy = 1;         // 1 progeny selection, 2 parent selection
    int YearGo = 0;
    int NumYears = 0;
    std::array<double, 5> LitterSize{};
    std::array<float, 5> LitterProbMaiden{};
    std::array<float, 5> LitterProbAdult{};
};

using PopsimInputError = PopulationInputError;

// Parses the text of an input file; nullopt with err set when it cannot be used. Values
// refused and replaced (a BLUP route other than 0 or 1) are told in notes.
std::optional<PopsimInput> parsePopsimInput(const QString& content, PopsimInputError& err, QStringList* notes = nullptr);
std::optional<PopsimInput> readPopsimInput(const QString& path, PopsimInputError& err, QStringList* notes = nullptr);

} // namespace tavir
