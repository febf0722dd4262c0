/*
 * Turns the four typed boxes into run settings, drives the external gene-flow library through text
 * files in the current folder, and converts what it leaves into a pedigree and graph data. The
 * boxes have to be checked before settings are taken from them, since later divisions rely on the
 * corrected minimums. A run then goes strictly in order: write the input, delete old results, call
 * the library, test its status, and parse the pedigree and then the graph. Failures come back as
 * an empty optional with the reason in why. The gene-flow passes at the end work on the finished
 * pedigree alone and rely on parents standing before their offspring.
 */
#include "ContributionsCore.h"

#include "FreeFormatReader.h"
#include "LibraryCall.h"
#include "NumberText.h"
#include "TextFile.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

// Bare names resolve against the current folder, so that folder must stay the same from writing
// the input to reading the last result.
const QString kWorkFile = QStringLiteral("sim_in.txt");
const QString kPedFile = QStringLiteral("peddraw.txt");
const QString kGraphFile = QStringLiteral("grdraw.txt");
const QString kStatusFile = QStringLiteral("pedflow.out");
const QString kLibrary = QStringLiteral("pedflow");

// Seven significant digits hide the float's widening to double: 0.7f is 0.69999999 as a double but
// is written as 0.7.
QString plainNumber(double v) { return QString::number(v, 'g', 7); }

// A box holds a number when it holds digits only (the boxes take two digits).
bool holdsNumber(const QString& box)
{
    if (box.trimmed().isEmpty()) return false;
    for (QChar c : box.trimmed())
        if (!c.isDigit()) return false;
    return true;
}

// Gives 0 for an empty or non-digit box, which lies below the minimum of every box.
int boxValue(const QString& box) { return holdsNumber(box) ? box.trimmed().toInt() : 0; }

} // namespace

QStringList ContributionsSettings::simInLines() const
{
    // The lines carry no labels, so their order is the format. The sixth holds sires and the total
    // number of dams, not dams per sire: "2,4" at the defaults.
    return {QStringLiteral("\"stdgc\""),
            QStringLiteral("\"zqout.txt\""),
            QString::number(n_gen),
            QString::number(anc_gen),
            QString::number(n_ageclass),
            QStringLiteral("%1,%2").arg(NumSires).arg(NumDams()),
            QString::number(n_moff),
            QString::number(n_foff),
            plainNumber(heritab),
            QString::number(n_rep),
            QString::number(sel_method),
            QString::number(opt_wts),
            QStringLiteral("1,1,1")};
}

std::vector<ContributionsBoxCheck> ContributionsBoxes::check()
{
    using Box = ContributionsBoxCheck::Box;
    std::vector<ContributionsBoxCheck> checks;
    // A box holding a number out of range is emptied first (only the heritability beeps); a box
    // that then holds no usable number is told and gets its default.
    auto correct = [&](Box box, QString& text, bool outOfRange, bool unusable, const char* key, const char* byDefault) {
        // Both conditions were worked out from the text as typed, before it is overwritten here; a
        // box that passes both is left alone and adds no entry.
        if (!outOfRange && !unusable) return;
        text = QString::fromLatin1(byDefault);
        checks.push_back({box, outOfRange, outOfRange && box == Box::HH, QString::fromLatin1(key), text});
    };
    // Heritability in whole percent: 1 (0.01) to 100 are accepted.
    correct(Box::HH, HH, holdsNumber(HH) && (boxValue(HH) < 1 || boxValue(HH) > 100), !holdsNumber(HH), "MV005_0007",
            "70");
    // Sires need at least 2: a typed 0 counts as out of range, while a typed 1 is not marked as
    // emptied but still gets the default.
    correct(Box::Sires, Sires, holdsNumber(Sires) && boxValue(Sires) < 1, Val(Sires) < 2, "MV005_0008", "2");
    correct(Box::Dams, Dams, holdsNumber(Dams) && boxValue(Dams) < 2, !holdsNumber(Dams), "MV005_0009", "2");
    correct(Box::Noff, Noff, holdsNumber(Noff) && boxValue(Noff) < 2, !holdsNumber(Noff), "MV005_0010", "2");
    return checks;
}

ContributionsSettings ContributionsBoxes::settings() const
{
    ContributionsSettings s;
    s.NumSires = boxValue(Sires);
    s.DamsPerSire = boxValue(Dams);
    s.heritab = static_cast<float>(boxValue(HH)) / 100.0f;
    // Sons and daughters per mating: half each, halves rounded to even (3 gives 2 and 1).
    const int v = boxValue(Noff);
    // nearbyint follows the current rounding mode, by default halves to even, so 5 offspring give
    // 2 sons and 3 daughters. The checked minimum of 2 keeps both counts at 1 or more, and
    // PredictCont divides by both.
    s.n_moff = static_cast<int>(std::nearbyint(v / 2.0));
    s.n_foff = v - s.n_moff;
    return s;
}

// Rational approximation in t; p = 0.5 gives t = 1.1774 and a truncation point of about 0.
double jtrunc(double p)
{
    const double t = std::sqrt(std::log(1.0 / (p * p)));
    return t - (2.515517 + 0.802853 * t + 0.010328 * t * t) / (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
}

// Height of the normal curve at the truncation point divided by p: for p = 0.5 that is 0.3989 /
// 0.5, about 0.80.
double jselint(double p)
{
    const double x = jtrunc(p);
    const double i = std::exp(-x * x / 2) / std::sqrt(6.283185307) / p;
    return i < 0 ? 0 : i;
}

// Genetic variance after selection by the Bulmer effect, ten rounds from zero, then the
// regression of a sire's long-term contribution on its breeding value (Woolliams, Bijma and
// Villanueva 1999, mass selection).
ContributionsPrediction PredictCont(const ContributionsSettings& s)
{
    const float H = s.heritab;
    // Proportions selected: sires out of all sons, and one daughter out of each mating's n_foff.
    // The defaults give pm = 2 / (1 x 4) = 0.5.
    const float pm = float(s.NumSires) / float(s.n_moff * s.NumDams());
    const float pf = 1.0f / float(s.n_foff);
    const float xm = float(jtrunc(pm)), im = float(jselint(pm)), km = im * (im - xm);
    const float xf = float(jtrunc(pf)), jf = float(jselint(pf)), kf = jf * (jf - xf);
    float V = 0, h = 0;
    for (int round = 0; round < 10; ++round) {
        // Each parent's quarter of the variance shrinks by selection (km, kf) and by the finite
        // number of parents; half of H is added anew each round. With H = 0.7 the first round
        // gives V = 0.35 and h = 0.35 / 0.65, about 0.54, which the second round uses.
        const float next = 0.25f * V * (1 - km * h) * (1 - 1.0f / s.NumSires)
                         + 0.25f * V * (1 - kf * h) * (1 - 1.0f / s.NumDams()) + 0.5f * H;
        V = next;
        h = V / (V + 1 - H);
    }
    ContributionsPrediction p;
    p.SireSD = std::sqrt(std::max(0.0f, (1 - km * h) * V * (1 - 1.0f / s.NumSires)));
    p.DamSD = std::sqrt(std::max(0.0f, (1 - kf * h) * V * (1 - 1.0f / s.NumDams())));
    const double c = ((im + jf) / (4.0 * s.NumSires)) / ((1 + 0.5 * (km + kf) * h) * (V + 1 - H));
    p.SireExpSlope = c * p.SireSD;
    p.DamExpSlope = c * (double(s.NumSires) / s.NumDams()) * p.DamSD;
    return p;
}

std::optional<ContributionsGraph> parseGraphText(const QString& text, const ContributionsSettings& s, QString& why)
{
    FreeFormatReader r(text);
    ContributionsGraph g;
    g.prediction = PredictCont(s);
    auto readSex = [&](int n, ContributionsSeries& out, double sd, double expSlope) {
        out.x.resize(n);
        out.y.resize(n);
        double sumX = 0, maxY = 0;
        for (int i = 0; i < n; ++i) {
            if (!r.readNumber(out.x[i]) || !r.readNumber(out.y[i]) || !std::isfinite(out.x[i]) || !std::isfinite(out.y[i])) {
                // The reader can succeed and still give an infinite or undefined value; the
                // fallback words cover an empty problem text.
                why = QStringLiteral("%1, line %2: %3").arg(kGraphFile).arg(r.line()).arg(r.problem().isEmpty() ? QStringLiteral("not a number") : r.problem());
                return false;
            }
            sumX += out.x[i];
            if (i == 0 || out.y[i] > maxY) maxY = out.y[i];
        }
        // Axis top: five steps of the smallest hundredth that reaches the largest contribution.
        double step = std::max(1.0, std::ceil(maxY / 5 / 0.01 - 1e-9)) * 0.01;
        // From 11 hundredths per step on, the axis is held at 0.5.
        if (step > 0.105) {
            step = 0.1;
            out.aboveTop = maxY > 0.5001;
        }
        out.yMax = 5 * step;
        out.expSlope = expSlope;
        if (n > 1) {
            const double mean = sumX / n;
            double syz = 0, szz = 0;
            for (int i = 0; i < n; ++i) {
                // A zero predicted SD puts all founders at z = 0, which leaves szz at 0 and the
                // slope at 0.
                const double z = sd > 0 ? (out.x[i] - mean) / sd : 0.0;
                // The deviations z sum to zero, so syz / szz is the least-squares slope without
                // subtracting the mean of y. The sums use z before clamping; only the stored x is
                // limited.
                syz += out.y[i] * z;
                szz += z * z;
                out.x[i] = std::clamp(z, -3.0, 3.0);
            }
            out.obsSlope = szz > 0 ? syz / szz : 0.0;
        }
        return true;
    };
    // Both calls share one reader, so sires must be read first for the dams to start at their own
    // lines.
    if (!readSex(s.NumSires, g.sires, g.prediction.SireSD, g.prediction.SireExpSlope)) return std::nullopt;
    if (!readSex(s.NumDams(), g.dams, g.prediction.DamSD, g.prediction.DamExpSlope)) return std::nullopt;
    return g;
}

std::optional<Pedigree> parsePedDrawText(const QString& text, int count, QString& why)
{
    FreeFormatReader r(text);
    Pedigree p;
    for (int i = 1; i <= count; ++i) {
        int number = 0, s = 0, d = 0, sex = 0;
        if (!r.readInt(number) || !r.readInt(s) || !r.readInt(d) || !r.readInt(sex)) {
            why = QStringLiteral("%1, line %2: %3").arg(kPedFile).arg(r.line()).arg(r.problem());
            return std::nullopt;
        }
        // An animal's id is its place in the file; the number and sex read with it are not used.
        // Parent 0 means unknown, and a parent at or after i would break the single-pass gene
        // flow.
        if (s < 0 || s >= i || d < 0 || d >= i) {
            why = QStringLiteral("%1, line %2: the parents of animal %3 do not precede it").arg(kPedFile).arg(i).arg(i);
            return std::nullopt;
        }
        p.add(s, d);
    }
    return p;
}

RegressionLine ClipRegressionLine(double x1, double x2, double slope, double top, int n)
{
    const double base = 0.5 / n;
    RegressionLine l{x1, slope * x1 + base, x2, slope * x2 + base};
    if (l.y2 > top && slope != 0) {
        // A cut end stops a thirtieth of the axis inside the edge, and x is solved again to keep
        // the slope. With slope 0.2, n = 2, top 0.5 and x from -3 to 3, the ends move to about
        // (-1.17, 0.017) and (1.17, 0.483).
        l.y2 = top * 29 / 30;
        l.x2 = (l.y2 - base) / slope;
    }
    if (l.y1 < 0 && slope != 0) {
        l.y1 = top / 30;
        l.x1 = (l.y1 - base) / slope;
    }
    return l;
}

std::optional<QString> pedflowStatusProblem()
{
    QStringList lines;
    QString error;
    if (!readTextLines(kStatusFile, TextFileKind::WorkFile, lines, &error))
        return QStringLiteral("The gene-flow library left no status in %1: %2").arg(kStatusFile, error);
    if (!lines.isEmpty() && lines[0] == QLatin1String("OK")) return std::nullopt;
    // ERROR without a reason falls through to the general message, so the caller does not get an
    // empty reason.
    if (!lines.isEmpty() && lines[0] == QLatin1String("ERROR") && lines.size() > 1 && !lines[1].isEmpty())
        return lines[1];
    return QStringLiteral("%1 does not hold a status of the gene-flow library.").arg(kStatusFile);
}

std::optional<ContributionsRun> runContributions(const ContributionsSettings& s, const QString& libraryFolder, QString& why)
{
    QString error;
    if (!writeTextLines(kWorkFile, s.simInLines(), &error)) {
        why = QStringLiteral("The work file %1 cannot be written in the current folder: %2").arg(kWorkFile, error);
        return std::nullopt;
    }
    // Old drawing files and an old status must not pass for this run's.
    for (const QString& f : {kPedFile, kGraphFile, kStatusFile})
        if (QFile::exists(f) && !QFile::remove(f)) {
            why = QStringLiteral("The old file %1 of the gene-flow library cannot be deleted.").arg(f);
            return std::nullopt;
        }
    const LibraryCallResult call = callLibraryEntry(kLibrary, "simp_tvr", libraryFolder);
    if (!call.ok()) {
        why = call.detail;
        return std::nullopt;
    }
    // A call that went through does not show that the run succeeded; the status file tells that,
    // so it is tested before any drawing file is read.
    if (auto problem = pedflowStatusProblem()) {
        why = *problem;
        return std::nullopt;
    }
    ContributionsRun run;
    run.settings = s;
    QString text;
    if (!readTextFile(kPedFile, TextFileKind::WorkFile, text, &error)) {
        why = QStringLiteral("%1: %2").arg(kPedFile, error);
        return std::nullopt;
    }
    // The defaults expect 6 generations x (2 + 4) = 36 animals; two-digit boxes reach at most
    // 59400, which fits an int.
    auto ped = parsePedDrawText(text, static_cast<int>(s.pedCount()), why);
    if (!ped) return std::nullopt;
    run.pedigree = std::move(*ped);
    if (!readTextFile(kGraphFile, TextFileKind::WorkFile, text, &error)) {
        why = QStringLiteral("%1: %2").arg(kGraphFile, error);
        return std::nullopt;
    }
    auto graph = parseGraphText(text, s, why);
    if (!graph) return std::nullopt;
    run.graph = std::move(*graph);
    return run;
}

void contributionsToDescendants(const Pedigree& p, int picked, std::vector<double>& values)
{
    const int n = p.count();
    values.resize(n + 1, 0.0);
    if (picked < 1 || picked > n) return;
    std::vector<double> r(n + 1, 0.0);
    r[picked] = 1;
    for (int i = picked + 1; i <= n; ++i) {
        // An unknown parent reads r[0], which stays 0. A calf of the picked sire and his own
        // daughter gets 0.5 x (1 + 0.5) = 0.75, stored as 1.5.
        r[i] = 0.5 * (r[p.sire[i]] + r[p.dam[i]]);
        values[i] = 2 * r[i];
    }
}

void contributionsFromAncestors(const Pedigree& p, int picked, std::vector<double>& values)
{
    const int n = p.count();
    values.resize(n + 1, 0.0);
    if (picked < 1 || picked > n) return;
    std::vector<double> w(n + 1, 0.0);
    w[picked] = 1;
    // Going downwards, all offspring of j have already passed on their shares when j is reached,
    // so w[j] is complete. A grandparent on both sides collects 0.25 twice and is stored as 1.
    for (int j = picked; j >= 1; --j) {
        if (w[j] == 0) continue;
        if (p.sire[j] > 0) w[p.sire[j]] += 0.5 * w[j];
        if (p.dam[j] > 0) w[p.dam[j]] += 0.5 * w[j];
    }
    for (int i = 1; i < picked; ++i) values[i] = 2 * w[i];
}

} // namespace tavir
