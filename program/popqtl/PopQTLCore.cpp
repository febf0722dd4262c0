#include "PopQTLCore.h"

#include "MultiTraitCore.h"

#include "CoreData.h"
#include "LangTexts.h"
#include "NumberText.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

const MultiTraitKeys kKeys{"MV022_0077", "MV022_0078", "MV022_0079", "MV022_0080", "MV022_0082", "MV022_0083",
                           "MV022_0021", " (%1 correlations, trait %2)", "MV022_0085", "MV022_0086", "MV022_0087",
                           "MV022_0088", "MV022_0089", "MV022_0090", "MV022_0091", "MV022_0092"};

PopulationRefusal plain(const QString& text) { return PopulationRefusal{nullptr, nullptr, text}; }

double clampedFrequency(double q) { return q >= 0 ? std::min(q, 1.0) : 0.0; }   // NaN gives 0

} // namespace

void PopQTLSettings::takeInput(const PopQTLInput& in)
{
    PopsimMTSettings::takeInput(in);
    QtlFreq = in.QtlFreq;
    QtlEffect1 = in.QtlEffect1;
    QtlEffect2 = in.QtlEffect2;
    QtlWeight = in.QtlWeight;
}

GenotypeValues genotypeValues(double q, const QtlEffects& e1, const QtlEffects& e2)
{
    GenotypeValues g{};
    for (size_t t = 0; t < 4; ++t) {
        g[t][0] = static_cast<float>(2 * q * e1[t]);
        g[t][2] = static_cast<float>(2 * ((1 - q) * e1[t] + q * e2[t]));
        g[t][1] = static_cast<float>((double(g[t][0]) + g[t][2]) / 2);
    }
    return g;
}

PopQTLCore::PopQTLCore(Random& random, UiServices& engineUi) : m_random(random), m_engineUi(engineUi)
{
    library.errorWord = LT("MV022_0017");
    // A result that could not be read is not read again: an unchanged file cannot get better.
    library.readAttempts = 1;
}

void PopQTLCore::say(const char* key)
{
    if (progress) progress(LT(key));
}

void PopQTLCore::halt(YearReport& report, const QString& why)
{
    m_halted = true;
    report.failed = true;
    report.beep = true;
    report.messages << why;
}

float PopQTLCore::qtlEffect(const PopQTLAnimal& a, size_t t) const
{
    return a.QtlGenotype == 1 ? s.QtlEffect1[t] : a.QtlGenotype == 2 ? s.QtlEffect2[t] : 0.0f;
}

double PopQTLCore::livingAlleleFrequency() const
{
    long n = 0, copies = 0;
    for (int i = std::max(1, FirstAliveAnimal); i <= AnimalCount(); ++i) {
        const PopQTLAnimal& a = animals[static_cast<size_t>(i)];
        if (a.AnimalStatus != 1) continue;
        ++n;
        copies += a.QtlGenotype;
    }
    return n > 0 ? double(copies) / (2.0 * n) : 0.0;
}

std::optional<PopulationRefusal> PopQTLCore::prepare(const PopQTLSettings& s, QStringList* warnings)
{
    MultiTraitFactors f;
    if (auto why = prepareTraits(s, kKeys, f, warnings)) return why;
    m_genSD = f.genSD;
    m_resSD = f.resSD;
    m_resCorr = f.resCorr;
    m_genL = f.genL;
    m_resL = f.resL;
    if (auto why = checkLittersAndAges(s, kKeys)) return why;
    // Like the other effects they must leave the single-precision records finite.
    for (size_t t = 0; t < 4; ++t)
        if (!(std::fabs(s.QtlEffect1[t]) <= 1e30f && std::fabs(s.QtlEffect2[t]) <= 1e30f && std::fabs(s.QtlWeight) <= 1e30f))
            return plain(QStringLiteral("The QTL effects and weight must be numbers no larger than 1E+30 in size."));
    if (auto why = checkCapacity(s, kPopQTLMaxAnimals)) return why;
    const double e = multiTraitExpectedLitter(s);
    const double dams = double(s.nSires) * s.nDams;
    const double base = multiTraitBaseAnimals(s);
    // The window must hold every animal that can still be alive: the births of the oldest
    // breeding age's year up to this year, with room for large litters, and the base.
    if (s.PedigreeWindow == 1) {
        const double oldest = std::max(s.MaleLastDrop, s.FemaleLastDrop);
        const double need = std::ceil(std::max(base, s.nSires + dams) + (oldest + 1) * 1.25 * dams * e);
        if (s.PedigreeWindowSize < need)
            return plain(QStringLiteral("The pedigree window of %1 animals is too small for the animals that can be alive "
                                        "at once; it must keep at least %2 animals.").arg(s.PedigreeWindowSize).arg(need));
    }
    return std::nullopt;
}

std::optional<PopulationRefusal> PopQTLCore::startRun(const PopQTLSettings& settings, YearReport& warnings)
{
    if (auto why = prepare(settings, &warnings.messages)) return why;
    if (!warnings.messages.isEmpty()) warnings.beep = true;
    m_random.applyRunSeed(settings.Rseed);
    s = settings;
    s.QtlFreq = clampedFrequency(s.QtlFreq);
    GenSD = m_genSD;
    ResSD = m_resSD;
    ResCorr = m_resCorr;
    GenCholesky = m_genL;
    ResCholesky = m_resL;
    GenoValue = {};
    m_hasRun = true;
    m_halted = false;
    planBase(s, std::floor(0.5 * s.nSires * s.nDams * multiTraitExpectedLitter(s) + 0.5), multiTraitMaxAnimals(s));
    int sireCount = 0, damCount = 0;
    for (int y = FirstYear; y <= s.YearGo - 1; ++y) {
        CurrentYear = y;
        buildCohort(y, sireCount, damCount);
    }
    CurrentYear = s.YearGo - 1;
    return std::nullopt;
}

// Breeding values and phenotypes without the QTL effect: the phenotype is summed in double
// precision (with `extra`, the base animals' sex effect) and rounded to single precision.
PopQTLAnimal PopQTLCore::makeAnimal(const Traits& parentMean, double mendelian, const Traits& yearEffect, double extraSign)
{
    PopQTLAnimal a;
    a.AnimalStatus = 1;
    const Traits g = correlatedNormals<kMTTraits>(m_random, GenCholesky);
    const Traits r = correlatedNormals<kMTTraits>(m_random, ResCholesky);
    for (size_t t = 0; t < kMTTraits; ++t) {
        a.TrueBV[t] = parentMean[t] + g[t] * GenSD[t] * mendelian;
        a.Phenotype[t] = static_cast<float>(ResSD[t] * r[t] + a.TrueBV[t] + s.MaternalDeviations[t] + yearEffect[t]
                                            + extraSign * s.SexEff[t] / 2);
    }
    return a;
}

void PopQTLCore::buildCohort(int y, int& sireCount, int& damCount)
{
    const Traits yearEffect = drawYearEffects(m_random, s.YSD);
    Traits sumMale{}, sumFemale{};
    buildBaseCohort(s, y, sireCount, damCount, [&](int sex) {
        // Each copy is the allele with probability QtlFreq.
        const double u1 = m_random.uniform(), u2 = m_random.uniform();
        const int genotype = static_cast<int>(std::floor(u1 + s.QtlFreq)) + static_cast<int>(std::floor(u2 + s.QtlFreq));
        PopQTLAnimal a = makeAnimal(s.DirectMeans, 1.0, yearEffect, sex == 1 ? 1.0 : -1.0);
        a.QtlGenotype = std::clamp(genotype, 0, 2);
        a.AnimalSex = sex;
        a.BirthYear = y;
        for (size_t t = 0; t < kMTTraits; ++t) {
            a.Phenotype[t] = static_cast<float>(a.Phenotype[t] + qtlEffect(a, t));
            (sex == 1 ? sumMale : sumFemale)[t] += a.Phenotype[t];
        }
        animals.push_back(a);
    });
    PopQTLYear& yr = year(y);
    setYearMeans(yr, sumMale, yr.BaseMaleCount, sumFemale, yr.BaseFemaleCount);
}

YearReport PopQTLCore::computeBaseCriterion()
{
    YearReport report;
    if (m_hasRun) computeCriterion(report);
    return report;
}

YearReport PopQTLCore::simulateYear()
{
    YearReport report;
    if (!m_hasRun || runComplete()) return report;
    if (m_halted) {
        report.failed = true;
        return report;
    }
    ++CurrentYear;
    report.simulated = true;
    breedOffspring(report);
    if (m_halted) return report;
    cullAnimals(s, m_random);
    selectParents(report);
    if (!m_halted && s.MatingCode == 1) shuffleDams(m_random);
    if (!m_halted && AnimalCount() > kPopQTLMaxAnimals)
        halt(report, QStringLiteral("More than %1 animals are on record; the run stops here.").arg(kPopQTLMaxAnimals));
    return report;
}

int PopQTLCore::passedAllele(int parentGenotype)
{
    // A parent with one copy passes it on a draw of at least 0.5; two copies always pass.
    const double u = m_random.uniform();
    return std::clamp(static_cast<int>(std::floor(u + parentGenotype / 2.0)), 0, 1);
}

void PopQTLCore::breedOffspring(YearReport& report)
{
    say("MV022_0015");
    const int c = CurrentYear;
    const Traits yearEffect = drawYearEffects(m_random, s.YSD);
    year(c).YearFirstAnimal = AnimalCount() + 1;
    int males = 0, females = 0;
    Traits sumMale{}, sumFemale{};
    breedLitters(s, s.LitterProbMaiden, s.LitterProbAdult, m_random, [&](int sire, int dam) {
        const int fromSire = passedAllele(animals[static_cast<size_t>(sire)].QtlGenotype);
        const int fromDam = passedAllele(animals[static_cast<size_t>(dam)].QtlGenotype);
        const PopQTLAnimal& sa = animals[static_cast<size_t>(sire)];
        const PopQTLAnimal& da = animals[static_cast<size_t>(dam)];
        const double m = std::sqrt(0.25 * (2.0 - sa.Inbreeding - da.Inbreeding));
        Traits mid{};
        for (size_t t = 0; t < kMTTraits; ++t) mid[t] = 0.5 * sa.TrueBV[t] + 0.5 * da.TrueBV[t];
        PopQTLAnimal a = makeAnimal(mid, m, yearEffect, 0.0);
        a.QtlGenotype = fromSire + fromDam;
        a.AnimalSire = s.RecordSire == 1 ? sire : 0;
        a.AnimalDam = s.RecordDam == 1 ? dam : 0;
        a.BirthYear = c;
        const bool female = m_random.uniform() < 0.5;
        a.AnimalSex = female ? 0 : 1;
        (female ? females : males)++;
        for (size_t t = 0; t < kMTTraits; ++t) {
            const double half = s.SexEff[t] / 2;
            a.Phenotype[t] = static_cast<float>(a.Phenotype[t] + qtlEffect(a, t));
            a.Phenotype[t] = static_cast<float>(a.Phenotype[t] + (female ? -half : half));
            (female ? sumFemale : sumMale)[t] += a.Phenotype[t];
        }
        animals.push_back(a);
    });
    PopQTLYear& yr = year(c);
    setYearMeans(yr, sumMale, males, sumFemale, females);
    yr.YearLastAnimal = AnimalCount();
    const bool due = s.InbreedingOption == 2 || (s.InbreedingOption == 1 && c == s.YearGo + s.NumYears);
    if (due && s.CriterionCode != 4 && !inbreedingStep(report)) return;
    if (s.PedigreeWindow == 1) keepPedigreeWindow(report);
}

bool PopQTLCore::keepPedigreeWindow(YearReport& report)
{
    const int drop = AnimalCount() - whole(s.PedigreeWindowSize);
    if (drop < 1) return true;
    // A living animal must never fall out of the window: its records and parents would go.
    for (int i = 1; i <= drop; ++i) {
        if (animals[static_cast<size_t>(i)].AnimalStatus == 1) {
            halt(report, QStringLiteral("The pedigree window of %1 animals is too small: animal %2 is still alive. "
                                        "The run stops here; use a larger window.").arg(s.PedigreeWindowSize).arg(i));
            return false;
        }
    }
    shiftPedigreeWindow(s.PedigreeWindowSize);
    const int c = CurrentYear;
    const int maleYear = whole(c - (s.MaleFirstDrop - 1.0)), femaleYear = whole(c - (s.FemaleFirstDrop - 1.0));
    const bool ok = (hasYear(maleYear) && year(maleYear).YearLastAnimal >= 1)
        && (hasYear(femaleYear) && year(femaleYear).YearLastAnimal >= 1) && FirstAliveAnimal >= 1;
    if (!ok) {
        halt(report, QStringLiteral("The pedigree window of %1 animals no longer holds the candidates of breeding age; "
                                    "the run stops here.").arg(s.PedigreeWindowSize));
        return false;
    }
    return true;
}

bool PopQTLCore::inbreedingStep(YearReport& report)
{
    say("MV022_0016");
    library.onRetry = [this](int attempt) { if (progress) progress(LT("MV022_0020") + QString::number(attempt)); };
    const EvsolveOutcome r = library.run(popQTLPedigreeLines(animals), AnimalCount(), 1);
    for (int i = 1; i <= r.goodRows; ++i)
        animals[static_cast<size_t>(i)].Inbreeding = static_cast<float>(r.rows[static_cast<size_t>(i - 1)][0]);
    if (r.ok()) return true;
    reportLibraryFailure(r, report, LT("MV022_0018"), LT("MV022_0019") + QLatin1Char(' '));
    return false;
}

void PopQTLCore::computeCriterion(YearReport& report)
{
    const int n = AnimalCount();
    const int from = std::max(1, FirstAliveAnimal);
    GenoValue = {};
    switch (s.CriterionCode) {
    case 1:
        for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].SelCriterion = m_random.uniform();
        break;
    case 2:
        if (s.QtlKnown) GenoValue = genotypeValues(livingAlleleFrequency(), s.QtlEffect1, s.QtlEffect2);
        for (int i = from; i <= n; ++i) {
            PopQTLAnimal& a = animals[static_cast<size_t>(i)];
            double v = 0;
            for (size_t t = 0; t < kMTTraits; ++t) {
                if (!s.QtlKnown) {
                    v += s.IndexWeights[t] * a.Phenotype[t];
                    continue;
                }
                // The record without the animal's own QTL effect, and the QTL once as the
                // breeding value of its genotype.
                const float corrected = a.Phenotype[t] - qtlEffect(a, t);
                v += s.IndexWeights[t] * corrected
                    + s.EconWeights[t] * s.QtlWeight * GenoValue[t][static_cast<size_t>(std::clamp(a.QtlGenotype, 0, 2))];
            }
            a.SelCriterion = v;
        }
        break;
    case 4:
        say("MV022_0133");
        evsolveBlup(report);   // on failure the earlier breeding values stay (newborns have 0)
        for (int i = from; i <= n; ++i) {
            PopQTLAnimal& a = animals[static_cast<size_t>(i)];
            double v = 0;
            for (size_t t = 0; t < kMTTraits; ++t) v += a.EBV[t] * s.EconWeights[t];
            a.SelCriterion = v;
        }
        break;
    default:
        return;   // refused when the input file is read
    }
    for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].CriterionCopy = animals[static_cast<size_t>(i)].SelCriterion;
}

QStringList PopQTLCore::blupLines() const
{
    const int n = AnimalCount();
    QStringList lines = multiTraitBlupHead(n, LT("MV022_0130"), CurrentYear - FirstYear + 1, LT("MV022_0131"), s.GenCorr,
                                           GenSD, ResCorr, ResSD);
    // The levels come from each animal's own birth year and sex, so every animal has them
    // whatever criterion was in use when it was born.
    for (int i = 1; i <= n; ++i) {
        const PopQTLAnimal& a = animals[static_cast<size_t>(i)];
        QString l = printNumber(a.AnimalSire) + printNumber(a.AnimalDam) + QLatin1Char(' ')
            + printNumber(a.BirthYear - FirstYear + 1) + QLatin1Char(' ') + printNumber(a.AnimalSex + 1);
        for (size_t t = 0; t < kMTTraits; ++t)
            l += printNumber(s.QtlKnown ? a.Phenotype[t] - qtlEffect(a, t) : a.Phenotype[t]);
        lines << l;
    }
    return lines;
}

bool PopQTLCore::evsolveBlup(YearReport& report)
{
    if (s.QtlKnown) GenoValue = genotypeValues(livingAlleleFrequency(), s.QtlEffect1, s.QtlEffect2);
    library.onRetry = [this](int attempt) { if (progress) progress(LT("MV022_0129") + QLatin1Char(' ') + QString::number(attempt)); };
    const EvsolveOutcome r = library.run(blupLines(), AnimalCount(), kMTTraits + 1);
    for (int i = 1; i <= r.goodRows; ++i) {
        const auto& row = r.rows[static_cast<size_t>(i - 1)];
        PopQTLAnimal& a = animals[static_cast<size_t>(i)];
        for (size_t t = 0; t < kMTTraits; ++t) {
            float ebv = static_cast<float>(row[t]);
            if (s.QtlKnown)
                ebv = static_cast<float>(ebv + s.QtlWeight * GenoValue[t][static_cast<size_t>(std::clamp(a.QtlGenotype, 0, 2))]);
            a.EBV[t] = ebv;
        }
        a.Inbreeding = static_cast<float>(row[kMTTraits]);
    }
    if (r.ok()) return true;
    reportLibraryFailure(r, report, LT("MV022_0127"), LT("MV022_0128") + QLatin1Char(' '));
    return false;
}

void PopQTLCore::selectParents(YearReport& report)
{
    computeCriterion(report);
    say("MV022_0116");
    const SelectionCount n = PopulationEngine::selectParents(s);
    // Places beyond the candidates would repeat animals; the run stops instead.
    if (n.sireCandidates == 0 || n.damCandidates == 0 || n.shortfall)
        halt(report, LT("MV022_0117") + QLatin1Char(' ') + QString::number(n.males) + LT("MV022_0118") + QLatin1Char(' ')
                         + QString::number(n.females) + LT("MV022_0119") + QLatin1Char('\r') + LT("MV022_0120")
                         + QStringLiteral("\r\r") + LT("MV022_0121"));
}

void PopQTLCore::adoptResults(const PopQTLSettings& settings, int firstYear, int firstAliveYear, int currentYear,
                              std::vector<PopQTLAnimal> animalsIn, std::vector<PopQTLYear> yearsIn)
{
    s = settings;
    adoptRunState(s, firstYear, firstAliveYear, currentYear, std::move(animalsIn), std::move(yearsIn));
    GenoValue = {};
    GenoValue = {};
    // A read run is looked at, not continued: its selection state is not in the file.
    m_hasRun = false;
    m_halted = false;
}

QStringList popQTLPedigreeLines(const std::vector<PopQTLAnimal>& animals)
{
    return multiTraitPedigreeLines(animals);
}

} // namespace tavir
