#include "PopsimResults.h"

#include "FreeFormatReader.h"
#include "NumberText.h"
#include "TextFile.h"

#include <cmath>

namespace tavir {
namespace {

QString real(double v) { return printNumber(v, 15); }
QString single(float v) { return printNumber(v, 7); }
QString whole(int v) { return printNumber(v); }

// Reads items in order; the first failure is kept with its line.
class ItemReader {
public:
    explicit ItemReader(const QString& content) : m_r(content) {}
    bool ok() const { return m_ok; }
    PopsimResultsError error() const { return m_err; }
    int line() const { return m_r.line(); }

    double real()
    {
        double v = 0;
        if (m_ok && !m_r.readNumber(v)) fail(m_r.atEnd() ? QStringLiteral("the file ends early") : m_r.problem());
        return v;
    }
    float single() { return static_cast<float>(real()); }
    int whole(long lo = -32768, long hi = 32767)
    {
        long v = 0;
        if (m_ok && !m_r.readInt(v)) fail(m_r.atEnd() ? QStringLiteral("the file ends early") : m_r.problem());
        else if (m_ok && (v < lo || v > hi)) fail(QStringLiteral("%1 is outside %2..%3").arg(v).arg(lo).arg(hi));
        return static_cast<int>(v);
    }
    void fail(const QString& why, int line = 0)
    {
        if (!m_ok) return;
        m_ok = false;
        m_err = {line ? line : m_r.line(), why};
    }

private:
    FreeFormatReader m_r;
    bool m_ok = true;
    PopsimResultsError m_err;
};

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
    s.MeanPop = r.real();
    s.StdDev = r.real();
    s.herit = r.real();
    s.YSD = r.real();
    s.SexEff = r.single();
    s.nSires = r.whole(1);
    s.nDams = r.whole(1);
    s.Rseed = r.whole();
    if (r.ok() && static_cast<long>(s.nSires) * s.nDams > kPopsimMaxAnimals) r.fail(QStringLiteral("too many dams"));
    s.CriterionCode = r.whole(1, 4);
    s.MatingCode = r.whole(1, 2);
    s.ReplacementPolicy = r.whole(1, 2);
    for (double& v : s.LitterSize) v = r.real();
    for (float& v : s.LitterProbMaiden) v = r.single();
    for (float& v : s.LitterProbAdult) v = r.single();
    s.MaleFirstDrop = r.single();
    s.FemaleFirstDrop = r.single();
    s.MaleLastDrop = r.single();
    s.FemaleLastDrop = r.single();
    s.MaleSurvival = r.single();
    s.FemaleSurvival = r.single();
    if (r.ok() && !(s.MaleFirstDrop >= 1 && s.FemaleFirstDrop >= 1 && s.MaleLastDrop >= s.MaleFirstDrop
                    && s.FemaleLastDrop >= s.FemaleFirstDrop && s.MaleLastDrop <= 100 && s.FemaleLastDrop <= 100))
        r.fail(QStringLiteral("the breeding ages do not fit together"));
    if (r.ok() && !(s.herit >= 0 && s.herit <= 1 && s.StdDev >= 0 && s.MaleSurvival >= 0 && s.MaleSurvival <= 1
                    && s.FemaleSurvival >= 0 && s.FemaleSurvival <= 1))
        r.fail(QStringLiteral("a parameter is out of range"));
    res.FirstYear = r.whole();
    res.FirstAliveYear = r.whole();
    s.YearGo = r.whole();
    s.NumYears = r.whole(1);
    res.CurrentYear = r.whole();
    const int n = r.whole(0, kPopsimMaxAnimals);
    if (r.ok()) {
        const long lastYear = static_cast<long>(s.YearGo) + s.NumYears;
        if (!(res.FirstYear <= s.YearGo - 1 && s.YearGo - res.FirstYear <= 100 && lastYear <= 32767
              && res.CurrentYear >= s.YearGo - 1 && res.CurrentYear <= lastYear && res.FirstAliveYear >= res.FirstYear
              && res.FirstAliveYear <= res.CurrentYear))
            r.fail(QStringLiteral("the years do not fit together"));
    }
    if (!r.ok()) {
        err = r.error();
        return std::nullopt;
    }
    res.years.assign(static_cast<size_t>(s.YearGo + s.NumYears - res.FirstYear + 1), PopsimYear{});
    const int spanned = res.CurrentYear - res.FirstYear + 1;
    for (int k = 0; k < spanned; ++k) {
        res.years[static_cast<size_t>(k)].YearMeanMale = r.real();
        res.years[static_cast<size_t>(k)].YearMeanFemale = r.real();
    }
    for (int k = 0; k < spanned && r.ok(); ++k) {
        PopsimYear& y = res.years[static_cast<size_t>(k)];
        y.YearFirstAnimal = r.whole();
        y.YearLastAnimal = r.whole();
        if (r.ok() && !(y.YearLastAnimal <= n && y.YearFirstAnimal <= y.YearLastAnimal + 1))
            r.fail(QStringLiteral("the animal range %1..%2 does not fit %3 animals").arg(y.YearFirstAnimal).arg(y.YearLastAnimal).arg(n));
    }
    res.animals.assign(static_cast<size_t>(n) + 1, PopsimAnimal{});
    for (int i = 1; i <= n && r.ok(); ++i) {
        PopsimAnimal& a = res.animals[static_cast<size_t>(i)];
        const int number = r.whole();
        const int line = r.line();
        a.AnimalSire = r.whole(0, i - 1);
        a.AnimalDam = r.whole(0, i - 1);
        a.BirthYear = r.whole(res.FirstYear, res.CurrentYear);
        a.AnimalSex = r.whole(0, 1);
        a.AnimalStatus = r.whole(0, 2);
        a.TrueBV = r.real();
        a.Phenotype = r.single();
        a.CorrPhenotype = r.real();
        a.EBV = r.real();
        a.Inbreeding = r.single();
        if (r.ok() && number != i) r.fail(QStringLiteral("animal number %1 where %2 was due").arg(number).arg(i), line);
    }
    if (!r.ok()) {
        err = r.error();
        return std::nullopt;
    }
    return res;
}

std::optional<PopsimResults> readPopsimResults(const QString& path, PopsimResultsError& err)
{
    QString content, why;
    if (!readTextFile(path, content, &why)) {
        err = {0, why};
        return std::nullopt;
    }
    return parsePopsimResults(content, err);
}

} // namespace tavir
