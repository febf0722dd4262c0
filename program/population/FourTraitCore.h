#pragma once
// What the four-trait simulations (PopsimMT, and PopQTL, which adds a QTL) share: the
// settings, animal and year records, the common input items, the expected litter and the
// animal capacity, the genetic and residual standard deviations and correlations with their
// factors, the run-start checks, the base animals and litters of correlated traits, the
// phenotype and BLUP index criteria and the four-trait BLUP work file. Each module's message
// family comes in through FourTraitKeys; a module's own genes come in through hooks.

#include "CorrelatedNormals.h"
#include "EvsolveExchange.h"
#include "NumberText.h"
#include "PopulationRun.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace tavir {

class Random;
struct CoreData;

constexpr int kMTTraits = 4;
using Traits = std::array<double, kMTTraits>;
using TraitsF = std::array<float, kMTTraits>;
using Matrix4 = TraitMatrix<kMTTraits>;

// The evsolve library numbers animals in six digits.
constexpr int kFourTraitMaxAnimals = 999999;

// The items of a four-trait input file that every such file has.
struct FourTraitInput {
    int PedigreeWindow = 0;
    double PedigreeWindowSize = 0;
    int Rseed = 0;
    int InbreedingOption = 0;          // 0 never, 1 last year, 2 every year
    int RecordSire = 1, RecordDam = 1;
    std::array<double, 3> FixedUsed{}; // read, not used by these windows
    std::array<double, 4> YSD{}, SexEff{};
    int CriterionCode = 2;             // 1 random, 2 phenotype index, 4 multi-trait BLUP index
    int MatingCode = 1;
    int ReplacementPolicy = 1;
    int YearGo = 0, NumYears = 0;
    std::array<double, 5> LitterSize{}, LitterProbMaiden{}, LitterProbAdult{};
};

struct FourTraitSettings : PopulationSettings {
    Traits YSD{}, SexEff{};
    std::array<double, 5> LitterProbMaiden{}, LitterProbAdult{};
    // Trait parameters, from the core data at the run start (first breed).
    Traits DirectMeans{}, MaternalDeviations{}, PhenSD{}, Heritabilities{}, IndexWeights{}, EconWeights{};
    Matrix4 GenCorr{}, PhenCorr{};

    void takeInput(const FourTraitInput& in);
    void takeTraits(const CoreData& d);
    void giveTraits(CoreData& d) const;   // the reverse, after a results file is read
};

struct FourTraitAnimal : PopulationAnimal {
    Traits TrueBV{}, EBV{}, ReservedTraitValue{};
    TraitsF Phenotype{};
    double CriterionCopy = 0;   // the criterion as computed (the selection reorders it)
    bool operator==(const FourTraitAnimal&) const = default;
};

struct FourTraitYear : PopulationYear {
    Traits YearMeanMale{}, YearMeanFemale{};
    bool operator==(const FourTraitYear&) const = default;
};

// Keys of the messages the shared checks show, in the window's family.
struct MultiTraitKeys {
    const char* noResidualBefore;       // "... trait" N "... residual"
    const char* noResidualAfter;
    const char* belowLimitBefore;       // residual correlation below -1: ... trait N ... trait M
    const char* belowLimitAfter;
    const char* aboveLimitBefore;       // and above 1
    const char* aboveLimitAfter;
    const char* belowLimitTitle;        // the titles of the two warnings
    const char* aboveLimitTitle;
    const char* notFactored;            // a correlation matrix that cannot be factored
    const char* notFactoredTitle;       // and the title of its warning
    const char* notFactoredDetail;      // format: %1 which correlations, %2 the trait
    int litterAges;                     // the first key of the four checks of the litters and ages
};

// Genetic and residual standard deviations, the residual correlations and the factors of
// both correlation matrices, derived from the settings' trait parameters.
struct MultiTraitFactors {
    Traits genSD{}, resSD{};
    Matrix4 resCorr{}, genL{}, resL{};
};

double multiTraitExpectedLitter(const FourTraitSettings& s);
// Records a run may need, for planning the base population and the capacity check.
double multiTraitMaxAnimals(const FourTraitSettings& s);

// Heritabilities, standard deviations and correlations; residual correlations outside -1..1
// are set to the limit and told in warnings, each with its title.
std::optional<PopulationRefusal> prepareTraits(const FourTraitSettings& s, const MultiTraitKeys& keys,
                                               MultiTraitFactors& out, YearReport* warnings);
// Year-effect standard deviations below 0, and year and sex effects, the first breed's means
// and maternal deviations beyond the single-precision records.
std::optional<PopulationRefusal> checkYearAndSexEffects(const FourTraitSettings& s);

// What a run takes of the core data as it goes (the values of the run start otherwise): the
// index and economic weights, and the first breed's maternal deviations, which are not taken
// when one is beyond the records' 1E+30 (false then).
void takeLiveWeights(FourTraitSettings& s, const CoreData& d);
bool takeLiveMaternalDeviations(FourTraitSettings& s, const CoreData& d);
// The genetic correlations of the core data.
Matrix4 liveGenCorr(const CoreData& d);

// One year's effect per trait.
Traits drawYearEffects(Random& random, const Traits& ysd);
// The yearly means of both sexes from their sums and counts.
void setYearMeans(FourTraitYear& yr, const Traits& sumMale, int males, const Traits& sumFemale, int females);

// The head of the multi-trait BLUP work file: sizes, the two fixed effects with their level
// counts, and the genetic and residual covariance matrices.
QStringList multiTraitBlupHead(int animals, const QString& yearName, int yearLevels, const QString& sexName,
                               const Matrix4& genCorr, const Traits& genSD, const Matrix4& resCorr, const Traits& resSD);

// Keys of a four-trait run, in the module's family.
struct FourTraitKeys {
    MultiTraitKeys checks;
    RunKeys run;
    int breeding;               // progress caption of the births
    int blup, blupRetry, blupError, blupMismatch, yearName, sexName;
    bool spacedLevels;          // one more blank before and after each level of the BLUP work file
    bool spacedCounts;          // a blank between the BLUP messages and their numbers
};

// The four-trait run of the shared engine. Derived supplies what its genes add, through
//   void baseGenes(Animal&); void inheritGenes(Animal&, const Animal& sire, const Animal& dam);
//   float geneEffect(const Animal&, size_t t) const;     // added to the phenotype
//   std::optional<PopulationRefusal> checkOwn(const Settings&) const;
//   void criterionStart();                               // before each criterion
//   double indexValue(const Animal&) const;              // criterion 2
//   float workRecord(const Animal&, size_t t) const;     // the BLUP work file's record
//   double ebvFrom(const Animal&, size_t t, double value) const;
template <class Derived, class Animal, class Settings>
class FourTraitRun : public PopulationRun<Derived, Animal, FourTraitYear, Settings> {
    using Run = PopulationRun<Derived, Animal, FourTraitYear, Settings>;
    friend Run;

public:
    FourTraitRun(Random& random, UiServices& engineUi, const FourTraitKeys& keys)
        : Run(random, engineUi, keys.run), m_fourKeys(keys)
    {
    }

    // Derived parameters and the refusals before the seed, in their order: a heritability
    // outside 0..1, a trait without residual variance, a phenotypic correlation outside
    // -1..1, correlations that cannot be factored. Residual correlations outside -1..1 are set
    // to the limit and told in warnings, each with its title.
    std::optional<PopulationRefusal> prepareTraits(const Settings& s, YearReport* warnings)
    {
        return tavir::prepareTraits(s, m_fourKeys.checks, m_prepared, warnings);
    }
    // The refusals after the seed, in their order: the checks of the litters and ages, the
    // year and sex effects, means and maternal deviations, the module's own, the capacity
    // and the pedigree window.
    std::optional<PopulationRefusal> checkStart(const Settings& s)
    {
        if (auto why = checkLittersAndAges(s, s.LitterProbMaiden, s.LitterProbAdult, this->m_keys.family,
                                           m_fourKeys.checks.litterAges))
            return why;
        if (auto why = checkYearAndSexEffects(s)) return why;
        if (auto why = self().checkOwn(s)) return why;
        if (auto why = checkCapacity(s, multiTraitExpectedLitter(s), this->m_keys)) return why;
        return checkPedigreeWindow(s, multiTraitExpectedLitter(s), largerLitter(s, s.LitterProbMaiden, s.LitterProbAdult));
    }

    // The multi-trait BLUP work file of the current state; exposed for tests.
    QStringList blupLines() const
    {
        const int n = this->AnimalCount();
        QStringList lines = multiTraitBlupHead(n, this->text(m_fourKeys.yearName), this->CurrentYear - this->FirstYear + 1,
                                               this->text(m_fourKeys.sexName), liveData ? liveGenCorr(*liveData) : this->s.GenCorr,
                                               GenSD, ResCorr, ResSD);
        for (int i = 1; i <= n; ++i) {
            const Animal& a = this->animals[static_cast<size_t>(i)];
            QString l = blupRecordHead(a.AnimalSire, a.AnimalDam, a.BirthYear - this->FirstYear + 1, a.AnimalSex + 1,
                                       m_fourKeys.spacedLevels);
            for (size_t t = 0; t < kMTTraits; ++t) l += printNumber(self().workRecord(a, t));
            lines << l;
        }
        return lines;
    }

    Traits GenSD{}, ResSD{};
    Matrix4 ResCorr{}, GenCholesky{}, ResCholesky{};
    // The core data a run reads as it goes: the index and economic weights, the first breed's
    // maternal deviations and the genetic correlations of the BLUP. None: the values of the
    // run start. The standard deviations, the residual correlations, both factors, the ages
    // and survival rates stay those of the run start.
    const CoreData* liveData = nullptr;

protected:
    void takePrepared()
    {
        m_maternalKept = false;
        GenSD = m_prepared.genSD;
        ResSD = m_prepared.resSD;
        ResCorr = m_prepared.resCorr;
        GenCholesky = m_prepared.genL;
        ResCholesky = m_prepared.resL;
    }
    double youngPerClass() const { return tavir::youngPerClass(this->s, multiTraitExpectedLitter(this->s)); }
    double maxAnimals() const { return multiTraitMaxAnimals(this->s); }

    // Breeding values and phenotypes without the genes' effect: the phenotype is summed in
    // double precision (with the base animals' sex effect, extraSign +1 or -1) and rounded
    // to single precision.
    void drawTraits(Animal& a, const Traits& parentMean, double mendelian, const Traits& yearEffect, double extraSign)
    {
        a.AnimalStatus = 1;
        const Traits g = correlatedNormals<kMTTraits>(this->m_random, GenCholesky);
        const Traits r = correlatedNormals<kMTTraits>(this->m_random, ResCholesky);
        const Settings& s = this->s;
        for (size_t t = 0; t < kMTTraits; ++t) {
            a.TrueBV[t] = parentMean[t] + g[t] * GenSD[t] * mendelian;
            // Summed in the order of the base (with its sex effect) or of the young.
            a.Phenotype[t] = static_cast<float>(
                extraSign != 0 ? ResSD[t] * r[t] + a.TrueBV[t] + s.MaternalDeviations[t] + yearEffect[t] + extraSign * s.SexEff[t] / 2
                               : yearEffect[t] + s.MaternalDeviations[t] + a.TrueBV[t] + ResSD[t] * r[t]);
        }
    }

    void buildCohort(int y, int& sireCount, int& damCount)
    {
        const Traits yearEffect = drawYearEffects(this->m_random, this->s.YSD);
        Traits sumMale{}, sumFemale{};
        this->buildBaseCohort(this->s, y, sireCount, damCount, [&](int sex) {
            Animal a;
            self().baseGenes(a);
            drawTraits(a, this->s.DirectMeans, 1.0, yearEffect, sex == 1 ? 1.0 : -1.0);
            a.AnimalSex = sex;
            a.BirthYear = y;
            for (size_t t = 0; t < kMTTraits; ++t) {
                a.Phenotype[t] = static_cast<float>(a.Phenotype[t] + self().geneEffect(a, t));
                (sex == 1 ? sumMale : sumFemale)[t] += a.Phenotype[t];
            }
            this->animals.push_back(a);
        });
        FourTraitYear& yr = this->year(y);
        setYearMeans(yr, sumMale, yr.BaseMaleCount, sumFemale, yr.BaseFemaleCount);
    }

    void breedOffspring(YearReport& report)
    {
        this->say(m_fourKeys.breeding);
        if (liveData && !takeLiveMaternalDeviations(this->s, *liveData) && !m_maternalKept) {
            m_maternalKept = true;
            report.tell(QStringLiteral("A maternal deviation of the first breed in the core data is beyond 1E+30 in size; "
                                       "the run keeps the maternal deviations it has."));
        }
        const Settings& s = this->s;
        const int c = this->CurrentYear;
        const Traits yearEffect = drawYearEffects(this->m_random, s.YSD);
        this->year(c).YearFirstAnimal = this->AnimalCount() + 1;
        int males = 0, females = 0;
        Traits sumMale{}, sumFemale{};
        this->breedLitters(s, s.LitterProbMaiden, s.LitterProbAdult, this->m_random, [&](int sire, int dam) {
            Animal a;
            self().inheritGenes(a, this->animals[static_cast<size_t>(sire)], this->animals[static_cast<size_t>(dam)]);
            const Animal& sa = this->animals[static_cast<size_t>(sire)];
            const Animal& da = this->animals[static_cast<size_t>(dam)];
            const double m = std::sqrt(0.25 * (2.0 - sa.Inbreeding - da.Inbreeding));
            Traits mid{};
            for (size_t t = 0; t < kMTTraits; ++t) mid[t] = 0.5 * sa.TrueBV[t] + 0.5 * da.TrueBV[t];
            drawTraits(a, mid, m, yearEffect, 0.0);
            a.AnimalSire = s.RecordSire == 1 ? sire : 0;
            a.AnimalDam = s.RecordDam == 1 ? dam : 0;
            a.BirthYear = c;
            const bool female = this->m_random.uniform() < 0.5;
            a.AnimalSex = female ? 0 : 1;
            (female ? females : males)++;
            for (size_t t = 0; t < kMTTraits; ++t) {
                const double half = s.SexEff[t] / 2;
                a.Phenotype[t] = static_cast<float>(a.Phenotype[t] + self().geneEffect(a, t));
                a.Phenotype[t] = static_cast<float>(a.Phenotype[t] + (female ? -half : half));
                (female ? sumFemale : sumMale)[t] += a.Phenotype[t];
            }
            this->animals.push_back(a);
        });
        FourTraitYear& yr = this->year(c);
        setYearMeans(yr, sumMale, males, sumFemale, females);
        yr.YearLastAnimal = this->AnimalCount();
        if (this->inbreedingDue() && s.CriterionCode != 4 && !this->inbreedingStep(report)) return;
        if (s.PedigreeWindow == 1) this->keepPedigreeWindow(report);
    }

    void computeCriterion(YearReport& report)
    {
        auto& animals = this->animals;
        const Settings& s = this->s;
        const int n = this->AnimalCount();
        const int from = std::max(1, this->FirstAliveAnimal);
        if (liveData) takeLiveWeights(this->s, *liveData);
        self().criterionStart();
        switch (s.CriterionCode) {
        case 1:
            for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].SelCriterion = this->m_random.uniform();
            break;
        case 2:
            for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].SelCriterion = self().indexValue(animals[static_cast<size_t>(i)]);
            break;
        case 4:
            this->say(m_fourKeys.blup);
            evsolveBlup(report);   // on failure the earlier breeding values stay (newborns have 0)
            for (int i = from; i <= n; ++i) {
                Animal& a = animals[static_cast<size_t>(i)];
                double v = 0;
                for (size_t t = 0; t < kMTTraits; ++t) v += s.EconWeights[t] * a.EBV[t];
                a.SelCriterion = v;
            }
            break;
        default:
            return;   // refused when the input file is read
        }
        for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].CriterionCopy = animals[static_cast<size_t>(i)].SelCriterion;
    }

    bool evsolveBlup(YearReport& report)
    {
        const QString gap = m_fourKeys.spacedCounts ? QStringLiteral(" ") : QString();
        this->library.onRetry = [this, gap](int attempt) {
            this->sayText(this->text(m_fourKeys.blupRetry) + gap + QString::number(attempt));
        };
        const EvsolveOutcome r = this->library.run(blupLines(), this->AnimalCount(), kMTTraits + 1, this->m_keys.blupRetryWaitMs);
        for (int i = 1; i <= r.goodRows; ++i) {
            const auto& row = r.rows[static_cast<size_t>(i - 1)];
            Animal& a = this->animals[static_cast<size_t>(i)];
            for (size_t t = 0; t < kMTTraits; ++t) a.EBV[t] = self().ebvFrom(a, t, row[t]);
            a.Inbreeding = static_cast<float>(row[kMTTraits]);
        }
        if (r.ok()) return true;
        reportLibraryFailure(r, report, this->text(m_fourKeys.blupError), this->text(m_fourKeys.blupMismatch) + gap);
        return false;
    }

    // The phenotype index of criterion 2.
    double phenotypeIndex(const Animal& a) const
    {
        double v = 0;
        for (size_t t = 0; t < kMTTraits; ++t) v += this->s.IndexWeights[t] * a.Phenotype[t];
        return v;
    }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
    const Derived& self() const { return static_cast<const Derived&>(*this); }

    FourTraitKeys m_fourKeys;
    MultiTraitFactors m_prepared;   // derived values of the last prepareTraits()
    bool m_maternalKept = false;    // a maternal deviation beyond 1E+30 was not taken this run (told once)
};

} // namespace tavir
