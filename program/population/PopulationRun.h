#pragma once
// The run every population simulation shares: the run start (checks, seed, base cohorts)
// with the checks of the litters, ages, years and herd size, the year loop (breed, cull,
// select, shuffle, halt), the pedigree window that stops a run rather than drop a living
// animal, the shortfall of candidates, the inbreeding run of the evsolve library and the
// state taken over from a results file. A simulation derives from
// PopulationRun<Itself, Animal, Year, Settings> and supplies its own
// checks, base animals, litters and criterion:
//   std::optional<PopulationRefusal> prepareTraits(const Settings&, YearReport* warnings);   // before the seed
//   std::optional<PopulationRefusal> checkStart(const Settings&);                            // after it
//   void takePrepared();                       // derived values of the last prepareTraits()
//   double youngPerClass() const; double maxAnimals() const;   // of s, for planning the base
//   void buildCohort(int year, int& sireCount, int& damCount);
//   void breedOffspring(YearReport&);          // may halt the run
//   void computeCriterion(YearReport&);

#include "EvsolveExchange.h"
#include "LangTexts.h"
#include "NumberText.h"
#include "PopulationEngine.h"
#include "Random.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace tavir {

class UiServices;

// The key of a window's message family: familyKey("MV024", 7) is "MV024_0007".
QString familyKey(const char* family, int number);

// The message keys (numbers in the simulation's family) the shared run shows, and the rules
// in which the simulations' runs differ.
struct RunKeys {
    const char* family;     // "MV023"
    int maxAnimals;         // the most animals on record
    int selecting;          // progress caption of the selection
    int shortfall;          // first of five: "Only ", " males and ", " females ...", "Some parents ...", "Check ..."
    int years;              // a run start's years beyond 16 bits, before the year
    int inbreeding = 16;    // progress caption of the inbreeding run, then retry, library error, mismatch
    int inbreedingRetry = 20, inbreedingError = 18, inbreedingMismatch = 19;
    // The wait before an unreadable BLUP result of the library is read again (an inbreeding
    // result is read again at once).
    int blupRetryWaitMs = 0;
    // A negative seed takes one draw and continues the generator's sequence; otherwise it
    // restarts the generator at the sequence the value fixes, as a positive one does.
    bool negativeSeedContinues = false;
    bool spacedCounts = false;  // the shortfall's counts with a blank before each
};

// The number text of the messages: a blank before a value that is not negative.
inline QString signedNumber(long v) { return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v); }

// A run-start refusal in plain text (the checks the program adds to the keyed ones).
PopulationRefusal plainRefusal(const QString& text);

// The litters and ages of a run start, refused in this order: a set of litter probabilities
// that does not add up to 1 within 0.00001 (summed in the precision of the module's field),
// a first breeding age below 1, a last one below the first; then, the program's own checks,
// probabilities or survival rates outside 0..1. The four keyed refusals take, in that order,
// a message key and a Run caption key each from the key firstKey of the family on.
template <class P>
std::optional<PopulationRefusal> checkLittersAndAges(const PopulationSettings& s, const std::array<P, 5>& maiden,
                                                     const std::array<P, 5>& adult, const char* family, int firstKey)
{
    auto offOne = [](const std::array<P, 5>& p) { return std::fabs(std::accumulate(p.begin(), p.end(), P(0)) - P(1)) > P(0.00001); };
    auto refuse = [&](int check) {
        return PopulationRefusal{familyKey(family, firstKey + 2 * check), familyKey(family, firstKey + 2 * check + 1), {}, {}};
    };
    if (offOne(maiden)) return refuse(0);
    if (offOne(adult)) return refuse(1);
    if (s.FemaleFirstDrop < 1 || s.MaleFirstDrop < 1) return refuse(2);
    if (s.MaleLastDrop < s.MaleFirstDrop || s.FemaleLastDrop < s.FemaleFirstDrop) return refuse(3);
    for (const auto* probs : {&maiden, &adult})
        for (P p : *probs)
            if (!(p >= 0 && p <= 1)) return plainRefusal(QStringLiteral("Litter probabilities must lie between 0 and 1."));
    if (!(s.MaleSurvival >= 0 && s.MaleSurvival <= 1 && s.FemaleSurvival >= 0 && s.FemaleSurvival <= 1))
        return plainRefusal(QStringLiteral("Survival rates must lie between 0 and 1."));
    return std::nullopt;
}

// The herd, its years and its size at a run start: the herd's own problems (herdProblem);
// years from the oldest base cohort to the last year beyond the files' -32768..32767 (the
// message names the year beyond); more than keys.maxAnimals animals on record.
std::optional<PopulationRefusal> checkCapacity(const PopulationSettings& s, double expectedLitter, const RunKeys& keys);

// The records a pedigree window must keep: in each year, every record born since the oldest
// animal that can still be alive (the births of the oldest breeding age's year up to this
// one, with the base cohorts among them), with litters of the larger expected size and a
// margin for chance. expectedLitter: the adult litter the base cohorts are planned with.
double pedigreeWindowNeed(const PopulationSettings& s, double expectedLitter, const LitterMoments& litter);
// A pedigree window (when on) smaller than pedigreeWindowNeed is refused.
std::optional<PopulationRefusal> checkPedigreeWindow(const PopulationSettings& s, double expectedLitter,
                                                     const LitterMoments& litter);

// Tells a failed library run in the report: the library's own error (the year goes on), or,
// failing the year, a result that does not match (mismatchLead before the animal number) or
// the exchange's reason.
void reportLibraryFailure(const EvsolveOutcome& r, YearReport& report, const QString& libraryError,
                          const QString& mismatchLead);

// The inbreeding work file: sire and dam of every animal.
template <class Animal>
QStringList pedigreeWorkLines(const std::vector<Animal>& animals)
{
    QStringList lines;
    const int n = static_cast<int>(animals.size()) - 1;
    lines.reserve(n + 2);
    lines << printNumber(2) << printNumber(n);
    for (int i = 1; i <= n; ++i)
        lines << printNumber(animals[static_cast<size_t>(i)].AnimalSire) + printNumber(animals[static_cast<size_t>(i)].AnimalDam);
    return lines;
}

// The head of an animal's record in the library's BLUP work file: sire, dam, year level and
// sex level; spaced puts one more blank before and after each level.
inline QString blupRecordHead(int sire, int dam, int yearLevel, int sexLevel, bool spaced)
{
    const QString gap = spaced ? QStringLiteral(" ") : QString();
    return printNumber(sire) + printNumber(dam) + gap + printNumber(yearLevel) + gap + gap + printNumber(sexLevel) + gap;
}

template <class Derived, class Animal, class Year, class Settings>
class PopulationRun : public PopulationEngine<Animal, Year> {
    using Engine = PopulationEngine<Animal, Year>;

public:
    PopulationRun(Random& random, UiServices& engineUi, const RunKeys& keys)
        : m_random(random), m_engineUi(engineUi), m_keys(keys)
    {
    }

    bool hasRun() const { return m_hasRun; }
    bool runComplete() const { return m_hasRun && this->CurrentYear >= s.YearGo + s.NumYears; }
    bool halted() const { return m_halted; }

    // Derives the trait parameters, seeds the generator, checks, and builds the base
    // population. The seed comes before the checks, so a start they refuse has still seeded
    // the generator; on a refusal nothing of an earlier run changes. Warnings of the trait
    // parameters (values set to a limit) come in `warnings`; traitsTaken runs once the trait
    // parameters pass, before the seed.
    std::optional<PopulationRefusal> startRun(const Settings& settings, YearReport& warnings,
                                              const std::function<void()>& traitsTaken = {})
    {
        auto why = self().prepareTraits(settings, &warnings);
        if (why) return why;
        if (traitsTaken) traitsTaken();
        seed(settings.Rseed);
        if ((why = self().checkStart(settings))) return why;
        s = settings;
        self().takePrepared();
        m_hasRun = true;
        m_halted = false;
        this->planBase(s, self().youngPerClass(), self().maxAnimals());
        int sireCount = 0, damCount = 0;
        for (int y = this->FirstYear; y <= s.YearGo - 1; ++y) {
            this->CurrentYear = y;
            self().buildCohort(y, sireCount, damCount);
        }
        this->CurrentYear = s.YearGo - 1;
        return std::nullopt;
    }

    // The criterion of the base animals (BLUP criteria evaluate the base).
    YearReport computeBaseCriterion()
    {
        YearReport report;
        if (m_hasRun) self().computeCriterion(report);
        return report;
    }

    // One year: breed (inbreeding when due, pedigree window), cull, select, shuffle.
    YearReport simulateYear()
    {
        YearReport report;
        if (!m_hasRun || runComplete()) return report;
        if (m_halted) {
            report.failed = true;
            return report;
        }
        ++this->CurrentYear;
        report.simulated = true;
        self().breedOffspring(report);
        if (m_halted) return report;
        this->cullAnimals(s, m_random);
        selectParents(report);
        if (!m_halted && s.MatingCode == 1) this->shuffleDams(m_random);
        if (!m_halted && this->AnimalCount() > m_keys.maxAnimals)
            halt(report, QStringLiteral("More than %1 animals are on record; the run stops here.").arg(m_keys.maxAnimals));
        return report;
    }

    // Replaces the whole state with one read from a results file (already checked). The
    // selection state is not in the file: a read run is looked at, not continued.
    void adoptResults(const Settings& settings, int firstYear, int firstAliveYear, int currentYear,
                      std::vector<Animal> animalsIn, std::vector<Year> yearsIn)
    {
        s = settings;
        this->adoptRunState(s, firstYear, firstAliveYear, currentYear, std::move(animalsIn), std::move(yearsIn));
        m_hasRun = false;
        m_halted = false;
    }

    // The run's settings; the window reads them for drawing and the results file.
    Settings s;
    EvsolveExchange library;        // the evsolve round trip (its folder, the call, the retry)
    // Told what the year is doing (a caption text), before each stage.
    std::function<void(const QString&)> progress;
    // Told the window's title while the inbreeding run reads its result again.
    std::function<void(const QString&)> titleShown;

protected:
    QString text(int number) const { return LangTexts::instance().text(familyKey(m_keys.family, number)); }
    void say(int number) { if (progress) progress(text(number)); }
    void sayText(const QString& caption) { if (progress) progress(caption); }

    void halt(YearReport& report, const QString& why)
    {
        m_halted = true;
        report.failed = true;
        report.tell(why, true);
    }

    // Whether the inbreeding run is due this year.
    bool inbreedingDue() const
    {
        return s.InbreedingOption == 2 || (s.InbreedingOption == 1 && this->CurrentYear == s.YearGo + s.NumYears);
    }

    // Seeds the generator by the run's seed: 0 from the clock, else by the module's rule.
    void seed(int rseed)
    {
        if (rseed < 0 && m_keys.negativeSeedContinues) m_random.uniform();   // the draw is not used
        else m_random.applyRunSeed(rseed);
    }

    // Inbreeding coefficients of every animal through the library; an unreadable result is
    // read again at once, with the window's title saying so (the attempt's number text). The coefficients read before a
    // failure are kept, and that of the first record whose number is out of place, unless
    // the number names another animal of the run.
    bool inbreedingStep(YearReport& report)
    {
        say(m_keys.inbreeding);
        library.onRetry = [this](int attempt) {
            if (titleShown) titleShown(text(m_keys.inbreedingRetry) + signedNumber(attempt));
        };
        const EvsolveOutcome r = library.run(pedigreeWorkLines(this->animals), this->AnimalCount(), 1);
        int taken = r.goodRows;
        if (r.kind == EvsolveOutcome::Kind::Mismatch && !namesAnimal(r.mismatchNumber)) taken = r.mismatchAt;
        for (int i = 1; i <= taken; ++i)
            this->animals[static_cast<size_t>(i)].Inbreeding = static_cast<float>(r.rows[static_cast<size_t>(i - 1)][0]);
        if (r.ok()) return true;
        reportLibraryFailure(r, report, text(m_keys.inbreedingError), text(m_keys.inbreedingMismatch) + QLatin1Char(' '));
        return false;
    }

    // Drops the oldest animals beyond the window; a living animal never falls out of it (its
    // records and parents would go): the run stops instead.
    bool keepPedigreeWindow(YearReport& report)
    {
        const int drop = this->AnimalCount() - this->whole(s.PedigreeWindowSize);
        if (drop < 1) return true;
        for (int i = 1; i <= drop; ++i) {
            if (this->animals[static_cast<size_t>(i)].AnimalStatus == 1) {
                this->halt(report, QStringLiteral("The pedigree window of %1 animals is too small: animal %2 is still alive. "
                                                  "The run stops here; use a larger window.").arg(s.PedigreeWindowSize).arg(i));
                return false;
            }
        }
        this->shiftPedigreeWindow(s.PedigreeWindowSize);
        // The candidates of breeding age (born in or before the youngest breeding age's year)
        // must still be on record.
        const int c = this->CurrentYear;
        const int maleYear = this->whole(c - (s.MaleFirstDrop - 1.0)), femaleYear = this->whole(c - (s.FemaleFirstDrop - 1.0));
        const bool ok = this->yearLast(maleYear) >= 1 && this->yearLast(femaleYear) >= 1 && this->FirstAliveAnimal >= 1;
        if (!ok) {
            this->halt(report, QStringLiteral("The pedigree window of %1 animals no longer holds the candidates of breeding "
                                              "age; the run stops here.").arg(s.PedigreeWindowSize));
            return false;
        }
        return true;
    }

    // The criterion, then the sire and dam lists. Too few candidates of a sex beep and are
    // told; the run goes on with the candidates there are (one may stand in several places).
    // A sex without any candidate stops the run.
    void selectParents(YearReport& report)
    {
        self().computeCriterion(report);
        say(m_keys.selecting);
        const SelectionCount n = Engine::selectParents(s);
        if (n.sireCandidates == 0 || n.damCandidates == 0) {
            halt(report, QStringLiteral("No %1 of breeding age is left to select; the run stops here.")
                             .arg(n.sireCandidates == 0 ? QStringLiteral("male") : QStringLiteral("female")));
            return;
        }
        if (n.shortfall) {
            const int k = m_keys.shortfall;
            auto count = [this](int c) { return m_keys.spacedCounts ? signedNumber(c) : QString::number(c); };
            report.tell(text(k) + count(n.males) + text(k + 1) + count(n.females) + text(k + 2) + QLatin1Char('\r')
                            + text(k + 3) + QStringLiteral("\r\r") + text(k + 4),
                        true);
        }
    }

    Random& m_random;
    UiServices& m_engineUi;
    RunKeys m_keys;
    bool m_hasRun = false;
    bool m_halted = false;

private:
    Derived& self() { return static_cast<Derived&>(*this); }
    // Whether a number read from a result is an animal of the run.
    bool namesAnimal(double number) const
    {
        return number >= 1 && number <= this->AnimalCount() && number == std::floor(number);
    }
};

} // namespace tavir
