#include "PopsimMTCore.h"

#include "CoreData.h"
#include "LangTexts.h"
#include "NumberText.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

double expectedLitter(const PopsimMTSettings& s)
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

double maxAnimalsFor(const PopsimMTSettings& s)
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

} // namespace

void PopsimMTSettings::takeInput(const PopsimMTInput& in)
{
    PedigreeWindow = in.PedigreeWindow;
    PedigreeWindowSize = in.PedigreeWindowSize;
    Rseed = in.Rseed;
    InbreedingOption = in.InbreedingOption;
    RecordSire = in.RecordSire;
    RecordDam = in.RecordDam;
    FixedUsed = in.FixedUsed;
    YSD = in.YSD;
    SexEff = in.SexEff;
    CriterionCode = in.CriterionCode;
    MatingCode = in.MatingCode;
    ReplacementPolicy = in.ReplacementPolicy;
    YearGo = in.YearGo;
    NumYears = in.NumYears;
    LitterSize = in.LitterSize;
    LitterProbMaiden = in.LitterProbMaiden;
    LitterProbAdult = in.LitterProbAdult;
}

void PopsimMTSettings::takeTraits(const CoreData& d)
{
    for (int t = 1; t <= kMTTraits; ++t) {
        const size_t i = static_cast<size_t>(t - 1);
        DirectMeans[i] = d.DirectMeans[t][1];
        MaternalDeviations[i] = d.MaternalDeviations[t][1];
        PhenSD[i] = d.PhenSD[t];
        Heritabilities[i] = d.Heritabilities[t];
        IndexWeights[i] = d.IndexWeights[t];
        EconWeights[i] = d.EconWeights[t];
        for (int u = 1; u <= kMTTraits; ++u) {
            GenCorr[i][static_cast<size_t>(u - 1)] = d.GenCorr[t][u];
            PhenCorr[i][static_cast<size_t>(u - 1)] = d.PhenCorr[t][u];
        }
    }
    takeAges(d);
}

void PopsimMTSettings::giveTraits(CoreData& d) const
{
    for (int t = 1; t <= kMTTraits; ++t) {
        const size_t i = static_cast<size_t>(t - 1);
        d.DirectMeans[t][1] = static_cast<float>(DirectMeans[i]);
        d.PhenSD[t] = static_cast<float>(PhenSD[i]);
        d.Heritabilities[t] = static_cast<float>(Heritabilities[i]);
        for (int u = 1; u <= kMTTraits; ++u) {
            d.GenCorr[t][u] = static_cast<float>(GenCorr[i][static_cast<size_t>(u - 1)]);
            d.PhenCorr[t][u] = static_cast<float>(PhenCorr[i][static_cast<size_t>(u - 1)]);
        }
    }
    giveAges(d);
}

PopsimMTCore::PopsimMTCore(Random& random, UiServices& engineUi) : m_random(random), m_engineUi(engineUi) {}

void PopsimMTCore::say(const char* key)
{
    if (progress) progress(LT(key));
}

std::optional<PopulationRefusal> PopsimMTCore::prepare(const PopsimMTSettings& s, QStringList* warnings)
{
    for (int t = 1; t <= kMTTraits; ++t) {
        const size_t i = static_cast<size_t>(t - 1);
        const double h2 = s.Heritabilities[i];
        if (!(h2 >= 0 && h2 <= 1) || !(s.PhenSD[i] >= 0))
            return plain(QStringLiteral("The heritability of trait %1 must lie between 0 and 1 and its standard deviation "
                                        "cannot be negative.").arg(t));
        m_genSD[i] = s.PhenSD[i] * std::sqrt(h2);
        m_resSD[i] = s.PhenSD[i] * std::sqrt(1 - h2);
        if (!(m_resSD[i] > 0)) return PopulationRefusal{nullptr, nullptr, LT("MV024_0074") + traitNumber(t) + LT("MV024_0075")};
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
                    *warnings << LT(r < -1 ? "MV024_0076" : "MV024_0079") + traitNumber(t + 1)
                                     + LT(r < -1 ? "MV024_0077" : "MV024_0080") + traitNumber(u + 1);
                r = r < -1 ? -1 : 1;
            }
            m_resCorr[t][u] = r;
        }
    }
    // A matrix that is not positive definite would give traits with wrong variances.
    if (auto row = choleskyFactor<kMTTraits>(s.GenCorr, m_genL))
        return PopulationRefusal{nullptr, nullptr, LT("MV024_0021") + QStringLiteral("genetic correlations, trait %1.").arg(*row)};
    if (auto row = choleskyFactor<kMTTraits>(m_resCorr, m_resL))
        return PopulationRefusal{nullptr, nullptr, LT("MV024_0021") + QStringLiteral("residual correlations, trait %1.").arg(*row)};

    if (std::fabs(sumOf(s.LitterProbMaiden) - 1.0) > 0.00001) return PopulationRefusal{"MV024_0082", "MV024_0083", {}};
    if (std::fabs(sumOf(s.LitterProbAdult) - 1.0) > 0.00001) return PopulationRefusal{"MV024_0084", "MV024_0085", {}};
    if (s.FemaleFirstDrop < 1 || s.MaleFirstDrop < 1) return PopulationRefusal{"MV024_0086", "MV024_0087", {}};
    if (s.MaleLastDrop < s.MaleFirstDrop || s.FemaleLastDrop < s.FemaleFirstDrop)
        return PopulationRefusal{"MV024_0088", "MV024_0089", {}};
    // Inputs the checks above leave open.
    if (!(s.MaleSurvival >= 0 && s.MaleSurvival <= 1 && s.FemaleSurvival >= 0 && s.FemaleSurvival <= 1))
        return plain(QStringLiteral("Survival rates must lie between 0 and 1."));
    for (double v : s.YSD)
        if (!(v >= 0)) return plain(QStringLiteral("Standard deviations cannot be negative."));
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
    if (dams > kPopsimMTMaxAnimals || maxAnimalsFor(s) > kPopsimMTMaxAnimals || base > kPopsimMTMaxAnimals
        || double(s.YearGo) + s.NumYears > 32767 || double(s.YearGo) - 100 < -32768)
        return plain(QStringLiteral("This population would need more than %1 animals on record. "
                                    "Use fewer sires, dams, years or a smaller pedigree window.").arg(kPopsimMTMaxAnimals));
    if (s.PedigreeWindow == 1 && s.PedigreeWindowSize < base + 1.25 * dams * e)
        return plain(QStringLiteral("The pedigree window must keep at least the base population and one year's offspring "
                                    "(%1 animals).").arg(std::ceil(base + 1.25 * dams * e)));
    return std::nullopt;
}

std::optional<PopulationRefusal> PopsimMTCore::startRun(const PopsimMTSettings& settings, YearReport& warnings)
{
    if (auto why = prepare(settings, &warnings.messages)) return why;
    if (!warnings.messages.isEmpty()) warnings.beep = true;
    m_random.applyRunSeed(settings.Rseed);
    s = settings;
    GenSD = m_genSD;
    ResSD = m_resSD;
    ResCorr = m_resCorr;
    GenCholesky = m_genL;
    ResCholesky = m_resL;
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

PopsimMTAnimal PopsimMTCore::makeAnimal(const Traits& parentMean, double mendelian, const Traits& yearEffect, int sex, bool base)
{
    PopsimMTAnimal a;
    a.AnimalStatus = 1;
    a.AnimalSex = sex;
    const Traits g = correlatedNormals<kMTTraits>(m_random, GenCholesky);
    const Traits r = correlatedNormals<kMTTraits>(m_random, ResCholesky);
    for (size_t t = 0; t < kMTTraits; ++t) {
        a.TrueBV[t] = parentMean[t] + g[t] * GenSD[t] * mendelian;
        const double half = s.SexEff[t] / 2;
        const double p = a.TrueBV[t] + ResSD[t] * r[t] + s.MaternalDeviations[t] + yearEffect[t];
        a.Phenotype[t] = static_cast<float>(base ? p + (sex == 1 ? half : -half) : p);
    }
    return a;
}

void PopsimMTCore::buildCohort(int y, int& sireCount, int& damCount)
{
    Traits yearEffect{};
    for (size_t t = 0; t < kMTTraits; ++t) yearEffect[t] = s.YSD[t] * m_random.BoxMullerGuarded().sinPart;
    Traits sumMale{}, sumFemale{};
    buildBaseCohort(s, y, sireCount, damCount, [&](int sex) {
        PopsimMTAnimal a = makeAnimal(s.DirectMeans, 1.0, yearEffect, sex, true);
        a.BirthYear = y;
        Traits& sum = sex == 1 ? sumMale : sumFemale;
        for (size_t t = 0; t < kMTTraits; ++t) sum[t] += a.Phenotype[t];
        animals.push_back(a);
    });
    PopsimMTYear& yr = year(y);
    for (size_t t = 0; t < kMTTraits; ++t) {
        yr.YearMeanMale[t] = yr.BaseMaleCount > 1 ? sumMale[t] / yr.BaseMaleCount : sumMale[t];
        yr.YearMeanFemale[t] = yr.BaseFemaleCount > 1 ? sumFemale[t] / yr.BaseFemaleCount : sumFemale[t];
    }
}

YearReport PopsimMTCore::computeBaseCriterion()
{
    YearReport report;
    if (m_hasRun) computeCriterion(report);
    return report;
}

YearReport PopsimMTCore::simulateYear()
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
    cullAnimals(s, m_random);
    selectParents(report);
    if (!m_halted && s.MatingCode == 1) shuffleDams(m_random);
    if (AnimalCount() > kPopsimMTMaxAnimals) {
        m_halted = true;
        report.messages << QStringLiteral("More than %1 animals are on record; the run stops here.").arg(kPopsimMTMaxAnimals);
    }
    if (m_halted) report.failed = true;
    return report;
}

void PopsimMTCore::breedOffspring(YearReport& report)
{
    say("MV024_0015");
    const int c = CurrentYear;
    Traits yearEffect{};
    for (size_t t = 0; t < kMTTraits; ++t) yearEffect[t] = s.YSD[t] * m_random.BoxMullerGuarded().sinPart;
    year(c).YearFirstAnimal = AnimalCount() + 1;
    int males = 0, females = 0;
    Traits sumMale{}, sumFemale{};
    breedLitters(s, s.LitterProbMaiden, s.LitterProbAdult, m_random, [&](int sire, int dam) {
        const PopsimMTAnimal& sa = animals[static_cast<size_t>(sire)];
        const PopsimMTAnimal& da = animals[static_cast<size_t>(dam)];
        const double m = std::sqrt(0.25 * (2.0 - sa.Inbreeding - da.Inbreeding));
        Traits mid{};
        for (size_t t = 0; t < kMTTraits; ++t) mid[t] = 0.5 * sa.TrueBV[t] + 0.5 * da.TrueBV[t];
        PopsimMTAnimal a = makeAnimal(mid, m, yearEffect, 0, false);
        a.AnimalSire = s.RecordSire == 1 ? sire : 0;
        a.AnimalDam = s.RecordDam == 1 ? dam : 0;
        a.BirthYear = c;
        const bool female = m_random.uniform() < 0.5;
        a.AnimalSex = female ? 0 : 1;
        (female ? females : males)++;
        for (size_t t = 0; t < kMTTraits; ++t) {
            const double half = s.SexEff[t] / 2;
            a.Phenotype[t] = static_cast<float>(a.Phenotype[t] + (female ? -half : half));
            (female ? sumFemale : sumMale)[t] += a.Phenotype[t];
        }
        animals.push_back(a);
    });
    PopsimMTYear& yr = year(c);
    for (size_t t = 0; t < kMTTraits; ++t) {
        yr.YearMeanFemale[t] = females > 1 ? sumFemale[t] / females : sumFemale[t];
        yr.YearMeanMale[t] = males > 1 ? sumMale[t] / males : sumMale[t];
    }
    yr.YearLastAnimal = AnimalCount();
    const bool due = s.InbreedingOption == 2 || (s.InbreedingOption == 1 && c == s.YearGo + s.NumYears);
    if (due && s.CriterionCode != 4 && !inbreedingStep(report)) return;
    if (s.PedigreeWindow == 1) shiftPedigreeWindow(s.PedigreeWindowSize);
}

bool PopsimMTCore::inbreedingStep(YearReport& report)
{
    say("MV024_0016");
    library.onRetry = [this](int attempt) { if (progress) progress(LT("MV024_0020") + QString::number(attempt)); };
    const EvsolveOutcome r = library.run(popsimMTPedigreeLines(animals), AnimalCount(), 1);
    for (int i = 1; i <= r.goodRows; ++i)
        animals[static_cast<size_t>(i)].Inbreeding = static_cast<float>(r.rows[static_cast<size_t>(i - 1)][0]);
    if (r.ok()) return true;
    report.failed = true;
    switch (r.kind) {
    case EvsolveOutcome::Kind::LibraryError: report.messages << LT("MV024_0018"); break;
    case EvsolveOutcome::Kind::Mismatch:
        report.beep = true;
        report.messages << LT("MV024_0019") + QLatin1Char(' ') + QString::number(r.mismatchAt);
        break;
    default: report.messages << r.why; break;
    }
    return false;
}

void PopsimMTCore::computeCriterion(YearReport& report)
{
    const int n = AnimalCount();
    const int from = std::max(1, FirstAliveAnimal);
    switch (s.CriterionCode) {
    case 1:
        for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].SelCriterion = m_random.uniform();
        break;
    case 2:
        for (int i = from; i <= n; ++i) {
            PopsimMTAnimal& a = animals[static_cast<size_t>(i)];
            double v = 0;
            for (size_t t = 0; t < kMTTraits; ++t) v += s.IndexWeights[t] * a.Phenotype[t];
            a.SelCriterion = v;
        }
        break;
    case 4:
        say("MV024_0130");
        evsolveBlup(report);   // on failure the earlier breeding values stay (newborns have 0)
        for (int i = from; i <= n; ++i) {
            PopsimMTAnimal& a = animals[static_cast<size_t>(i)];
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

QStringList PopsimMTCore::blupLines(const QString& yearName, const QString& sexName) const
{
    auto name = [](QString t) { return QLatin1Char('\'') + t.remove(QLatin1Char('\'')) + QLatin1Char('\''); };
    const int n = AnimalCount();
    QStringList lines;
    lines.reserve(n + 12);
    lines << printNumber(1);
    lines << printNumber(n) + printNumber(kMTTraits) + printNumber(2) + printNumber(0);
    lines << name(yearName) + printNumber(CurrentYear - FirstYear + 1);
    lines << name(sexName) + printNumber(2);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < kMTTraits; ++i) {
            QString row;
            for (size_t j = 0; j < kMTTraits; ++j)
                row += pass == 0 ? printNumber(s.GenCorr[i][j] * GenSD[i] * GenSD[j], 15)
                                 : printNumber(ResCorr[i][j] * ResSD[i] * ResSD[j], 15);
            lines << row;
        }
    }
    for (int i = 1; i <= n; ++i) {
        const PopsimMTAnimal& a = animals[static_cast<size_t>(i)];
        QString l = printNumber(a.AnimalSire) + printNumber(a.AnimalDam) + printNumber(a.BirthYear - FirstYear + 1)
            + printNumber(a.AnimalSex + 1);
        for (float p : a.Phenotype) l += printNumber(p);
        lines << l;
    }
    return lines;
}

bool PopsimMTCore::evsolveBlup(YearReport& report)
{
    library.onRetry = [this](int attempt) { if (progress) progress(LT("MV024_0126") + QString::number(attempt)); };
    const EvsolveOutcome r = library.run(blupLines(LT("MV024_0127"), LT("MV024_0128")), AnimalCount(), kMTTraits + 1);
    for (int i = 1; i <= r.goodRows; ++i) {
        const auto& row = r.rows[static_cast<size_t>(i - 1)];
        PopsimMTAnimal& a = animals[static_cast<size_t>(i)];
        for (size_t t = 0; t < kMTTraits; ++t) a.EBV[t] = row[t];
        a.Inbreeding = static_cast<float>(row[kMTTraits]);
    }
    if (r.ok()) return true;
    report.failed = true;
    switch (r.kind) {
    case EvsolveOutcome::Kind::LibraryError: report.messages << LT("MV024_0124"); break;
    case EvsolveOutcome::Kind::Mismatch:
        report.beep = true;
        report.messages << LT("MV024_0125") + QString::number(r.mismatchAt);
        break;
    default: report.messages << r.why; break;
    }
    return false;
}

void PopsimMTCore::selectParents(YearReport& report)
{
    computeCriterion(report);
    say("MV024_0113");
    const SelectionCount n = PopulationEngine::selectParents(s);
    if (n.sireCandidates == 0 || n.damCandidates == 0) {
        m_halted = true;
        report.messages << QStringLiteral("No %1 of breeding age is left to select; the run stops here.")
                               .arg(n.sireCandidates == 0 ? QStringLiteral("male") : QStringLiteral("female"));
        return;
    }
    if (n.shortfall) {
        report.beep = true;
        report.messages << LT("MV024_0114") + QString::number(n.males) + LT("MV024_0115") + QString::number(n.females)
                + LT("MV024_0116") + QLatin1Char('\r') + LT("MV024_0117") + QStringLiteral("\r\r") + LT("MV024_0118");
    }
}

void PopsimMTCore::adoptResults(const PopsimMTSettings& settings, int firstYear, int firstAliveYear, int currentYear,
                                std::vector<PopsimMTAnimal> animalsIn, std::vector<PopsimMTYear> yearsIn)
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
    // A read run is looked at, not continued: its selection state is not in the file.
    m_hasRun = false;
    m_halted = false;
}

QStringList popsimMTPedigreeLines(const std::vector<PopsimMTAnimal>& animals)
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
