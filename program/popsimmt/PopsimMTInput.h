#pragma once
// The input file "PopsimMT.inp": two free lines, the tag "DLL001" on line 3, then 36 items
// read free-format (no BLUP route: item 4 is the inbreeding option).

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tavir {

struct PopsimMTInput {
    int PedigreeWindow = 0;
    double PedigreeWindowSize = 0;
    int Rseed = 0;
    int InbreedingOption = 0;          // 0 never, 1 last year, 2 every year
    int RecordSire = 1, RecordDam = 1;
    std::array<double, 3> FixedUsed{}; // read, not used by this window
    std::array<double, 4> YSD{}, SexEff{};
    int CriterionCode = 2;             // 1 random, 2 phenotype index, 4 multi-trait BLUP index
    int MatingCode = 1;
    int ReplacementPolicy = 1;
    int YearGo = 0, NumYears = 0;
    std::array<double, 5> LitterSize{}, LitterProbMaiden{}, LitterProbAdult{};
};

struct PopsimMTInputError {
    enum class Kind { None, Unreadable, WrongTag, BadItem } kind = Kind::None;
    int line = 0;
    QString detail;
};

// Parses an input file; nullopt with err set when it cannot be used. A criterion code the
// window does not have (3, the corrected phenotype, among them) is refused: said in notes,
// and code 1 used.
std::optional<PopsimMTInput> parsePopsimMTInput(const QString& content, PopsimMTInputError& err, QStringList* notes = nullptr);
std::optional<PopsimMTInput> readPopsimMTInput(const QString& path, PopsimMTInputError& err, QStringList* notes = nullptr);

} // namespace tavir
