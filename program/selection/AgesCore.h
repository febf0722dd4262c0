#pragma once
// Ages: how the age structure of the parents sets the response per year to mass selection.
// From the breeding females, mating ratio, weaning rate, sex ratio, drop ages and survival it
// works out the parents per age class, the candidates, the proportions and intensities of
// selection, the generation intervals and the response per year, and the same for every
// number of age classes from 1 to 10 in each sex (the alternatives of the diagram).

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tavir {

// The twelve boxes of a run and the two options.
struct AgesInputs {
    double h2 = 0;                 // heritability, 0..1
    double sd = 0;                 // phenotypic standard deviation, trait units
    double weaningRate = 0;        // young weaned per breeding female per year
    double matingRatio = 0;        // breeding females per breeding male
    double maleFirstDrop = 0;      // ages in years
    double femaleFirstDrop = 0;
    double maleLastDrop = 0;
    double femaleLastDrop = 0;
    double maleSurvival = 0;       // yearly survival of breeding animals, 0..1
    double femaleSurvival = 0;
    double breedingFemales = 0;    // N
    double malePercent = 50;       // males among the weaned young, %
    bool wholeNumbers = false;     // whole numbers of animals within age classes
    bool infinite = false;         // intensities from the proportions alone
};

// Which box a correction writes back into.
enum class AgesField { Heritability, StdDev, MaleFirstDrop, MaleLastDrop, FemaleFirstDrop, FemaleLastDrop };

// One range correction: the field, its new value, and the message (key text, then the value
// when withValue). silent: no beep and no message.
struct AgesCorrection {
    AgesField field;
    double value;
    const char* key;               // message key, or null for a text of its own
    QString text;                  // the message when key is null
    bool withValue = true;
    bool silent = false;
};

// The table shows ages 1 to 10; each sex has at most 10 age classes from its first drop on
// (males dropping from 2 to 11 fill all ten). Classes beyond age 10 are computed, not listed.
inline constexpr int AgesMaxAge = 10;
// The latest first drop taken: the table reads class age - first drop + 1 for ages 1 to 10,
// which from a first drop of 22 reaches class -20, the lowest the class tables hold.
inline constexpr int AgesMaxFirstDrop = 22;
inline constexpr int AgesMaxClasses = 10;

// Corrects out-of-range heritability, standard deviation and drop ages in place, in the order
// the user is told; the run goes on with the corrected values.
std::vector<AgesCorrection> correctAgesInputs(AgesInputs& in);

// Why a run cannot start (a divisor would be zero, or the numbers would mean nothing): the
// message, or nullopt when usable.
std::optional<QString> agesRefusal(const AgesInputs& in);

// True when any drop age is not a whole number (warned about, then used as it is).
bool agesHaveFractionalDrops(const AgesInputs& in);

// The number of age classes from first to last drop: the whole numbers a loop to a
// fractional bound runs over.
int ageClassCount(double firstDrop, double lastDrop);

// Rounds classes to whole numbers that sum to target by the largest-rest rule. Among equal
// rests a surplus comes off the oldest class first and a shortfall goes to the youngest first;
// the youngest class is never emptied while an older one still has animals.
void roundClassesWhole(std::vector<double>& classes, double target);

struct AgesResult {
    // TooLarge: a number of the run overflows (a herd, weaning rate or survival beyond any
    // double's range, or a mating ratio near 0).
    enum class Status { Complete, FewMaleCandidates, MaleProportionAboveOne, FewFemaleCandidates, FemaleProportionAboveOne,
                        TooLarge };
    Status status = Status::Complete;
    double S = 0, N = 0;                          // breeding males and females
    double matingRatio = 0;                       // as used (whole-number option may change it)
    bool matingRatioChanged = false;
    int nm = 0, nf = 0;                           // age classes
    std::array<double, AgesMaxClasses + 1> M{}, F{};   // parents per class 1..10
    double Cm = 0, Cf = 0;                        // candidates born per year
    double pm = 0, pf = 0;                        // proportions selected
    double im = 0, ifm = 0;                       // intensities (ifm: females)
    double Lm = 0, Lf = 0;                        // generation intervals, years
    double R = 0;                                 // response per year, trait units
    // Alternatives with n = 1..10 classes (complete runs only).
    std::array<double, AgesMaxClasses + 1> maleL{}, maleI{}, femaleL{}, femaleI{};
    int maleFirstFeasible = 0, femaleFirstFeasible = 0;   // 0: none feasible

    bool complete() const { return status == Status::Complete; }
    const char* stopKey() const;                  // message key of a stopped run (null when TooLarge)
    static QString tooLargeText();
};

// One run on inputs that correctAgesInputs has corrected and agesRefusal has accepted.
AgesResult CalcAges(const AgesInputs& in);

} // namespace tavir
