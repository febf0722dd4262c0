#include "PopQTLCore.h"

#include "CoreData.h"
#include "LangTexts.h"
#include "NumberText.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

double expectedLitter(const PopQTLSettings& s)
{
    double e = 0;
    for (size_t k = 0; k < 5; ++k) e += s.LitterSize[k] * s.LitterProbAdult[k];
    return e;
}

double sumOf(const std::array<double, 5>& p)
{
    double s = 0;
    for (double v : p) s += v;
    return s;
}

double maxAnimalsFor(const PopQTLSettings& s)
{
    const double e = expectedLitter(s);
    double m = (s.NumYears + s.FemaleFirstDrop) * 1.15 * s.nSires * s.nDams * e + double(s.nSires) * s.nDams + s.nSires;
    if (s.PedigreeWindow == 1) {
        const double w = s.PedigreeWindowSize + 1.25 * s.nSires * s.nDams * e;
        if (m > w) m = w;
    }
    if (m < 100) m = 130;
    return m;
}

PopulationRefusal plain(const QString& text) { return PopulationRefusal{nullptr, nullptr, text}; }

QString traitNumber(int t) { return QLatin1Char(' ') + QString::number(t); }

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
    for (int t = 1; t <= kMTTraits; ++t) {
        const size_t i = static_cast<size_t>(t - 1);
        const double h2 = s.Heritabilities[i];
        if (!(h2 >= 0 && h2 <= 1))
            return plain(QStringLiteral("The heritability of trait %1 (%2) must lie between 0 and 1. "
                                        "Correct it in the core data.").arg(t).arg(h2));
        if (!(s.PhenSD[i] >= 0))
            return plain(QStringLiteral("The standard deviation of trait %1 cannot be negative.").arg(t));
        m_genSD[i] = s.PhenSD[i] * std::sqrt(h2);
        m_resSD[i] = s.PhenSD[i] * std::sqrt(1 - h2);
        if (!(m_resSD[i] > 0)) return plain(LT("MV022_0077") + traitNumber(t) + LT("MV022_0078"));
    }
    // Residual correlations from the phenotypic and genetic covariances.
    for (int t = 0; t < kMTTraits; ++t) {
        for (int u = 0; u < kMTTraits; ++u) {
            const float P = static_cast<float>(s.PhenSD[t] * s.PhenCorr[t][u] * s.PhenSD[u]);
            const double G = s.GenCorr[t][u] * m_genSD[t] * m_genSD[u];
            double r = static_cast<float>((P - G) / (m_resSD[t] * m_resSD[u]));
            if (t == u) r = 1;
            if (r < -1 || r > 1) {
                if (warnings)
                    *warnings << LT(r < -1 ? "MV022_0079" : "MV022_0082") + traitNumber(t + 1)
                                     + LT(r < -1 ? "MV022_0080" : "MV022_0083") + traitNumber(u + 1);
                r = r < -1 ? -1 : 1;
            }
            m_resCorr[t][u] = r;
        }
    }
    // A matrix that is not positive definite would give traits with wrong variances.
    if (auto row = choleskyFactor<kMTTraits>(s.GenCorr, m_genL))
        return plain(LT("MV022_0021") + QStringLiteral(" (genetic correlations, trait %1)").arg(*row));
    if (auto row = choleskyFactor<kMTTraits>(m_resCorr, m_resL))
        return plain(LT("MV022_0021") + QStringLiteral(" (residual correlations, trait %1)").arg(*row));

    if (std::fabs(sumOf(s.LitterProbMaiden) - 1.0) > 0.00001) return PopulationRefusal{"MV022_0085", "MV022_0086", {}};
    if (std::fabs(sumOf(s.LitterProbAdult) - 1.0) > 0.00001) return PopulationRefusal{"MV022_0087", "MV022_0088", {}};
    if (s.FemaleFirstDrop < 1 || s.MaleFirstDrop < 1) return PopulationRefusal{"MV022_0089", "MV022_0090", {}};
    if (s.MaleLastDrop < s.MaleFirstDrop || s.FemaleLastDrop < s.FemaleFirstDrop)
        return PopulationRefusal{"MV022_0091", "MV022_0092", {}};
    // Inputs the checks above leave open.
    if (!(s.MaleSurvival >= 0 && s.MaleSurvival <= 1 && s.FemaleSurvival >= 0 && s.FemaleSurvival <= 1))
        return plain(QStringLiteral("Survival rates must lie between 0 and 1."));
    for (double v : s.YSD)
        if (!(v >= 0)) return plain(QStringLiteral("Standard deviations cannot be negative."));
    for (size_t t = 0; t < 4; ++t)
        if (!std::isfinite(s.QtlEffect1[t]) || !std::isfinite(s.QtlEffect2[t]) || !std::isfinite(s.QtlWeight))
            return plain(QStringLiteral("The QTL effects and weight must be numbers."));
    if (s.nSires < 1 || s.nDams < 1) return plain(QStringLiteral("At least one sire and one dam per sire are needed."));
    for (double v : s.LitterSize)
        if (!(v >= 0 && v <= 1000)) return plain(QStringLiteral("Litter sizes must lie between 0 and 1000."));
    if (s.NumYears < 1) return plain(QStringLiteral("At least one year must be simulated."));
    if (s.MaleLastDrop > 100 || s.FemaleLastDrop > 100)
        return plain(QStringLiteral("Breeding ages above 100 years are not supported."));
    const double e = expectedLitter(s);
    const double young = std::floor(0.5 * s.nSires * s.nDams * e + 0.5);
    const double dams = double(s.nSires) * s.nDams;
    const double base = s.nSires + std::max(0.0, double(s.MaleFirstDrop) - 1) * young + dams
        + std::max(0.0, double(s.FemaleFirstDrop) - 1) * young;
    if (dams > kPopQTLMaxAnimals || maxAnimalsFor(s) > kPopQTLMaxAnimals || base > kPopQTLMaxAnimals
        || double(s.YearGo) + s.NumYears > 32767 || double(s.YearGo) - 100 < -32768)
        return plain(QStringLiteral("This population would need more than %1 animals on record. "
                                    "Use fewer sires, dams, years or a smaller pedigree window.").arg(kPopQTLMaxAnimals));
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
    planBase(s, std::floor(0.5 * s.nSires * s.nDams * expectedLitter(s) + 0.5), maxAnimalsFor(s));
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
    Traits yearEffect{};
    for (size_t t = 0; t < kMTTraits; ++t) yearEffect[t] = s.YSD[t] * m_random.BoxMullerGuarded().sinPart;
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
    for (size_t t = 0; t < kMTTraits; ++t) {
        yr.YearMeanMale[t] = yr.BaseMaleCount > 1 ? sumMale[t] / yr.BaseMaleCount : sumMale[t];
        yr.YearMeanFemale[t] = yr.BaseFemaleCount > 1 ? sumFemale[t] / yr.BaseFemaleCount : sumFemale[t];
    }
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
    Traits yearEffect{};
    for (size_t t = 0; t < kMTTraits; ++t) yearEffect[t] = s.YSD[t] * m_random.BoxMullerGuarded().sinPart;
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
    for (size_t t = 0; t < kMTTraits; ++t) {
        yr.YearMeanFemale[t] = females > 1 ? sumFemale[t] / females : sumFemale[t];
        yr.YearMeanMale[t] = males > 1 ? sumMale[t] / males : sumMale[t];
    }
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
    report.failed = true;
    switch (r.kind) {
    case EvsolveOutcome::Kind::LibraryError: report.messages << LT("MV022_0018"); break;
    case EvsolveOutcome::Kind::Mismatch:
        report.beep = true;
        report.messages << LT("MV022_0019") + QLatin1Char(' ') + QString::number(r.mismatchAt);
        break;
    default: report.messages << r.why; break;
    }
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
    auto name = [](QString t) { return QLatin1Char('\'') + t.remove(QLatin1Char('\'')) + QLatin1Char('\''); };
    const int n = AnimalCount();
    QStringList lines;
    lines.reserve(n + 12);
    lines << printNumber(1);
    lines << printNumber(n) + printNumber(kMTTraits) + printNumber(2) + printNumber(0);
    lines << name(LT("MV022_0130")) + printNumber(CurrentYear - FirstYear + 1);
    lines << name(LT("MV022_0131")) + printNumber(2);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < kMTTraits; ++i) {
            QString row;
            for (size_t j = 0; j < kMTTraits; ++j)
                row += pass == 0 ? printNumber(s.GenCorr[i][j] * GenSD[i] * GenSD[j], 15)
                                 : printNumber(ResCorr[i][j] * ResSD[i] * ResSD[j], 15);
            lines << row;
        }
    }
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
    report.failed = true;
    switch (r.kind) {
    case EvsolveOutcome::Kind::LibraryError: report.messages << LT("MV022_0127"); break;
    case EvsolveOutcome::Kind::Mismatch:
        report.beep = true;
        report.messages << LT("MV022_0128") + QLatin1Char(' ') + QString::number(r.mismatchAt);
        break;
    default: report.messages << r.why; break;
    }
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
    GenoValue = {};
    // A read run is looked at, not continued: its selection state is not in the file.
    m_hasRun = false;
    m_halted = false;
}

QStringList popQTLPedigreeLines(const std::vector<PopQTLAnimal>& animals)
{
    QStringList lines;
    const int n = static_cast<int>(animals.size()) - 1;
    lines.reserve(n + 2);
    lines << printNumber(2) << printNumber(n);
    for (int i = 1; i <= n; ++i)
        lines << printNumber(animals[static_cast<size_t>(i)].AnimalSire) + printNumber(animals[static_cast<size_t>(i)].AnimalDam);
    return lines;
}

} // namespace tavir
