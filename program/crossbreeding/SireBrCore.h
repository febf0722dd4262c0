#pragma once
// Sire Breed: a herd that starts pure in a home breed and is mated each year to sires of the
// home or of an imported breed. Deterministic, on shares: each female age class is spread
// over 101 classes of 0..100 percent imported genes, and each year moves these spreads by
// the policy's mating rule. Also the merit of the daughters born each year, per trait.

#include <array>
#include <optional>

namespace tavir {

struct CoreData;

enum class SireBrPolicy { GradeBack = 1, Rotate = 2, GradeUp = 3 };

inline constexpr int SireBrClasses = 101;   // classes 0..100 percent imported genes
inline constexpr int SireBrMaxAge = 20;
inline constexpr int SireBrYears = 100;     // a zip run ends here

// What the window's boxes hold, as typed.
struct SireBrInputs {
    std::array<bool, 5> breeds{};   // 1..4: breed box ticked
    double firstDrop = 2, lastDrop = 8, survival = 0.8;
    double homeBox = 1, rotationBox = 50;
    // Whether the prefix parse that reads the first-drop, last-drop and survival boxes finds
    // a number in them ("12e", an exponent not yet typed, holds 12); an empty or non-numeric
    // box, or one beyond the double range, reads 0.
    std::array<bool, 3> numbers{true, true, true};
};

// Why a set-up or a Rotate click is refused (each has its message key).
enum class SireBrRefusal { None, BreedCount, FirstDrop, LastDrop, Survival, HomeBreed, RotationFactor };
const char* sireBrRefusalKey(SireBrRefusal r);

// Checked inputs, ready to build a herd.
struct SireBrSetup {
    int homeBreed = 1, importedBreed = 2;   // core-data breed numbers
    int lowBreed = 1, highBreed = 2;        // the two ticked breeds in ascending order
    double firstDrop = 2, lastDrop = 8, survival = 0.8;
    int rotationFactor = 50;                // percent, 0..100
};

// Checks everything before anything changes; a refusal names the first failing check.
SireBrRefusal checkSireBrInputs(const SireBrInputs& in, SireBrSetup& out);
// Writes the breed boxes into the shared core data before any check: the ticks as flags,
// listed in place when exactly two are ticked (the two breeds, then the ticks of breeds 3
// and 4), and no traits.
void storeSireBrChoice(const std::array<bool, 5>& ticks, CoreData& data);
// Writes the boxes' ages and survival of the females into the shared core data, each out of
// its range or not, whatever check refuses the set-up (why). Left as they were: all three
// after a refused breed count, a value beyond single precision, and on a refused set-up a
// box that holds no number (its 0 was never typed).
void storeSireBrAges(const SireBrInputs& in, SireBrRefusal why, CoreData& data);
// The rotation factor box alone (the Rotate button reads it again): whole part, 0..100.
std::optional<int> sireBrRotationFactor(double box);

// A merit axis limit rounded to the nearest value that two characters of strN show: below
// 99.5 itself (a whole number from 1 up, tenths below 1, whole when negative), up to 999.5
// in tens, beyond in hundreds. Where those characters show the overflow mark instead (a
// limit in 99.4..99.5 or 994..999.5, above 9940 or below -9.4) it is rounded away from the
// axis's middle to two significant digits. A herd's two limits that round to one value are
// both rounded that way instead.
double roundAxisLimit(double x, bool upward);

// How a year ended. A fault before the year advances changes nothing; one after it keeps
// the aged herd with its new daughters and the year's count, and leaves the year with no
// merit histogram.
enum class SireBrYearEnd {
    Done,
    NoHerd,          // no set-up has passed its checks (before)
    NoBreeders,      // breeding ages, but no female lives to them (before)
    NoMeritRange,    // a trait's merit axis has no length (after)
    MeritOffAxis,    // values changed since the set-up take a merit beyond its axis (after)
};
// Whether the year had advanced when it ended so.
bool sireBrYearAdvanced(SireBrYearEnd end);

class SireBrHerd {
public:
    SireBrHerd() = default;
    // A pure home-breed herd at year 0, its age structure and the merit axes of data now.
    // Each year reads the breeds' means, deviations, heterosis and standard deviations anew.
    SireBrHerd(const SireBrSetup& setup, const CoreData& data);

    bool valid() const { return m_lastAge > 0; }
    // Whether some age from the first drop up to the last is kept for breeding.
    bool hasBreedingAges() const;
    // One year: mating, ageing, replacement, the year's count, then the daughters' merit
    // from data. Without breeding ages the herd ages and the year's age 1 is empty. A merit
    // beyond its axis that the set-up's values give as well counts in the bin at the axis
    // end (the axis, rounded to two characters, may stop short of them); one that the
    // values changed since the set-up take there is a fault.
    SireBrYearEnd nextYear(SireBrPolicy policy, int rotationFactor, const CoreData& data);
    // The first trait whose merit curve cannot be drawn, a standard deviation of 0 in data
    // with daughters to spread (a negative one is squared); 0 when every curve can.
    int traitWithoutSpread(const CoreData& data) const;

    int year() const { return m_year; }
    int lastAge() const { return m_lastAge; }
    double firstDrop() const { return m_setup.firstDrop; }
    const SireBrSetup& setup() const { return m_setup; }
    // Share of the females aged a (1..lastAge) that lie in class c.
    double herdShare(int age, int c) const { return m_share.at(m_ageRow.at(age)).at(c); }
    // Share of this year's daughters in class c.
    double daughterShare(int c) const { return m_share.at(0).at(c); }
    double ageShare(int age) const { return m_ageShare.at(age); }
    double breederShare() const { return m_breederShare; }
    double meritMin(int t) const { return m_meritMin.at(t); }
    double meritMax(int t) const { return m_meritMax.at(t); }
    double meritRange(int t) const { return m_meritMax.at(t) - m_meritMin.at(t); }
    // Share of this year's daughters whose merit in trait t (1..4) falls into bin b (0..100).
    double meritShare(int t, int b) const { return m_meritShare.at(t).at(b); }
    // The smoothed merit curve of trait t at bin b: each bin's share spread by a normal
    // curve of the trait's phenotypic standard deviation in data (flat without one).
    double distribution(int t, int b, const CoreData& data) const;
    // Merit in trait t of a daughter with share p of imported genes from a dam with share q.
    double merit(int t, double p, double q, const CoreData& data) const;

private:
    // The home and imported breeds' direct means and maternal deviations, and the direct and
    // maternal heterosis, of trait t in data.
    std::array<double, 6> meritValues(int t, const CoreData& data) const;
    using Row = std::array<double, SireBrClasses>;
    SireBrSetup m_setup;
    int m_year = 0;
    int m_lastAge = 0;
    std::array<int, SireBrMaxAge + 1> m_ageRow{};
    std::array<double, SireBrMaxAge + 1> m_ageShare{};
    double m_breederShare = 0;
    std::array<Row, SireBrMaxAge + 1> m_share{};   // row 0: this year's daughters
    std::array<double, 5> m_meritMin{}, m_meritMax{};
    std::array<Row, 5> m_meritShare{};
    // Per trait, the values a merit comes from, as the set-up found them.
    std::array<std::array<double, 6>, 5> m_setUpValues{};
};

} // namespace tavir
