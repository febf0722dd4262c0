#pragma once
// The machinery every population simulation shares, whatever its traits: the age structure
// and cohorts of the base, litters from listed sires and dams, culling by age and
// survival, the window of the newest animals, the ranking of candidates into the sire and
// dam lists, and the random order of the dams. A simulation derives from the engine with
// its own animal and year records (which extend PopulationAnimal and PopulationYear) and
// adds what its traits need: breeding values, phenotypes, criteria and their files.

#include "Random.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace tavir {

// A box's value for a single-precision field: beyond its range it becomes infinite (which the
// run-start checks refuse) instead of an undefined conversion.
inline float singleOrInfinite(double v)
{
    if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

struct CoreData;

// Settings that the population simulations share: the age structure, the matings, the
// litters, the run span and the options. Whole numbers are 16-bit in the files.
struct PopulationSettings {
    int Rseed = 0;                              // 0: seed from the clock
    int nSires = 0, nDams = 0;                  // sires; dams per sire
    float MaleFirstDrop = 0, FemaleFirstDrop = 0, MaleLastDrop = 0, FemaleLastDrop = 0;   // ages, years
    float MaleSurvival = 0, FemaleSurvival = 0; // yearly, 0..1
    std::array<double, 5> LitterSize{};         // young per litter of each class
    int YearGo = 0, NumYears = 0;
    // Options; the window may change these between years.
    int CriterionCode = 2, MatingCode = 1, ReplacementPolicy = 1;
    int InbreedingOption = 0;                   // 0 never, 1 last year, 2 every year
    int PedigreeWindow = 0;                     // 1: keep only the newest PedigreeWindowSize animals
    double PedigreeWindowSize = 0;
    int RecordSire = 1, RecordDam = 1;
    std::array<double, 3> FixedUsed{};          // 1 year of birth, 2 sex; element 0 unused

    // The ages and survival rates, which the core data and the run share.
    void takeAges(const CoreData& d);
    void giveAges(CoreData& d) const;
    int lastYear() const { return YearGo + NumYears; }
    // The options a results file does not hold stay as kept has them.
    void keepRunOptions(const PopulationSettings& kept);
    // Why the herd and its years cannot start a run (no sire or dam, a litter size beyond
    // 0..1000, no year, breeding ages past 100); nothing when they can.
    std::optional<QString> herdProblem() const;

    // The input file's fields every simulation's settings take, whatever their types (the
    // rest stays as it is).
    template <class Settings, class Input>
    static void takeCommonInput(Settings& s, const Input& in)
    {
        s.PedigreeWindow = in.PedigreeWindow;
        s.PedigreeWindowSize = in.PedigreeWindowSize;
        s.Rseed = in.Rseed;
        s.InbreedingOption = in.InbreedingOption;
        s.RecordSire = in.RecordSire;
        s.RecordDam = in.RecordDam;
        s.FixedUsed = in.FixedUsed;
        s.YSD = in.YSD;
        s.SexEff = in.SexEff;
        s.CriterionCode = in.CriterionCode;
        s.MatingCode = in.MatingCode;
        s.ReplacementPolicy = in.ReplacementPolicy;
        s.YearGo = in.YearGo;
        s.NumYears = in.NumYears;
        s.LitterSize = in.LitterSize;
        s.LitterProbMaiden = in.LitterProbMaiden;
        s.LitterProbAdult = in.LitterProbAdult;
    }
};

// Young of one adult litter: each litter size weighted by its adult probability.
template <class P>
double expectedLitter(const PopulationSettings& s, const std::array<P, 5>& adultProbs)
{
    double e = 0;
    for (size_t k = 0; k < 5; ++k) e += s.LitterSize[k] * adultProbs[k];
    return e;
}
// Young of a litter: its mean and variance over the litter classes.
struct LitterMoments {
    double mean = 0, variance = 0;
};
// The moments of one set of class probabilities; a fractional litter size gives its whole young.
template <class P>
LitterMoments litterMoments(const PopulationSettings& s, const std::array<P, 5>& probs)
{
    double m = 0, m2 = 0;
    for (size_t k = 0; k < 5; ++k) {
        const double young = std::floor(s.LitterSize[k]);
        m += young * probs[k];
        m2 += young * young * probs[k];
    }
    return {m, std::max(0.0, m2 - m * m)};
}
// The larger mean and the larger variance of the maiden and the adult litters.
template <class P>
LitterMoments largerLitter(const PopulationSettings& s, const std::array<P, 5>& maiden, const std::array<P, 5>& adult)
{
    const LitterMoments a = litterMoments(s, maiden), b = litterMoments(s, adult);
    return {std::max(a.mean, b.mean), std::max(a.variance, b.variance)};
}
// Base animals of one sex aged `age` years: the breeding ages firstAge..lastAge share the
// parents (the youngest of them one more each while some are left over), each younger age
// holds `young`, older ages none.
inline int baseCohortCount(int parents, int firstAge, int lastAge, int young, int age)
{
    if (age >= firstAge && age <= lastAge) {
        const int n = lastAge - firstAge + 1;
        return parents / n + (age < firstAge + parents % n ? 1 : 0);
    }
    return age >= 1 && age < firstAge ? young : 0;
}
// Young of one sex in each age class below the first drop: half a year's crop, rounded.
double youngPerClass(const PopulationSettings& s, double expectedLitter);
// Records a run may need (expectedLitter young per litter), for planning the base and the
// capacity check: at least 130, at most what a pedigree window keeps.
double maxAnimalsFor(const PopulationSettings& s, double expectedLitter);
// Animals of the base population: the sires, the dams and the young below breeding age.
double baseAnimalsFor(const PopulationSettings& s, double expectedLitter);

struct PopulationAnimal {
    int BirthYear = 0;
    int AnimalSex = 0;          // 1 male, 0 female
    int AnimalStatus = 0;       // 1 alive candidate, 2 culled or not selected, 0 dead
    int AnimalSire = 0, AnimalDam = 0;
    float Inbreeding = 0;
    double SelCriterion = 0;
    bool operator==(const PopulationAnimal&) const = default;
};

struct PopulationYear {
    // A simulated year without young has last = first - 1; a base year without animals 0 0.
    int YearFirstAnimal = 0, YearLastAnimal = 0;
    int BaseMaleCount = 0, BaseFemaleCount = 0;
    bool operator==(const PopulationYear&) const = default;
};

// The litter class of a uniform draw u: the smallest q in 0..3 with u below the cumulative
// probability of classes 0..q (summed in the type of the probabilities), else 4.
template <class P>
int litterClass(P u, const std::array<P, 5>& p)
{
    P cum = 0;
    for (int q = 0; q < 4; ++q) {
        cum += p[static_cast<size_t>(q)];
        if (u < cum) return q;
    }
    return 4;
}

// Why a run start was refused: a message key and the caption key for Run, or (for the
// checks the program adds) a plain text and no keys. A refusal with a title is a warning.
struct PopulationRefusal {
    QString messageKey, captionKey;
    QString text;
    QString title;
};

// What one simulated year (or a run start's criterion) reports to the window.
struct YearReport {
    bool simulated = false;     // false: the run was already complete or is halted
    bool failed = false;        // the run must stop (a library result not taken, no candidates, too many animals)
    QStringList messages;       // to be shown in order
    QList<bool> beeps;          // each message's beep, sounded right before it
    QStringList titles;         // a run start's warnings: each message's title

    void tell(const QString& text, bool beep = false, const QString& title = {})
    {
        messages << text;
        beeps << beep;
        titles << title;
    }
    bool beepsBefore(qsizetype message) const { return beeps.value(message); }
};

// What a selection found; the simulation turns it into its own messages.
struct SelectionCount {
    int sireCandidates = 0, damCandidates = 0;   // 0: none of that sex could be chosen
    int males = 0, females = 0;                  // animals of breeding age left alive
    bool shortfall = false;                      // males != nSires or females != DamCount
};

template <class Animal, class Year>
class PopulationEngine {
public:
    int AnimalCount() const { return static_cast<int>(animals.size()) - 1; }
    Year& year(int y) { return years.at(static_cast<size_t>(y - FirstYear)); }
    const Year& year(int y) const { return years.at(static_cast<size_t>(y - FirstYear)); }
    bool hasYear(int y) const { return y >= FirstYear && y - FirstYear < static_cast<int>(years.size()); }
    int LastYear() const { return FirstYear + static_cast<int>(years.size()) - 1; }
    // Last animal born in or before year y, clamped to the record. A base year without
    // animals holds 0 0, so the last animal comes from the years before it.
    int yearLast(int y) const
    {
        if (y < FirstYear) return 0;
        if (!hasYear(y)) return AnimalCount();
        int last = 0;
        for (int k = y; k >= FirstYear; --k) last = std::max(last, year(k).YearLastAnimal);
        return std::clamp(last, 0, AnimalCount());
    }

    // The run's state; windows read it for drawing and the results file.
    int FirstYear = 0, CurrentYear = 0, FirstAliveYear = 0, FirstAliveAnimal = 1;
    int OldestMaleYear = 0, OldestFemaleYear = 0, DamCount = 0;
    double MaxAnimals = 0;
    std::vector<Animal> animals{1};   // element 0 is not an animal
    std::vector<Year> years;          // FirstYear .. YearGo + NumYears
    std::vector<int> SireList{0}, DamList{0};   // 1-based

    // Sets up the years and the base cohorts' sizes: the breeding ages share the parents,
    // each younger age holds `young` animals of each sex.
    void planBase(const PopulationSettings& s, double young, double maxAnimals)
    {
        FirstAliveAnimal = 1;
        FirstYear = s.YearGo - whole(std::max(s.MaleLastDrop, s.FemaleLastDrop));
        FirstAliveYear = FirstYear;
        DamCount = s.nSires * s.nDams;
        MaxAnimals = maxAnimals;
        animals.assign(1, Animal{});
        animals.reserve(static_cast<size_t>(whole(MaxAnimals)) + 1);
        years.assign(static_cast<size_t>(s.lastYear() - FirstYear + 1), Year{});
        SireList.assign(static_cast<size_t>(s.nSires) + 1, 0);
        DamList.assign(static_cast<size_t>(DamCount) + 1, 0);
        auto counts = [&](int parents, float firstF, float lastF, bool male) {
            const int first = whole(firstF), last = whole(lastF);
            for (int a = 1; a <= last; ++a)
                (male ? year(s.YearGo - a).BaseMaleCount : year(s.YearGo - a).BaseFemaleCount) =
                    baseCohortCount(parents, first, last, static_cast<int>(young), a);
        };
        counts(s.nSires, s.MaleFirstDrop, s.MaleLastDrop, true);
        counts(DamCount, s.FemaleFirstDrop, s.FemaleLastDrop, false);
        OldestMaleYear = OldestFemaleYear = 0;
        for (int y = s.YearGo - 1; y >= FirstYear; --y) {
            if (year(y).BaseMaleCount > 0) OldestMaleYear = y;
            if (year(y).BaseFemaleCount > 0) OldestFemaleYear = y;
        }
    }

    // One base cohort: make(sex) appends one animal of that sex; parents of breeding age are
    // listed as they come. A year without base animals keeps the range 0 0.
    template <class Make>
    void buildBaseCohort(const PopulationSettings& s, int y, int& sireCount, int& damCount, Make make)
    {
        Year& yr = year(y);
        if (yr.BaseMaleCount + yr.BaseFemaleCount == 0) return;
        yr.YearFirstAnimal = AnimalCount() + 1;
        for (int k = 0; k < yr.BaseMaleCount; ++k) {
            make(1);
            if (y <= s.YearGo - whole(s.MaleFirstDrop)) SireList.at(static_cast<size_t>(++sireCount)) = AnimalCount();
        }
        for (int k = 0; k < yr.BaseFemaleCount; ++k) {
            make(0);
            if (y <= s.YearGo - whole(s.FemaleFirstDrop)) DamList.at(static_cast<size_t>(++damCount)) = AnimalCount();
        }
        year(y).YearLastAnimal = AnimalCount();
    }

    // The litters of year CurrentYear in mating order: one draw per dam for her litter class
    // (maiden probabilities at her first breeding age), then young(sire, dam) once per young.
    template <class P, class Young>
    void breedLitters(const PopulationSettings& s, const std::array<P, 5>& maiden, const std::array<P, 5>& adult,
                      Random& random, Young young)
    {
        const int c = CurrentYear;
        const int firstAge = whole(s.FemaleFirstDrop);
        int k = 0;
        for (int i = 1; i <= s.nSires; ++i) {
            const int sire = SireList.at(static_cast<size_t>(i));
            for (int j = 1; j <= s.nDams; ++j) {
                const int dam = DamList.at(static_cast<size_t>(++k));
                const P u = static_cast<P>(random.uniform());
                const auto& p = (c - animals.at(static_cast<size_t>(dam)).BirthYear == firstAge) ? maiden : adult;
                const double litter = s.LitterSize[static_cast<size_t>(litterClass(u, p))];
                for (int n = 1; n <= litter; ++n) young(sire, dam);
            }
        }
    }

    // Animals in a run are numbered in birth order; drops the oldest so that `keep` remain,
    // renumbering parents (a parent dropped becomes 0) and cohort ranges.
    void shiftPedigreeWindow(double keepSize)
    {
        const int e = AnimalCount() - whole(keepSize);
        if (e < 1) return;
        animals.erase(animals.begin() + 1, animals.begin() + 1 + e);
        for (size_t i = 1; i < animals.size(); ++i) {
            Animal& a = animals[i];
            a.AnimalSire = a.AnimalSire - e < 1 ? 0 : a.AnimalSire - e;
            a.AnimalDam = a.AnimalDam - e < 1 ? 0 : a.AnimalDam - e;
        }
        for (int y = FirstYear; y <= CurrentYear; ++y) {
            year(y).YearFirstAnimal = lowered(year(y).YearFirstAnimal, e);
            year(y).YearLastAnimal = lowered(year(y).YearLastAnimal, e);
        }
        FirstAliveAnimal = std::max(1, FirstAliveAnimal - e);
    }

    // Culls the cohorts at their last breeding age, then lets each older animal survive by
    // its sex's rate (one draw per animal, cohort by cohort).
    void cullAnimals(const PopulationSettings& s, Random& random)
    {
        const int c = CurrentYear;
        auto cullCohort = [&](int y, int sex) {
            if (!hasYear(y)) return;
            for (int i = std::max(1, year(y).YearFirstAnimal); i <= std::min(year(y).YearLastAnimal, AnimalCount()); ++i)
                if (animals[static_cast<size_t>(i)].AnimalSex == sex) animals[static_cast<size_t>(i)].AnimalStatus = 2;
        };
        cullCohort(c - whole(s.MaleLastDrop), 1);
        cullCohort(c - whole(s.FemaleLastDrop), 0);
        for (int y = FirstAliveYear; y <= c - 1; ++y) {
            if (!hasYear(y)) continue;
            for (int i = std::max(1, year(y).YearFirstAnimal); i <= std::min(year(y).YearLastAnimal, AnimalCount()); ++i) {
                Animal& a = animals[static_cast<size_t>(i)];
                const float u = static_cast<float>(random.uniform());
                if (u > (a.AnimalSex == 0 ? s.FemaleSurvival : s.MaleSurvival)) a.AnimalStatus = 0;
            }
        }
        for (int i = std::max(1, FirstAliveAnimal); i <= AnimalCount(); ++i) {
            if (animals[static_cast<size_t>(i)].AnimalStatus == 1) {
                FirstAliveAnimal = i;
                FirstAliveYear = animals[static_cast<size_t>(i)].BirthYear;
                break;
            }
        }
    }

    // Fills the sire and dam lists from the living candidates of breeding age, best first,
    // and marks the others of breeding age culled. Under progeny selection (policy 1) the
    // animals that were already of breeding age this year come first, the latest-born first;
    // the others follow by criterion, the later-born first among equals. Places beyond the
    // candidates repeat the highest-numbered candidate.
    SelectionCount selectParents(const PopulationSettings& s)
    {
        const int c = CurrentYear;
        const int from = std::max(1, FirstAliveAnimal);
        struct Cand { bool kept; double crit; int number; };
        std::vector<Cand> cands;
        std::vector<char> chosen;
        auto choose = [&](int sex, float firstDrop, std::vector<int>& list, int places) -> int {
            const int keptBound = s.ReplacementPolicy == 1 ? yearLast(c - whole(firstDrop)) : 0;
            const int bound = yearLast(c - whole(firstDrop) + 1);
            cands.clear();
            for (int i = from; i <= bound; ++i) {
                const Animal& a = animals[static_cast<size_t>(i)];
                if (a.AnimalSex == sex && a.AnimalStatus == 1) cands.push_back({i <= keptBound, a.SelCriterion, i});
            }
            if (cands.empty()) return 0;
            // A criterion that is not a number ranks after every number: the order stays
            // consistent, which the sort needs.
            std::sort(cands.begin(), cands.end(), [](const Cand& x, const Cand& y) {
                if (x.kept != y.kept) return x.kept;
                if (!x.kept) {
                    const bool xNaN = std::isnan(x.crit), yNaN = std::isnan(y.crit);
                    if (xNaN != yNaN) return yNaN;
                    if (!xNaN && x.crit != y.crit) return x.crit > y.crit;
                }
                return x.number > y.number;
            });
            int highest = 0;
            for (const Cand& cd : cands) highest = std::max(highest, cd.number);
            chosen.assign(static_cast<size_t>(bound) + 1, 0);
            for (int k = 1; k <= places; ++k) {
                const int pick = k <= static_cast<int>(cands.size()) ? cands[static_cast<size_t>(k - 1)].number : highest;
                list.at(static_cast<size_t>(k)) = pick;
                chosen[static_cast<size_t>(pick)] = 1;
            }
            for (const Cand& cd : cands)
                if (!chosen[static_cast<size_t>(cd.number)]) animals[static_cast<size_t>(cd.number)].AnimalStatus = 2;
            return static_cast<int>(cands.size());
        };
        SelectionCount out;
        out.sireCandidates = choose(1, s.MaleFirstDrop, SireList, s.nSires);
        out.damCandidates = choose(0, s.FemaleFirstDrop, DamList, DamCount);
        for (int i = from; i <= AnimalCount(); ++i) {
            const Animal& a = animals[static_cast<size_t>(i)];
            if (a.AnimalStatus != 1) continue;
            if (a.AnimalSex == 1 && a.BirthYear <= c - s.MaleFirstDrop + 1) ++out.males;
            if (a.AnimalSex == 0 && a.BirthYear <= c - s.FemaleFirstDrop + 1) ++out.females;
        }
        out.shortfall = out.males != s.nSires || out.females != DamCount;
        return out;
    }

    // Random mating: the dams in descending order of one uniform key each (the first of
    // equal keys first); the sire order stays.
    void shuffleDams(Random& random)
    {
        const int n = DamCount;
        std::vector<float> keys(static_cast<size_t>(n));
        for (float& k : keys) k = static_cast<float>(random.uniform());
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[static_cast<size_t>(a)] > keys[static_cast<size_t>(b)]; });
        const std::vector<int> copy = DamList;
        for (int i = 1; i <= n; ++i) DamList[static_cast<size_t>(i)] = copy[static_cast<size_t>(order[static_cast<size_t>(i - 1)] + 1)];
    }

    // Takes over the state of a run read from a results file (its reader checked it whole).
    void adoptRunState(const PopulationSettings& s, int firstYear, int firstAliveYear, int currentYear,
                       std::vector<Animal> animalsIn, std::vector<Year> yearsIn)
    {
        FirstYear = firstYear;
        FirstAliveYear = firstAliveYear;
        CurrentYear = currentYear;
        animals = std::move(animalsIn);
        years = std::move(yearsIn);
        DamCount = s.nSires * s.nDams;
        MaxAnimals = AnimalCount();
        OldestMaleYear = s.YearGo - whole(s.MaleLastDrop);
        OldestFemaleYear = s.YearGo - whole(s.FemaleLastDrop);
        findFirstAlive();
        SireList.assign(static_cast<size_t>(s.nSires) + 1, 0);
        DamList.assign(static_cast<size_t>(DamCount) + 1, 0);
    }

    // The lowest living animal, after a results file was taken over.
    void findFirstAlive()
    {
        FirstAliveAnimal = 1;
        for (int i = 1; i <= AnimalCount(); ++i)
            if (animals[static_cast<size_t>(i)].AnimalStatus == 1) { FirstAliveAnimal = i; break; }
    }

    static int whole(double v) { return static_cast<int>(std::lround(v)); }
    // An animal number of a year's range lowered by e: a year dropped long ago goes on
    // falling, and stops at the lowest whole number the files hold instead of passing it.
    static int lowered(int v, int e)
    {
        return static_cast<int>(std::max<long long>(-std::numeric_limits<int>::max(), static_cast<long long>(v) - e));
    }
};

} // namespace tavir
