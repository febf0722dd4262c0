#pragma once
// Year-by-year simulation of one trait in an age-structured population: base cohorts,
// litters from listed sires and dams, culling by age and survival, an optional window of
// the newest animals, selection on a random, phenotypic, corrected-phenotype or BLUP
// criterion, and inbreeding through the evsolve library. The window drives it a year at a
// time; it never shows anything itself and returns what the user should be told.

#include "PopsimInput.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace tavir {

class Random;
class UiServices;

// The most animals on record (16-bit animal numbers in the results file).
constexpr int kPopsimMaxAnimals = 32767;

// Everything a run start reads: the boxes, the options and the core-data ages.
struct CoreData;

struct PopsimSettings {
    double MeanPop = 0, herit = 0, StdDev = 0, YSD = 0;
    float SexEff = 0;
    int Rseed = 0;
    int nSires = 0, nDams = 0;                  // sires; dams per sire
    float MaleFirstDrop = 0, FemaleFirstDrop = 0, MaleLastDrop = 0, FemaleLastDrop = 0;
    float MaleSurvival = 0, FemaleSurvival = 0; // yearly, 0..1
    std::array<double, 5> LitterSize{};
    std::array<float, 5> LitterProbMaiden{}, LitterProbAdult{};
    int YearGo = 0, NumYears = 0;
    // Options; the window may change these between years.
    int CriterionCode = 2, MatingCode = 1, ReplacementPolicy = 1;
    int BlupRoute = 0, InbreedingOption = 0;
    int PedigreeWindow = 0;
    double PedigreeWindowSize = 0;
    int RecordSire = 1, RecordDam = 1;
    std::array<double, 3> FixedUsed{};

    // Settings and options from the input file (the rest stays as it is).
    void takeInput(const PopsimInput& in);
    // The ages and survival rates, which the core data and the run share.
    void takeAges(const CoreData& d);
    void giveAges(CoreData& d) const;
};

struct PopsimAnimal {
    int BirthYear = 0;
    int AnimalSex = 0;          // 1 male, 0 female
    int AnimalStatus = 0;       // 1 alive candidate, 2 culled or not selected, 0 dead
    int AnimalSire = 0, AnimalDam = 0;
    double TrueBV = 0;
    float Phenotype = 0;
    double CorrPhenotype = 0, EBV = 0, SelCriterion = 0;
    float Inbreeding = 0;
    bool operator==(const PopsimAnimal&) const = default;
};

struct PopsimYear {
    double YearMeanMale = 0, YearMeanFemale = 0;
    int YearFirstAnimal = 0, YearLastAnimal = 0;   // an empty year has last = first - 1
    int BaseMaleCount = 0, BaseFemaleCount = 0;
    bool operator==(const PopsimYear&) const = default;
};

// Why a run start was refused: a message key and the caption key for Run, or (for the
// checks this program adds) a plain text.
struct PopsimRefusal {
    const char* messageKey = nullptr;
    const char* captionKey = nullptr;
    QString text;
};

// What one simulated year reports.
struct PopsimYearReport {
    bool simulated = false;     // false: the run was already complete or is halted
    bool failed = false;        // the run must stop (library failure, no candidates, too many animals)
    bool beep = false;
    QStringList messages;       // to be shown in order
};

class PopsimCore {
public:
    PopsimCore(Random& random, UiServices& engineUi);

    // The refusals of a run start, in their order; nullopt when the run can start.
    static std::optional<PopsimRefusal> checkSettings(const PopsimSettings& s);
    // Seeds the generator, checks, and builds the base population. On a refusal nothing
    // of an earlier run changes. The criterion of the base comes from computeBaseCriterion.
    std::optional<PopsimRefusal> startRun(const PopsimSettings& s);
    // The criterion of the base animals (BLUP criteria evaluate the base).
    PopsimYearReport computeBaseCriterion();
    // One year: breed, inbreeding when due, pedigree window, cull, select, shuffle.
    PopsimYearReport simulateYear();

    bool hasRun() const { return m_hasRun; }
    bool runComplete() const { return m_hasRun && CurrentYear >= s.YearGo + s.NumYears; }
    bool halted() const { return m_halted; }

    // Replaces the whole state with one read from a results file (already validated).
    void adoptResults(const PopsimSettings& settings, int firstYear, int firstAliveYear, int currentYear,
                      std::vector<PopsimAnimal> animals, std::vector<PopsimYear> years);

    int AnimalCount() const { return static_cast<int>(animals.size()) - 1; }
    PopsimYear& year(int y) { return years.at(static_cast<size_t>(y - FirstYear)); }
    const PopsimYear& year(int y) const { return years.at(static_cast<size_t>(y - FirstYear)); }
    bool hasYear(int y) const { return y >= FirstYear && y - FirstYear < static_cast<int>(years.size()); }
    int LastYear() const { return FirstYear + static_cast<int>(years.size()) - 1; }

    // Level texts of the two fixed effects: " 1995", " 1".
    static QString levelText(int value);

    // The run's state; the window reads it for drawing and the results file.
    PopsimSettings s;
    double GenSD = 0, ResSD = 0, MaxAnimals = 0;
    int FirstYear = 0, CurrentYear = 0, FirstAliveYear = 0, FirstAliveAnimal = 1;
    int OldestMaleYear = 0, OldestFemaleYear = 0, DamCount = 0;
    std::vector<PopsimAnimal> animals{1};   // element 0 is not an animal
    std::vector<PopsimYear> years;          // FirstYear .. YearGo + NumYears
    std::vector<int> SireList{0}, DamList{0};   // 1-based
    QString libraryFolder;                   // where the evsolve library lies; empty: beside the program

private:
    void breedOffspring(PopsimYearReport& report);
    bool inbreedingStep(PopsimYearReport& report);
    void shiftPedigreeWindow();
    void cullAnimals();
    void selectParents(PopsimYearReport& report);
    void computeCriterion(PopsimYearReport& report);
    bool blupEngine(bool fitAnimal, PopsimYearReport& report);
    bool evsolveBlup(PopsimYearReport& report);
    void shuffleDams();
    void buildCohort(int y, int& sireCount, int& damCount);
    int yearLast(int y) const;   // last animal born in year y, clamped to the record

    Random& m_random;
    UiServices& m_engineUi;
    bool m_hasRun = false;
    bool m_halted = false;
};

// The evsolve work files, written and read by the core; exposed for tests.
namespace evsolvefiles {
QStringList pedigreeLines(const std::vector<PopsimAnimal>& animals);
QStringList blupLines(const PopsimCore& core, const QString& yearName, const QString& sexName);
// Reads "evsolve.out": per animal its number, then `values` numbers; nullopt with why on failure.
std::optional<std::vector<std::vector<double>>> readResult(const QString& path, int animals, int values, QString& why);
}

} // namespace tavir
