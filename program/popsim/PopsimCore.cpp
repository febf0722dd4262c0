/*
 * Simulates a population selected on one trait, on top of the yearly run of PopulationRun.
 * Settings are checked, the trait's standard deviation is split into GenSD and ResSD, and base
 * cohorts are drawn from these. Later crops are appended to the same animals vector, and a
 * selection criterion is then set from chance, phenotype or one of two BLUP routes. Animals are
 * numbered from 1, and a sire or dam of 0 means not recorded. Breeding reads the parents'
 * inbreeding coefficients, so these must be up to date before the next crop.
 */
#include "PopsimCore.h"

#include "CoreData.h"

#include "LangTexts.h"
#include "NumberText.h"
#include "Random.h"
#include "BlupEngine.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

// The capacity checks and the cohort sizes both take the adult litter from here, so a run is
// checked against the same figure it is built with.
double litterOf(const PopsimSettings& s) { return expectedLitter(s, s.LitterProbAdult); }

// An unreadable BLUP result of the library is read again after two seconds.
const RunKeys kRunKeys{.family = "MV023", .maxAnimals = kPopsimMaxAnimals, .selecting = 116, .shortfall = 117, .years = 129,
                       .blupRetryWaitMs = 2000};

// Records are kept in single precision: larger values would make them infinite.
constexpr double kMaxValue = 1e30;

} // namespace

void PopsimSettings::takeInput(const PopsimInput& in)
{
    // The common fields are copied by the shared helper; BlupRoute exists only in these settings
    // and needs its own line, here and in keepRunOptions.
    takeCommonInput(*this, in);
    BlupRoute = in.BlupRoute;
}

void PopsimSettings::keepRunOptions(const PopsimSettings& kept)
{
    PopulationSettings::keepRunOptions(kept);
    BlupRoute = kept.BlupRoute;
}

PopsimCore::PopsimCore(Random& random, UiServices& engineUi)
    : PopulationRun(random, engineUi, kRunKeys)
{
}

void PopsimCore::say(const char* key)
{
    sayText(LT(key));
}

QString PopsimCore::levelText(int value)
{
    // Numbers from 0 up get a leading blank in place of the sign: 2003 becomes " 2003", while -1
    // stays "-1".
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

std::optional<QString> PopsimCore::traitProblem(double mean, double herit, double stdDev)
{
    // The conditions are written as negated ranges so that NaN is refused too: every comparison
    // with NaN is false, and the negation makes it a problem.
    if (!(herit >= 0 && herit <= 1)) return QStringLiteral("The heritability must lie between 0 and 1.");
    if (!(stdDev >= 0)) return QStringLiteral("Standard deviations cannot be negative.");
    if (!(std::fabs(mean) <= kMaxValue && stdDev <= kMaxValue))
        return QStringLiteral("The trait mean, standard deviations and sex effect cannot exceed 1E+30 in size.");
    return std::nullopt;
}

std::optional<PopsimRefusal> PopsimCore::checkSettings(const PopsimSettings& s)
{
    // The first problem found is returned, so the later checks can rely on the earlier ones having
    // passed.
    if (auto why = checkLittersAndAges(s, s.LitterProbMaiden, s.LitterProbAdult, kRunKeys.family, 83)) return why;
    // The trait's parameters, which the checks above leave open.
    if (auto why = traitProblem(s.MeanPop, s.herit, s.StdDev)) return plainRefusal(*why);
    if (!(s.YSD >= 0)) return plainRefusal(QStringLiteral("Standard deviations cannot be negative."));
    // The limit is rounded to single precision for the sex effect. The float nearest to 1E+30 lies
    // slightly above it, so a single-precision effect of exactly 1E+30 would fail against the
    // double.
    if (!(s.YSD <= kMaxValue && std::fabs(s.SexEff) <= float(kMaxValue)))
        return plainRefusal(QStringLiteral("The trait mean, standard deviations and sex effect cannot exceed 1E+30 in size."));
    if (auto why = checkCapacity(s, litterOf(s), kRunKeys)) return why;
    return checkPedigreeWindow(s, litterOf(s), largerLitter(s, s.LitterProbMaiden, s.LitterProbAdult));
}

std::optional<QString> PopsimCore::takeTraitFields(double mean, double herit, double stdDev)
{
    // All three values are tested before one is stored, so a refusal leaves the run's fields as
    // they were.
    if (auto why = traitProblem(mean, herit, stdDev))
        return QStringLiteral("The run keeps its trait mean, heritability and standard deviation: %1").arg(*why);
    s.MeanPop = mean;
    s.herit = herit;
    s.StdDev = stdDev;
    return std::nullopt;
}

std::optional<PopsimRefusal> PopsimCore::startRun(const PopsimSettings& settings)
{
    // For callers that do not want the warnings: they go into a local report that is dropped on
    // return.
    YearReport noWarnings;
    return startRun(settings, noWarnings);
}

void PopsimCore::takePrepared()
{
    // The variance is split by the heritability, so the squares of both parts add up to StdDev
    // squared. With StdDev 10 and heritability 0.25, GenSD is 5 and ResSD about 8.66.
    GenSD = s.StdDev * std::sqrt(s.herit);
    ResSD = s.StdDev * std::sqrt(1 - s.herit);
}

// Cohort counts: the breeding ages share the parents, younger ages hold half a crop per sex.
double PopsimCore::youngPerClass() const { return tavir::youngPerClass(s, litterOf(s)); }

double PopsimCore::maxAnimals() const { return maxAnimalsFor(s, litterOf(s)); }

void PopsimCore::buildCohort(int y, int& sireCount, int& damCount)
{
    // One draw for the whole cohort, made before the animals: everyone born in the same year
    // shares it.
    const double yearEffect = s.YSD * m_random.BoxMullerGuarded().sinPart;
    double sumMale = 0, sumFemale = 0;
    const float half = s.SexEff / 2;
    buildBaseCohort(s, y, sireCount, damCount, [&](int sex) {
        PopsimAnimal a;
        a.BirthYear = y;
        a.AnimalSex = sex;
        a.AnimalStatus = 1;
        // One pair serves one animal: the sine part gives the breeding value, the cosine part the
        // residual. Another order or number of draws would change all later figures of a seeded
        // run.
        const Random::Pair z = m_random.BoxMullerGuarded();
        a.TrueBV = s.MeanPop + GenSD * z.sinPart;
        // The sex effect is the difference between the sexes, half added and half taken off: an
        // effect of 4 gives sex 1 +2 and the other sex -2.
        a.Phenotype = static_cast<float>(a.TrueBV + ResSD * z.cosPart + yearEffect + (sex == 1 ? half : -half));
        (sex == 1 ? sumMale : sumFemale) += a.Phenotype;
        animals.push_back(a);
    });
    PopsimYear& yr = year(y);
    // With one animal the sum is already the mean, and with none it stays 0 without a division by
    // zero.
    yr.YearMeanMale = yr.BaseMaleCount > 1 ? sumMale / yr.BaseMaleCount : sumMale;
    yr.YearMeanFemale = yr.BaseFemaleCount > 1 ? sumFemale / yr.BaseFemaleCount : sumFemale;
}

void PopsimCore::breedOffspring(PopsimYearReport& report)
{
    say("MV023_0015");
    const int c = CurrentYear;
    const double yearEffect = s.YSD * m_random.BoxMullerPlain().sinPart;
    // Taken before the first birth, with YearLastAnimal set after the last one. A year without
    // births thus ends one below its first number.
    year(c).YearFirstAnimal = AnimalCount() + 1;
    int males = 0, females = 0;
    double sumMale = 0, sumFemale = 0;
    const float half = s.SexEff / 2;
    breedLitters(s, s.LitterProbMaiden, s.LitterProbAdult, m_random, [&](int sire, int dam) {
        // These references point into animals and become invalid when push_back makes the vector
        // grow, so the parents are read before the calf is appended.
        const PopsimAnimal& sa = animals[static_cast<size_t>(sire)];
        const PopsimAnimal& da = animals[static_cast<size_t>(dam)];
        PopsimAnimal a;
        a.AnimalStatus = 1;
        const Random::Pair z = m_random.BoxMullerFloor();
        // Share of GenSD left for Mendelian sampling, which shrinks as the parents are more
        // inbred: about 0.707 for two parents with coefficient 0, and about 0.612 when both have
        // 0.25.
        const double m = std::sqrt(0.25 * (2.0 - sa.Inbreeding - da.Inbreeding));
        a.TrueBV = 0.5 * sa.TrueBV + 0.5 * da.TrueBV + z.sinPart * GenSD * m;
        a.Phenotype = static_cast<float>(yearEffect + a.TrueBV + ResSD * z.cosPart);
        // The true parents have already shaped the breeding value; only the recorded pedigree,
        // which BLUP gets to see, loses a parent when recording is off.
        a.AnimalSire = s.RecordSire == 1 ? sire : 0;
        a.AnimalDam = s.RecordDam == 1 ? dam : 0;
        a.BirthYear = c;
        if (m_random.uniform() < 0.5) {
            ++females;
            a.AnimalSex = 0;
            a.Phenotype = a.Phenotype - half;
            sumFemale += a.Phenotype;
        } else {
            ++males;
            a.AnimalSex = 1;
            a.Phenotype = a.Phenotype + half;
            sumMale += a.Phenotype;
        }
        animals.push_back(a);
    });
    PopsimYear& yr = year(c);
    yr.YearMeanFemale = females > 1 ? sumFemale / females : sumFemale;
    yr.YearMeanMale = males > 1 ? sumMale / males : sumMale;
    yr.YearLastAnimal = AnimalCount();

    // The step is left out for criterion 4 with a route other than 0, since evsolveBlup brings the
    // coefficients along with the breeding values. A failed step also skips the pedigree window.
    if (inbreedingDue() && !(s.CriterionCode == 4 && s.BlupRoute != 0) && !inbreedingStep(report)) return;
    if (s.PedigreeWindow == 1) keepPedigreeWindow(report);
}

void PopsimCore::computeCriterion(PopsimYearReport& report)
{
    const int n = AnimalCount();
    // Animals before the first one alive keep their old criterion. The lower bound of 1 keeps the
    // loops off element 0, which is no animal.
    const int from = std::max(1, FirstAliveAnimal);
    switch (s.CriterionCode) {
    case 1:
        for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].SelCriterion = m_random.uniform();
        return;
    case 2:
        for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].SelCriterion = animals[static_cast<size_t>(i)].Phenotype;
        return;
    case 3:
        say("MV023_0126");
        // The result is not tested: after a failure CorrPhenotype still holds its earlier values,
        // and the criterion is copied from those.
        blupEngine(false, report);
        for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].SelCriterion = animals[static_cast<size_t>(i)].CorrPhenotype;
        return;
    case 4:
        if (s.BlupRoute == 0) {
            say("MV023_0127");
            blupEngine(true, report);
        } else if (s.BlupRoute == 1) {
            say("MV023_0128");
            evsolveBlup(report);
        } else {
            return;   // refused when the input file is read
        }
        for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].SelCriterion = animals[static_cast<size_t>(i)].EBV;
        return;
    default:
        return;
    }
}

bool PopsimCore::blupEngine(bool fitAnimal, PopsimYearReport& report)
{
    const int n = AnimalCount();
    BlupRequest req;
    req.sires.resize(static_cast<size_t>(n));
    req.dams.resize(static_cast<size_t>(n));
    req.phenotypes.resize(static_cast<size_t>(n));
    BlupFactor yearF{LT("MV023_0079"), s.FixedUsed[1] != 0, {}}, sexF{LT("MV023_0080"), s.FixedUsed[2] != 0, {}};
    yearF.levels.resize(static_cast<size_t>(n));
    sexF.levels.resize(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const PopsimAnimal& a = animals[static_cast<size_t>(i)];
        // The request's arrays start at 0, so animal i fills place i - 1, while the sire and dam
        // numbers stored in them still count from 1.
        const size_t k = static_cast<size_t>(i - 1);
        req.sires[k] = a.AnimalSire;
        req.dams[k] = a.AnimalDam;
        req.phenotypes[k] = a.Phenotype;
        yearF.levels[k] = levelText(a.BirthYear);
        sexF.levels[k] = levelText(a.AnimalSex);
    }
    req.recorded = BlupRequest::recordsUnless(req.phenotypes, 0);
    req.factors = {yearF, sexF};
    // The engine's rule for the ends of the range holds for the run's heritability from here
    // on (the library's covariances and the results file take it too).
    if (s.herit == 0) s.herit = 0.0001;
    else if (s.herit == 1) s.herit = 0.9999;
    req.heritability = s.herit;
    req.fitMean = true;
    req.fitAnimal = fitAnimal;
    req.route = blupRouteFromCode(3);
    req.missingCode = 0;
    const BlupResult r = BlupEvaluate(req, m_engineUi);
    // A solution that did not fully converge is used as well; the other outcomes leave the animals
    // untouched.
    if (r.status != BlupStatus::Solved && r.status != BlupStatus::NotConverged) {
        // The year goes on with the values kept. The engine has told the user why, unless it
        // refused the request itself.
        const bool told = r.status == BlupStatus::NoRecord || r.status == BlupStatus::PedigreeOutOfOrder;
        if (!told) report.tell(QStringLiteral("The BLUP evaluation could not be made; the previous values are kept."));
        return false;
    }
    for (int i = 1; i <= n; ++i) {
        PopsimAnimal& a = animals[static_cast<size_t>(i)];
        const double v = r.values.at(static_cast<size_t>(i - 1));
        // Without the animal effect the values are corrected phenotypes, and EBV is cleared so
        // that no breeding value from an earlier evaluation remains.
        if (fitAnimal) a.EBV = v;
        else { a.CorrPhenotype = v; a.EBV = 0; }
    }
    return true;
}

void PopsimCore::evsolveBlup(PopsimYearReport& report)
{
    // Set before run, which may call it while it waits for a readable result.
    library.onRetry = [this](int attempt) { sayText(LT("MV023_0072") + QString::number(attempt)); };
    const EvsolveOutcome r = library.run(evsolvefiles::blupLines(*this, LT("MV023_0079"), LT("MV023_0080")), AnimalCount(), 2,
                                         m_keys.blupRetryWaitMs);
    // The rows before the first that failed are taken. The breeding values not taken become
    // 0, so the criterion copies zeros and the tie-break chooses; the inbreeding coefficients
    // not taken stay (0 would corrupt the next year's Mendelian sampling).
    for (int i = 1; i <= AnimalCount(); ++i) {
        PopsimAnimal& a = animals[static_cast<size_t>(i)];
        // With 100 animals and 60 good rows, animals 1 to 60 take both values, while 61 to 100 get
        // breeding value 0 and keep their coefficient.
        if (i <= r.goodRows) {
            const auto& row = r.rows[static_cast<size_t>(i - 1)];
            a.EBV = row[0];
            a.Inbreeding = static_cast<float>(row[1]);
        } else {
            a.EBV = 0;
        }
    }
    if (!r.ok()) reportLibraryFailure(r, report, LT("MV023_0068"), LT("MV023_0071"));
}

void PopsimCore::adoptResults(const PopsimSettings& settings, int firstYear, int firstAliveYear, int currentYear,
                              std::vector<PopsimAnimal> animalsIn, std::vector<PopsimYear> yearsIn)
{
    PopulationRun::adoptResults(settings, firstYear, firstAliveYear, currentYear, std::move(animalsIn), std::move(yearsIn));
    // Derived again because takePrepared is not called here. The lower bound of 0 keeps the root
    // real for a heritability outside 0 to 1: 1.2 gives ResSD 0 instead of NaN.
    GenSD = s.StdDev * std::sqrt(std::max(0.0, s.herit));
    ResSD = s.StdDev * std::sqrt(std::max(0.0, 1 - s.herit));
}

namespace evsolvefiles {

QStringList pedigreeLines(const std::vector<PopsimAnimal>& animals)
{
    return pedigreeWorkLines(animals);
}

QStringList blupLines(const PopsimCore& core, const QString& yearName, const QString& sexName)
{
    // Apostrophes inside a name are removed, since one would end the quoted text too early.
    auto name = [](QString t) { return QLatin1Char('\'') + t.remove(QLatin1Char('\'')) + QLatin1Char('\''); };
    const PopsimSettings& s = core.s;
    const int n = core.AnimalCount();
    QStringList lines;
    lines.reserve(n + 6);
    lines << printNumber(1);
    lines << printNumber(n) + printNumber(1) + printNumber(2) + printNumber(0);
    // Birth years become levels counted from 1: with first year 2000 and current year 2003 there
    // are 4 levels, and an animal born in 2002 has level 3.
    lines << name(yearName) + printNumber(core.CurrentYear - core.FirstYear + 1);
    lines << name(sexName) + printNumber(2);
    // Genetic variance first, residual variance second: a StdDev of 10 and heritability 0.25 give
    // 25 and 75.
    lines << printNumber(s.StdDev * s.StdDev * s.herit, 15);
    lines << printNumber((1 - s.herit) * s.StdDev * s.StdDev, 15);
    for (int i = 1; i <= n; ++i) {
        const PopsimAnimal& a = core.animals[static_cast<size_t>(i)];
        // One line per animal in number order, because evsolveBlup assigns result row i - 1 to
        // animal i. Sex 0 and 1 are written as levels 1 and 2.
        lines << blupRecordHead(a.AnimalSire, a.AnimalDam, a.BirthYear - core.FirstYear + 1, a.AnimalSex + 1, true)
                + printNumber(a.Phenotype);
    }
    return lines;
}

} // namespace evsolvefiles
} // namespace tavir
