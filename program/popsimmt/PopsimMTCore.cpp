#include "PopsimMTCore.h"

#include "MultiTraitCore.h"

#include "CoreData.h"
#include "LangTexts.h"
#include "NumberText.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

const MultiTraitKeys kKeys{"MV024_0074", "MV024_0075", "MV024_0076", "MV024_0077", "MV024_0079", "MV024_0080",
                           "MV024_0021", "%1 correlations, trait %2.", "MV024_0082", "MV024_0083", "MV024_0084",
                           "MV024_0085", "MV024_0086", "MV024_0087", "MV024_0088", "MV024_0089"};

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
    MultiTraitFactors f;
    if (auto why = prepareTraits(s, kKeys, f, warnings)) return why;
    m_genSD = f.genSD;
    m_resSD = f.resSD;
    m_resCorr = f.resCorr;
    m_genL = f.genL;
    m_resL = f.resL;
    if (auto why = checkLittersAndAges(s, kKeys)) return why;
    if (auto why = checkCapacity(s, kPopsimMTMaxAnimals)) return why;
    const double e = multiTraitExpectedLitter(s);
    const double dams = double(s.nSires) * s.nDams;
    const double base = multiTraitBaseAnimals(s);
    if (s.PedigreeWindow == 1 && s.PedigreeWindowSize < base + 1.25 * dams * e)
        return PopulationRefusal{nullptr, nullptr,
                                 QStringLiteral("The pedigree window must keep at least the base population and one "
                                                "year's offspring (%1 animals).").arg(std::ceil(base + 1.25 * dams * e))};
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
    planBase(s, std::floor(0.5 * s.nSires * s.nDams * multiTraitExpectedLitter(s) + 0.5), multiTraitMaxAnimals(s));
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
    const Traits yearEffect = drawYearEffects(m_random, s.YSD);
    Traits sumMale{}, sumFemale{};
    buildBaseCohort(s, y, sireCount, damCount, [&](int sex) {
        PopsimMTAnimal a = makeAnimal(s.DirectMeans, 1.0, yearEffect, sex, true);
        a.BirthYear = y;
        Traits& sum = sex == 1 ? sumMale : sumFemale;
        for (size_t t = 0; t < kMTTraits; ++t) sum[t] += a.Phenotype[t];
        animals.push_back(a);
    });
    PopsimMTYear& yr = year(y);
    setYearMeans(yr, sumMale, yr.BaseMaleCount, sumFemale, yr.BaseFemaleCount);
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
    const Traits yearEffect = drawYearEffects(m_random, s.YSD);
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
    setYearMeans(yr, sumMale, males, sumFemale, females);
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
    reportLibraryFailure(r, report, LT("MV024_0018"), LT("MV024_0019") + QLatin1Char(' '));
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
    const int n = AnimalCount();
    QStringList lines = multiTraitBlupHead(n, yearName, CurrentYear - FirstYear + 1, sexName, s.GenCorr, GenSD, ResCorr, ResSD);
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
    reportLibraryFailure(r, report, LT("MV024_0124"), LT("MV024_0125"));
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
    adoptRunState(s, firstYear, firstAliveYear, currentYear, std::move(animalsIn), std::move(yearsIn));
    // A read run is looked at, not continued: its selection state is not in the file.
    m_hasRun = false;
    m_halted = false;
}

QStringList popsimMTPedigreeLines(const std::vector<PopsimMTAnimal>& animals)
{
    return multiTraitPedigreeLines(animals);
}

} // namespace tavir
