#include "PopsimResults.h"

#include "ResultItems.h"
#include "TextFile.h"

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

QString real(double v) { return itemReal(v); }
QString single(float v) { return itemSingle(v); }
QString whole(int v) { return itemWhole(v); }

} // namespace

QStringList popsimResultsLines(const PopsimCore& core)
{
    const PopsimSettings& s = core.s;
    QStringList out;
    out << real(s.MeanPop) + real(s.StdDev) + real(s.herit) + real(s.YSD) + single(s.SexEff) + whole(s.nSires)
            + whole(s.nDams) + whole(s.Rseed);
    out << whole(s.CriterionCode) + whole(s.MatingCode) + whole(s.ReplacementPolicy);
    QString l;
    for (double v : s.LitterSize) l += real(v);
    out << l;
    l.clear();
    for (float v : s.LitterProbMaiden) l += single(v);
    for (float v : s.LitterProbAdult) l += single(v);
    out << l;
    out << single(s.MaleFirstDrop) + single(s.FemaleFirstDrop) + single(s.MaleLastDrop) + single(s.FemaleLastDrop)
            + single(s.MaleSurvival) + single(s.FemaleSurvival);
    out << whole(core.FirstYear) + whole(core.FirstAliveYear) + whole(s.YearGo) + whole(s.NumYears)
            + whole(core.CurrentYear) + whole(core.AnimalCount());
    for (int y = core.FirstYear; y <= core.CurrentYear; ++y)
        out << real(core.year(y).YearMeanMale) + real(core.year(y).YearMeanFemale);
    for (int y = core.FirstYear; y <= core.CurrentYear; ++y)
        out << whole(core.year(y).YearFirstAnimal) + whole(core.year(y).YearLastAnimal);
    for (int i = 1; i <= core.AnimalCount(); ++i) {
        const PopsimAnimal& a = core.animals[static_cast<size_t>(i)];
        out << whole(i) + whole(a.AnimalSire) + whole(a.AnimalDam) + whole(a.BirthYear) + whole(a.AnimalSex)
                + whole(a.AnimalStatus) + real(a.TrueBV) + single(a.Phenotype) + real(a.CorrPhenotype) + real(a.EBV)
                + single(a.Inbreeding);
    }
    return out;
}

bool writePopsimResults(const QString& path, const PopsimCore& core, QString& why)
{
    return writeTextLines(path, popsimResultsLines(core), &why);
}

std::optional<PopsimResults> parsePopsimResults(const QString& content, PopsimResultsError& err)
{
    ItemReader r(content);
    PopsimResults res;
    PopsimSettings& s = res.settings;
    s.MeanPop = r.real("MeanPop");
    s.StdDev = r.real("StdDev");
    s.herit = r.real("herit");
    s.YSD = r.real("YSD");
    s.SexEff = r.single("SexEff");
    s.nSires = r.whole("nSires", 1);
    s.nDams = r.whole("nDams", 1);
    s.Rseed = r.whole("Rseed");
    if (r.ok() && static_cast<long>(s.nSires) * s.nDams > kPopsimMaxAnimals) r.fail(QStringLiteral("too many dams"), "nDams");
    s.CriterionCode = r.whole("CriterionCode", 1, 4);
    s.MatingCode = r.whole("MatingCode", 1, 2);
    s.ReplacementPolicy = r.whole("ReplacementPolicy", 1, 2);
    for (double& v : s.LitterSize) v = r.real("LitterSize");
    for (float& v : s.LitterProbMaiden) v = r.single("LitterProbMaiden");
    for (float& v : s.LitterProbAdult) v = r.single("LitterProbAdult");
    s.MaleFirstDrop = r.single("MaleFirstDrop");
    s.FemaleFirstDrop = r.single("FemaleFirstDrop");
    s.MaleLastDrop = r.single("MaleLastDrop");
    s.FemaleLastDrop = r.single("FemaleLastDrop");
    s.MaleSurvival = r.single("MaleSurvival");
    s.FemaleSurvival = r.single("FemaleSurvival");
    if (r.ok() && !(s.MaleFirstDrop >= 1 && s.FemaleFirstDrop >= 1 && s.MaleLastDrop >= s.MaleFirstDrop
                    && s.FemaleLastDrop >= s.FemaleFirstDrop && s.MaleLastDrop <= 100 && s.FemaleLastDrop <= 100))
        r.fail(QStringLiteral("the breeding ages do not fit together"));
    if (r.ok() && !(s.herit >= 0 && s.herit <= 1 && s.StdDev >= 0 && s.MaleSurvival >= 0 && s.MaleSurvival <= 1
                    && s.FemaleSurvival >= 0 && s.FemaleSurvival <= 1))
        r.fail(QStringLiteral("a parameter is out of range"));
    res.FirstYear = r.whole("FirstYear");
    res.FirstAliveYear = r.whole("FirstAliveYear");
    s.YearGo = r.whole("YearGo");
    s.NumYears = r.whole("NumYears", 1);
    res.CurrentYear = r.whole("CurrentYear");
    const int n = r.whole("AnimalCount", 0, kPopsimMaxAnimals);
    if (r.ok()) {
        const long lastYear = static_cast<long>(s.YearGo) + s.NumYears;
        if (!(res.FirstYear <= s.YearGo - 1 && s.YearGo - res.FirstYear <= 100 && lastYear <= 32767
              && res.CurrentYear >= s.YearGo - 1 && res.CurrentYear <= lastYear && res.FirstAliveYear >= res.FirstYear
              && res.FirstAliveYear <= res.CurrentYear))
            r.fail(QStringLiteral("the years do not fit together"));
    }
    if (!r.ok()) {
        err = {r.error().line, r.error().text};
        return std::nullopt;
    }
    res.years.assign(static_cast<size_t>(s.YearGo + s.NumYears - res.FirstYear + 1), PopsimYear{});
    const int spanned = res.CurrentYear - res.FirstYear + 1;
    for (int k = 0; k < spanned; ++k) {
        res.years[static_cast<size_t>(k)].YearMeanMale = r.real("YearMeanMale");
        res.years[static_cast<size_t>(k)].YearMeanFemale = r.real("YearMeanFemale");
    }
    for (int k = 0; k < spanned && r.ok(); ++k) {
        PopsimYear& y = res.years[static_cast<size_t>(k)];
        y.YearFirstAnimal = r.whole("YearFirstAnimal");
        y.YearLastAnimal = r.whole("YearLastAnimal");
        if (r.ok() && !(y.YearLastAnimal <= n && y.YearFirstAnimal <= y.YearLastAnimal + 1))
            r.fail(QStringLiteral("the animal range %1..%2 does not fit %3 animals").arg(y.YearFirstAnimal).arg(y.YearLastAnimal).arg(n));
    }
    // Records are taken as they are read: a damaged count cannot claim memory the file does not fill.
    res.animals.assign(1, PopsimAnimal{});
    res.animals.reserve(static_cast<size_t>(std::min<qsizetype>(n, content.size() / 20)) + 1);
    for (int i = 1; i <= n && r.ok(); ++i) {
        PopsimAnimal& a = res.animals.emplace_back();
        const int number = r.whole("animal number");
        const int line = r.line();
        a.AnimalSire = r.whole("AnimalSire", 0, i - 1);
        a.AnimalDam = r.whole("AnimalDam", 0, i - 1);
        a.BirthYear = r.whole("BirthYear", res.FirstYear, res.CurrentYear);
        a.AnimalSex = r.whole("AnimalSex", 0, 1);
        a.AnimalStatus = r.whole("AnimalStatus", 0, 2);
        a.TrueBV = r.real("TrueBV");
        a.Phenotype = r.single("Phenotype");
        a.CorrPhenotype = r.real("CorrPhenotype");
        a.EBV = r.real("EBV");
        a.Inbreeding = r.single("Inbreeding");
        if (r.ok() && number != i) r.fail(QStringLiteral("animal number %1 where %2 was due").arg(number).arg(i), "animal number", line);
    }
    if (!r.ok()) {
        err = {r.error().line, r.error().text};
        return std::nullopt;
    }
    return res;
}

std::optional<PopsimResults> readPopsimResults(const QString& path, PopsimResultsError& err)
{
    QString content, why;
    if (!readTextFile(path, TextFileKind::ResultsFile, content, &why)) {
        err = {0, why};
        return std::nullopt;
    }
    return parsePopsimResults(content, err);
}

} // namespace tavir
