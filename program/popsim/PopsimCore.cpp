#include "PopsimCore.h"

#include "CoreData.h"

#include "LangTexts.h"
#include "LibraryCall.h"
#include "NumberText.h"
#include "Random.h"
#include "TextFile.h"
#include "FreeFormatReader.h"
#ifdef TAVIR_HAVE_BLUP
#include "BlupEngine.h"
#endif

#include <QFile>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace tavir {
namespace {

int whole(double v) { return static_cast<int>(std::lround(v)); }

float sumOf(const std::array<float, 5>& p)
{
    float s = 0;
    for (float v : p) s += v;
    return s;
}

double expectedLitter(const PopsimSettings& s)
{
    double e = 0;
    for (int k = 0; k < 5; ++k) e += s.LitterSize[k] * s.LitterProbAdult[k];
    return e;
}

double maxAnimalsFor(const PopsimSettings& s)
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

// Base-population size of one sex, all cohorts together.
double baseCount(int parents, float first, double youngPerClass)
{
    return parents + std::max(0.0, double(first) - 1) * youngPerClass;
}

PopsimRefusal plain(const QString& text) { return PopsimRefusal{nullptr, nullptr, text}; }

const QString kWorkFile = QStringLiteral("evsolve.tmp");
const QString kResultFile = QStringLiteral("evsolve.out");

// Writes the work file, removes any old result and calls the library; why says what failed.
bool runEvsolve(const QStringList& lines, const QString& folder, QString& why)
{
    QFile::remove(kResultFile);
    if (!writeTextLines(kWorkFile, lines, &why)) {
        why = QStringLiteral("The work file %1 could not be written: %2").arg(kWorkFile, why);
        return false;
    }
    const LibraryCallResult call = callLibraryEntry(QStringLiteral("evsolve"), "evsolve", folder);
    if (!call.ok()) {
        why = QStringLiteral("The library evsolve could not be called: %1").arg(call.detail);
        return false;
    }
    return true;
}

} // namespace

void PopsimSettings::takeAges(const CoreData& d)
{
    MaleFirstDrop = d.PopMaleFirstDrop; FemaleFirstDrop = d.PopFemaleFirstDrop;
    MaleLastDrop = d.PopMaleLastDrop; FemaleLastDrop = d.PopFemaleLastDrop;
    MaleSurvival = d.PopMaleSurvival; FemaleSurvival = d.PopFemaleSurvival;
}

void PopsimSettings::giveAges(CoreData& d) const
{
    d.PopMaleFirstDrop = MaleFirstDrop; d.PopFemaleFirstDrop = FemaleFirstDrop;
    d.PopMaleLastDrop = MaleLastDrop; d.PopFemaleLastDrop = FemaleLastDrop;
    d.PopMaleSurvival = MaleSurvival; d.PopFemaleSurvival = FemaleSurvival;
}

void PopsimSettings::takeInput(const PopsimInput& in)
{
    PedigreeWindow = in.PedigreeWindow;
    PedigreeWindowSize = in.PedigreeWindowSize;
    Rseed = in.Rseed;
    BlupRoute = in.BlupRoute;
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

PopsimCore::PopsimCore(Random& random, UiServices& engineUi) : m_random(random), m_engineUi(engineUi) {}

QString PopsimCore::levelText(int value)
{
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

std::optional<PopsimRefusal> PopsimCore::checkSettings(const PopsimSettings& s)
{
    const float tol = 0.00001f;
    if (std::fabs(sumOf(s.LitterProbMaiden) - 1.0f) > tol) return PopsimRefusal{"MV023_0083", "MV023_0084", {}};
    if (std::fabs(sumOf(s.LitterProbAdult) - 1.0f) > tol) return PopsimRefusal{"MV023_0085", "MV023_0086", {}};
    if (s.FemaleFirstDrop < 1 || s.MaleFirstDrop < 1) return PopsimRefusal{"MV023_0087", "MV023_0088", {}};
    if (s.MaleLastDrop < s.MaleFirstDrop || s.FemaleLastDrop < s.FemaleFirstDrop)
        return PopsimRefusal{"MV023_0089", "MV023_0090", {}};
    // Inputs the four checks above leave open.
    if (!(s.herit >= 0 && s.herit <= 1)) return plain(QStringLiteral("The heritability must lie between 0 and 1."));
    if (!(s.StdDev >= 0) || !(s.YSD >= 0))
        return plain(QStringLiteral("Standard deviations cannot be negative."));
    if (!(s.MaleSurvival >= 0 && s.MaleSurvival <= 1 && s.FemaleSurvival >= 0 && s.FemaleSurvival <= 1))
        return plain(QStringLiteral("Survival rates must lie between 0 and 1."));
    if (s.nSires < 1 || s.nDams < 1) return plain(QStringLiteral("At least one sire and one dam per sire are needed."));
    for (double v : s.LitterSize)
        if (!(v >= 0 && v <= 1000)) return plain(QStringLiteral("Litter sizes must lie between 0 and 1000."));
    if (s.NumYears < 1) return plain(QStringLiteral("At least one year must be simulated."));
    if (s.MaleLastDrop > 100 || s.FemaleLastDrop > 100)
        return plain(QStringLiteral("Breeding ages above 100 years are not supported."));
    const long long damCount = static_cast<long long>(s.nSires) * s.nDams;
    const double last = std::max(s.MaleLastDrop, s.FemaleLastDrop);
    const double young = std::floor(0.5 * s.nSires * s.nDams * expectedLitter(s) + 0.5);
    const double base = baseCount(s.nSires, s.MaleFirstDrop, young)
        + baseCount(int(std::min<long long>(damCount, kPopsimMaxAnimals + 1)), s.FemaleFirstDrop, young);
    if (damCount > kPopsimMaxAnimals || double(s.YearGo) - last < -32768 || double(s.YearGo) + s.NumYears > 32767
        || maxAnimalsFor(s) > kPopsimMaxAnimals || base > kPopsimMaxAnimals)
        return plain(QStringLiteral("This population would need more than %1 animals on record. "
                                    "Use fewer sires, dams, years or a smaller pedigree window.").arg(kPopsimMaxAnimals));
    if (s.PedigreeWindow == 1 && s.PedigreeWindowSize < base + 1.25 * s.nSires * s.nDams * expectedLitter(s))
        return plain(QStringLiteral("The pedigree window must keep at least the base population and one year's offspring "
                                    "(%1 animals).").arg(std::ceil(base + 1.25 * s.nSires * s.nDams * expectedLitter(s))));
    return std::nullopt;
}

std::optional<PopsimRefusal> PopsimCore::startRun(const PopsimSettings& settings)
{
    m_random.applyRunSeed(settings.Rseed);
    if (auto why = checkSettings(settings)) return why;

    s = settings;
    m_hasRun = true;
    m_halted = false;
    GenSD = s.StdDev * std::sqrt(s.herit);
    ResSD = s.StdDev * std::sqrt(1 - s.herit);
    FirstAliveAnimal = 1;
    FirstYear = s.YearGo - whole(std::max(s.MaleLastDrop, s.FemaleLastDrop));
    FirstAliveYear = FirstYear;
    DamCount = s.nSires * s.nDams;
    MaxAnimals = maxAnimalsFor(s);
    animals.assign(1, PopsimAnimal{});
    animals.reserve(static_cast<size_t>(whole(MaxAnimals)) + 1);
    years.assign(static_cast<size_t>(s.YearGo + s.NumYears - FirstYear + 1), PopsimYear{});
    SireList.assign(static_cast<size_t>(s.nSires) + 1, 0);
    DamList.assign(static_cast<size_t>(DamCount) + 1, 0);

    // Cohort counts: the breeding ages share the parents, younger ages hold half a crop per sex.
    const double young = std::floor(0.5 * s.nSires * s.nDams * expectedLitter(s) + 0.5);
    auto counts = [&](int parents, float firstF, float lastF, bool male) {
        const int first = whole(firstF), last = whole(lastF);
        const int n = last - first + 1;
        for (int a = first; a <= last; ++a) {
            int c = parents / n + (a < first + (parents - n * (parents / n)) ? 1 : 0);
            (male ? year(s.YearGo - a).BaseMaleCount : year(s.YearGo - a).BaseFemaleCount) = c;
        }
        for (int a = first - 1; a >= 1; --a)
            (male ? year(s.YearGo - a).BaseMaleCount : year(s.YearGo - a).BaseFemaleCount) = static_cast<int>(young);
    };
    counts(s.nSires, s.MaleFirstDrop, s.MaleLastDrop, true);
    counts(DamCount, s.FemaleFirstDrop, s.FemaleLastDrop, false);

    OldestMaleYear = OldestFemaleYear = 0;
    for (int y = s.YearGo - 1; y >= FirstYear; --y) {
        if (year(y).BaseMaleCount > 0) OldestMaleYear = y;
        if (year(y).BaseFemaleCount > 0) OldestFemaleYear = y;
    }
    int sireCount = 0, damCount = 0;
    for (int y = FirstYear; y <= s.YearGo - 1; ++y) {
        CurrentYear = y;
        buildCohort(y, sireCount, damCount);
    }
    CurrentYear = s.YearGo - 1;
    return std::nullopt;
}

void PopsimCore::buildCohort(int y, int& sireCount, int& damCount)
{
    PopsimYear& yr = year(y);
    yr.YearMeanMale = yr.YearMeanFemale = 0;
    const double yearEffect = s.YSD * m_random.BoxMullerGuarded().sinPart;
    yr.YearFirstAnimal = AnimalCount() + 1;
    auto make = [&](int sex) {
        PopsimAnimal a;
        a.BirthYear = y;
        a.AnimalSex = sex;
        a.AnimalStatus = 1;
        const Random::Pair z = m_random.BoxMullerGuarded();
        a.TrueBV = s.MeanPop + GenSD * z.sinPart;
        const float half = s.SexEff / 2;
        a.Phenotype = static_cast<float>(a.TrueBV + ResSD * z.cosPart + yearEffect + (sex == 1 ? half : -half));
        animals.push_back(a);
        return a.Phenotype;
    };
    for (int k = 0; k < yr.BaseMaleCount; ++k) {
        yr.YearMeanMale += make(1);
        if (y <= s.YearGo - whole(s.MaleFirstDrop)) SireList.at(static_cast<size_t>(++sireCount)) = AnimalCount();
    }
    for (int k = 0; k < yr.BaseFemaleCount; ++k) {
        yr.YearMeanFemale += make(0);
        if (y <= s.YearGo - whole(s.FemaleFirstDrop)) DamList.at(static_cast<size_t>(++damCount)) = AnimalCount();
    }
    if (yr.BaseMaleCount > 1) yr.YearMeanMale /= yr.BaseMaleCount;
    if (yr.BaseFemaleCount > 1) yr.YearMeanFemale /= yr.BaseFemaleCount;
    yr.YearLastAnimal = AnimalCount();
}

PopsimYearReport PopsimCore::computeBaseCriterion()
{
    PopsimYearReport report;
    if (m_hasRun) computeCriterion(report);
    return report;
}

PopsimYearReport PopsimCore::simulateYear()
{
    PopsimYearReport report;
    if (!m_hasRun || runComplete()) return report;
    if (m_halted) {
        report.failed = true;
        return report;
    }
    ++CurrentYear;
    report.simulated = true;
    breedOffspring(report);
    cullAnimals();
    selectParents(report);
    if (!m_halted && s.MatingCode == 1) shuffleDams();
    if (AnimalCount() > kPopsimMaxAnimals) {
        m_halted = true;
        report.messages << QStringLiteral("More than %1 animals are on record; the run stops here.").arg(kPopsimMaxAnimals);
    }
    if (m_halted) report.failed = true;
    return report;
}

void PopsimCore::breedOffspring(PopsimYearReport& report)
{
    const int c = CurrentYear;
    PopsimYear& yr = year(c);
    yr.YearMeanMale = yr.YearMeanFemale = 0;
    const double yearEffect = s.YSD * m_random.BoxMullerPlain().sinPart;
    yr.YearFirstAnimal = AnimalCount() + 1;
    int k = 0, males = 0, females = 0;
    const int maiden = whole(s.FemaleFirstDrop);
    const float half = s.SexEff / 2;
    for (int i = 1; i <= s.nSires; ++i) {
        for (int j = 1; j <= s.nDams; ++j) {
            const int dam = DamList.at(static_cast<size_t>(++k));
            const int sire = SireList.at(static_cast<size_t>(i));
            const float u = static_cast<float>(m_random.uniform());
            const auto& p = (c - animals.at(static_cast<size_t>(dam)).BirthYear == maiden) ? s.LitterProbMaiden : s.LitterProbAdult;
            float cum = 0;
            int cls = 4;
            for (int q = 0; q < 4; ++q) {
                cum += p[q];
                if (u < cum) { cls = q; break; }
            }
            const double litter = s.LitterSize[cls];
            for (int n = 1; n <= litter; ++n) {
                const PopsimAnimal& sa = animals.at(static_cast<size_t>(sire));
                const PopsimAnimal& da = animals.at(static_cast<size_t>(dam));
                PopsimAnimal a;
                a.AnimalStatus = 1;
                const Random::Pair z = m_random.BoxMullerFloor();
                const double m = std::sqrt(0.25 * (2.0 - sa.Inbreeding - da.Inbreeding));
                a.TrueBV = 0.5 * sa.TrueBV + 0.5 * da.TrueBV + z.sinPart * GenSD * m;
                a.Phenotype = static_cast<float>(yearEffect + a.TrueBV + ResSD * z.cosPart);
                a.AnimalSire = s.RecordSire == 1 ? sire : 0;
                a.AnimalDam = s.RecordDam == 1 ? dam : 0;
                a.BirthYear = c;
                if (m_random.uniform() < 0.5) {
                    ++females;
                    a.AnimalSex = 0;
                    a.Phenotype = a.Phenotype - half;
                    yr.YearMeanFemale += a.Phenotype;
                } else {
                    ++males;
                    a.AnimalSex = 1;
                    a.Phenotype = a.Phenotype + half;
                    yr.YearMeanMale += a.Phenotype;
                }
                animals.push_back(a);
            }
        }
    }
    if (females > 1) yr.YearMeanFemale /= females;
    if (males > 1) yr.YearMeanMale /= males;
    yr.YearLastAnimal = AnimalCount();

    const bool due = s.InbreedingOption == 2 || (s.InbreedingOption == 1 && c == s.YearGo + s.NumYears);
    if (due && !(s.CriterionCode == 4 && s.BlupRoute != 0)) inbreedingStep(report);
    if (s.PedigreeWindow == 1) shiftPedigreeWindow();
}

bool PopsimCore::inbreedingStep(PopsimYearReport& report)
{
    QString why;
    if (runEvsolve(evsolvefiles::pedigreeLines(animals), libraryFolder, why)) {
        if (auto rows = evsolvefiles::readResult(kResultFile, AnimalCount(), 1, why)) {
            for (int i = 1; i <= AnimalCount(); ++i)
                animals[static_cast<size_t>(i)].Inbreeding = static_cast<float>((*rows)[static_cast<size_t>(i - 1)][0]);
            return true;
        }
        if (why.isEmpty()) why = LT("MV023_0018");
    }
    report.failed = true;
    report.messages << why;
    return false;
}

void PopsimCore::shiftPedigreeWindow()
{
    const int keep = whole(s.PedigreeWindowSize);
    const int e = AnimalCount() - keep;
    if (e < 1) return;
    animals.erase(animals.begin() + 1, animals.begin() + 1 + e);
    for (size_t i = 1; i < animals.size(); ++i) {
        PopsimAnimal& a = animals[i];
        a.AnimalSire = a.AnimalSire - e < 1 ? 0 : a.AnimalSire - e;
        a.AnimalDam = a.AnimalDam - e < 1 ? 0 : a.AnimalDam - e;
    }
    for (int y = FirstYear; y <= CurrentYear; ++y) {
        year(y).YearFirstAnimal -= e;
        year(y).YearLastAnimal -= e;
    }
    FirstAliveAnimal = std::max(1, FirstAliveAnimal - e);
}

int PopsimCore::yearLast(int y) const
{
    if (y < FirstYear) return 0;
    if (!hasYear(y)) return AnimalCount();
    return std::clamp(year(y).YearLastAnimal, 0, AnimalCount());
}

void PopsimCore::cullAnimals()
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
            PopsimAnimal& a = animals[static_cast<size_t>(i)];
            const float u = static_cast<float>(m_random.uniform());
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

void PopsimCore::computeCriterion(PopsimYearReport& report)
{
    const int n = AnimalCount();
    const int from = std::max(1, FirstAliveAnimal);
    switch (s.CriterionCode) {
    case 1:
        for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].SelCriterion = m_random.uniform();
        return;
    case 2:
        for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].SelCriterion = animals[static_cast<size_t>(i)].Phenotype;
        return;
    case 3:
        if (!blupEngine(false, report)) return;
        for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].SelCriterion = animals[static_cast<size_t>(i)].CorrPhenotype;
        return;
    case 4:
        if (!(s.BlupRoute == 0 ? blupEngine(true, report) : evsolveBlup(report))) return;
        for (int i = from; i <= n; ++i) animals[static_cast<size_t>(i)].SelCriterion = animals[static_cast<size_t>(i)].EBV;
        return;
    default:
        return;
    }
}

bool PopsimCore::blupEngine(bool fitAnimal, PopsimYearReport& report)
{
#ifdef TAVIR_HAVE_BLUP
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
        const size_t k = static_cast<size_t>(i - 1);
        req.sires[k] = a.AnimalSire;
        req.dams[k] = a.AnimalDam;
        req.phenotypes[k] = a.Phenotype;
        yearF.levels[k] = levelText(a.BirthYear);
        sexF.levels[k] = levelText(a.AnimalSex);
    }
    req.recorded = BlupRequest::recordsUnless(req.phenotypes, 0);
    req.factors = {yearF, sexF};
    req.heritability = s.herit;
    req.fitMean = true;
    req.fitAnimal = fitAnimal;
    req.route = blupRouteFromCode(3);
    req.missingCode = 0;
    const BlupResult r = BlupEvaluate(req, m_engineUi);
    if (r.status != BlupStatus::Solved && r.status != BlupStatus::NotConverged) {
        report.failed = true;
        report.messages << QStringLiteral("The BLUP evaluation failed; the previous values are kept.");
        return false;
    }
    for (int i = 1; i <= n; ++i) {
        PopsimAnimal& a = animals[static_cast<size_t>(i)];
        const double v = r.values.at(static_cast<size_t>(i - 1));
        if (fitAnimal) a.EBV = v;
        else { a.CorrPhenotype = v; a.EBV = 0; }
    }
    return true;
#else
    (void)fitAnimal;
    report.failed = true;
    report.messages << QStringLiteral("The in-program BLUP engine is not part of this build.");
    return false;
#endif
}

bool PopsimCore::evsolveBlup(PopsimYearReport& report)
{
    QString why;
    if (runEvsolve(evsolvefiles::blupLines(*this, LT("MV023_0079"), LT("MV023_0080")), libraryFolder, why)) {
        if (auto rows = evsolvefiles::readResult(kResultFile, AnimalCount(), 2, why)) {
            for (int i = 1; i <= AnimalCount(); ++i) {
                const auto& row = (*rows)[static_cast<size_t>(i - 1)];
                animals[static_cast<size_t>(i)].EBV = row[0];
                animals[static_cast<size_t>(i)].Inbreeding = static_cast<float>(row[1]);
            }
            return true;
        }
        if (why.isEmpty()) why = LT("MV023_0068");
    }
    report.failed = true;
    report.messages << why;
    return false;
}

void PopsimCore::selectParents(PopsimYearReport& report)
{
    computeCriterion(report);
    const int c = CurrentYear;
    const int from = std::max(1, FirstAliveAnimal);
    struct Cand { bool kept; double crit; int number; };
    // Ranks one sex: animals kept from this year first, then by criterion, the later-born first on ties.
    auto choose = [&](int sex, float firstDrop, std::vector<int>& list, int places) -> int {
        const int keptBound = s.ReplacementPolicy == 1 ? yearLast(c - whole(firstDrop)) : 0;
        const int bound = yearLast(c - whole(firstDrop) + 1);
        std::vector<Cand> cands;
        for (int i = from; i <= bound; ++i) {
            const PopsimAnimal& a = animals[static_cast<size_t>(i)];
            if (a.AnimalSex == sex && a.AnimalStatus == 1) cands.push_back({i <= keptBound, a.SelCriterion, i});
        }
        if (cands.empty()) return 0;
        std::sort(cands.begin(), cands.end(), [](const Cand& x, const Cand& y) {
            if (x.kept != y.kept) return x.kept;
            if (x.crit != y.crit) return x.crit > y.crit;
            return x.number > y.number;
        });
        const int highest = std::max_element(cands.begin(), cands.end(), [](const Cand& x, const Cand& y) {
            return x.number < y.number; })->number;
        std::vector<char> chosen(static_cast<size_t>(bound) + 1, 0);
        for (int k = 1; k <= places; ++k) {
            const int pick = k <= static_cast<int>(cands.size()) ? cands[static_cast<size_t>(k - 1)].number : highest;
            list.at(static_cast<size_t>(k)) = pick;
            chosen[static_cast<size_t>(pick)] = 1;
        }
        for (const Cand& cd : cands)
            if (!chosen[static_cast<size_t>(cd.number)]) animals[static_cast<size_t>(cd.number)].AnimalStatus = 2;
        return static_cast<int>(cands.size());
    };
    const int sires = choose(1, s.MaleFirstDrop, SireList, s.nSires);
    const int dams = choose(0, s.FemaleFirstDrop, DamList, DamCount);
    if (sires == 0 || dams == 0) {
        m_halted = true;
        report.messages << QStringLiteral("No %1 of breeding age is left to select; the run stops here.")
                               .arg(sires == 0 ? QStringLiteral("male") : QStringLiteral("female"));
        return;
    }
    int males = 0, females = 0;
    for (int i = from; i <= AnimalCount(); ++i) {
        const PopsimAnimal& a = animals[static_cast<size_t>(i)];
        if (a.AnimalStatus != 1) continue;
        if (a.AnimalSex == 1 && a.BirthYear <= c - s.MaleFirstDrop + 1) ++males;
        if (a.AnimalSex == 0 && a.BirthYear <= c - s.FemaleFirstDrop + 1) ++females;
    }
    if (males != s.nSires || females != DamCount) {
        report.beep = true;
        report.messages << LT("MV023_0117") + QString::number(males) + LT("MV023_0118") + QString::number(females)
                + LT("MV023_0119") + QLatin1Char('\r') + LT("MV023_0120") + QStringLiteral("\r\r") + LT("MV023_0121");
    }
}

void PopsimCore::shuffleDams()
{
    const int n = DamCount;
    std::vector<float> keys(static_cast<size_t>(n));
    for (float& k : keys) k = static_cast<float>(m_random.uniform());
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[static_cast<size_t>(a)] > keys[static_cast<size_t>(b)]; });
    const std::vector<int> copy = DamList;
    for (int i = 1; i <= n; ++i) DamList[static_cast<size_t>(i)] = copy[static_cast<size_t>(order[static_cast<size_t>(i - 1)] + 1)];
}

void PopsimCore::adoptResults(const PopsimSettings& settings, int firstYear, int firstAliveYear, int currentYear,
                              std::vector<PopsimAnimal> animalsIn, std::vector<PopsimYear> yearsIn)
{
    s = settings;
    FirstYear = firstYear;
    FirstAliveYear = firstAliveYear;
    CurrentYear = currentYear;
    animals = std::move(animalsIn);
    years = std::move(yearsIn);
    DamCount = s.nSires * s.nDams;
    MaxAnimals = AnimalCount();
    GenSD = s.StdDev * std::sqrt(std::max(0.0, s.herit));
    ResSD = s.StdDev * std::sqrt(std::max(0.0, 1 - s.herit));
    OldestMaleYear = s.YearGo - whole(s.MaleLastDrop);
    OldestFemaleYear = s.YearGo - whole(s.FemaleLastDrop);
    FirstAliveAnimal = 1;
    for (int i = 1; i <= AnimalCount(); ++i)
        if (animals[static_cast<size_t>(i)].AnimalStatus == 1) { FirstAliveAnimal = i; break; }
    SireList.assign(static_cast<size_t>(s.nSires) + 1, 0);
    DamList.assign(static_cast<size_t>(DamCount) + 1, 0);
    // The selection state is not in the file: a read run is looked at, not continued.
    m_hasRun = false;
    m_halted = false;
}

namespace evsolvefiles {

QStringList pedigreeLines(const std::vector<PopsimAnimal>& animals)
{
    QStringList lines;
    const int n = static_cast<int>(animals.size()) - 1;
    lines.reserve(n + 2);
    lines << printNumber(2) << printNumber(n);
    for (int i = 1; i <= n; ++i)
        lines << printNumber(animals[static_cast<size_t>(i)].AnimalSire) + printNumber(animals[static_cast<size_t>(i)].AnimalDam);
    return lines;
}

QStringList blupLines(const PopsimCore& core, const QString& yearName, const QString& sexName)
{
    auto name = [](QString t) { return QLatin1Char('\'') + t.remove(QLatin1Char('\'')) + QLatin1Char('\''); };
    const PopsimSettings& s = core.s;
    const int n = core.AnimalCount();
    QStringList lines;
    lines.reserve(n + 6);
    lines << printNumber(1);
    lines << printNumber(n) + printNumber(1) + printNumber(2) + printNumber(0);
    lines << name(yearName) + printNumber(core.CurrentYear - core.FirstYear + 1);
    lines << name(sexName) + printNumber(2);
    lines << printNumber(s.StdDev * s.StdDev * s.herit, 15);
    lines << printNumber((1 - s.herit) * s.StdDev * s.StdDev, 15);
    const QString one = QStringLiteral(" ");
    for (int i = 1; i <= n; ++i) {
        const PopsimAnimal& a = core.animals[static_cast<size_t>(i)];
        lines << printNumber(a.AnimalSire) + printNumber(a.AnimalDam) + one + printNumber(a.BirthYear - core.FirstYear + 1)
                + one + one + printNumber(a.AnimalSex + 1) + one + printNumber(a.Phenotype);
    }
    return lines;
}

std::optional<std::vector<std::vector<double>>> readResult(const QString& path, int animals, int values, QString& why)
{
    QString content;
    if (!readTextFile(path, content, &why)) {
        why = QStringLiteral("The result file %1 could not be read: %2").arg(path, why);
        return std::nullopt;
    }
    FreeFormatReader r(content);
    QString status;
    r.readLine(status);
    if (status.trimmed().left(5) == QLatin1String("Error")) {
        why.clear();   // the caller's own message for a library failure
        return std::nullopt;
    }
    std::vector<std::vector<double>> rows(static_cast<size_t>(animals), std::vector<double>(static_cast<size_t>(values)));
    for (int i = 1; i <= animals; ++i) {
        double number = 0;
        if (!r.readNumber(number) || number != i) {
            why = QStringLiteral("The result file %1 has no valid record for animal %2 (line %3).").arg(path).arg(i).arg(r.line());
            return std::nullopt;
        }
        for (double& v : rows[static_cast<size_t>(i - 1)]) {
            if (!r.readNumber(v)) {
                why = QStringLiteral("The result file %1 has an unreadable value for animal %2 (line %3).").arg(path).arg(i).arg(r.line());
                return std::nullopt;
            }
        }
    }
    return rows;
}

} // namespace evsolvefiles
} // namespace tavir
