#pragma once
// Layout of the evsolve library's two work files, for the library and for the program
// that writes "evsolve.tmp" and reads "evsolve.out". Plain C++, no Qt.
//
// "evsolve.tmp" (free format: values separated by blanks, commas or line ends; each record
// starts on a new line and may continue on the next lines; the rest of its last line is skipped;
// a text may stand between apostrophes):
//   mode 2: FILEMODE (2) / NANIM / NANIM records "SIRE DAM"
//   mode 1: FILEMODE (any value but 2) / NANIM NTRT NFIX NCOV /
//           NFIX records "'name' NLEVEL" / NCOV records "'name' NCOVTERM" /
//           NTRT rows of GCOV / NTRT rows of RCOV /
//           NANIM records "SIRE DAM FIXLEV(1..NFIX) COVVAL(1..NCOV) YOBS(1..NTRT)"
//   Parents are 0 (unknown) or numbered below the animal; a FIXLEV of 1 or less is level 1.
//
// "evsolve.out" (lines end with CR LF): the status line, then on success one line per animal:
//   mode 2: animal in 6 columns, F in 8 columns with 5 decimals
//   mode 1: animal in 6 columns, NTRT solutions in 15 columns each and F in 13 columns,
//           all with 6 decimals
// Readers take the numbers free-format; every number is preceded by at least one blank.
// After a failure the file holds the status line " Error" alone.

namespace tavir {

struct EvsolveWorkFiles {
    static constexpr const char* WorkFile = "evsolve.tmp";
    static constexpr const char* ResultFile = "evsolve.out";

    static constexpr int ModeInbreeding = 2;
    static constexpr int ModeBlup = 1;          // any value but 2 selects it

    // Limits: a work file beyond them is refused before anything is sized by it. On an 8-core
    // machine the largest accepted inbreeding run (999 999 animals) takes up to about 10 s and
    // 100 MB; the largest accepted BLUP run (300 000 equations, 4 traits) about 6 s and 200 MB,
    // each trait's equations solved on a thread of their own.
    static constexpr int MaxTraits = 4;
    static constexpr int MaxAnimals = 999999;   // six digits on a result line
    static constexpr int MaxFixedEffects = 20;
    static constexpr int MaxCovariates = 20;
    static constexpr int MaxCovariateTerms = 100;
    static constexpr long long MaxEquations = 300000;  // mode 1: mean, levels up to the highest in use, terms, animals
    static constexpr long long MaxWorkFileBytes = 1LL << 30;  // a larger "evsolve.tmp" is not read
    static constexpr double MaxSolution = 999999.0;  // a larger animal solution fails the run

    // First line of "evsolve.out". A reader compares the first five characters after
    // leading blanks with StatusWord.
    static constexpr const char* StatusWord = "Error";
    static constexpr const char* StatusError = " Error";
    static constexpr const char* StatusDoneInbreeding = " No Error";
    static constexpr const char* StatusDoneBlup = "No Error";

    static constexpr int AnimalWidth = 6;
    static constexpr int InbreedingWidth = 8;          // mode 2
    static constexpr int InbreedingDecimals = 5;       // mode 2
    static constexpr int SolutionWidth = 15;           // mode 1
    static constexpr int SolutionInbreedingWidth = 13; // mode 1
    static constexpr int SolutionDecimals = 6;         // mode 1, solutions and F
};

}  // namespace tavir
