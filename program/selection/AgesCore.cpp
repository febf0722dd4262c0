#include "AgesCore.h"

#include "Matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavir {

namespace {

// Whole part, as the old Int(): the largest whole number not above x.
double intPart(double x) { return std::floor(x); }

// Classes 1..n of a geometric series with ratio survival that sums to total (0^0 = 1).
std::vector<double> geometricClasses(int n, double survival, double total)
{
    std::vector<double> x(static_cast<size_t>(n) + 1, 0.0);
    double sum = 0;
    double power = 1;
    for (int k = 1; k <= n; ++k) {
        sum += power;
        power *= survival;
    }
    if (sum == 0) return x;   // only when n = 0
    // A survival so large that the series overflows leaves no number to divide by.
    if (!std::isfinite(sum)) {
        std::fill(x.begin() + 1, x.end(), std::numeric_limits<double>::quiet_NaN());
        return x;
    }
    x[1] = total / sum;
    for (int k = 2; k <= n; ++k) x[k] = x[k - 1] * survival;
    return x;
}

// Mean age of the parents when their young are born: first drop + mean class - 1.
double interval(const std::vector<double>& x, double firstDrop, double total)
{
    double weighted = 0;
    for (size_t k = 1; k < x.size(); ++k) weighted += x[k] * static_cast<double>(k);
    return firstDrop + weighted / total - 1;
}

double intensity(double selected, double candidates, bool infinite)
{
    if (infinite) return SelIntensity(candidates > 0 ? selected / candidates : 0);
    double i = 0;
    SelIntensityN(selected, candidates, i);
    return i;
}

struct Alternatives {
    std::array<double, AgesMaxClasses + 1> L{}, I{};
    int firstFeasible = 0;
};

// total: the animals the classes share; whole: the whole number they are rounded to under
// the whole-number option (total itself otherwise).
Alternatives alternatives(double total, double whole, double survival, double candidates, double firstDrop,
                          const AgesInputs& in)
{
    Alternatives a;
    for (int n = 1; n <= AgesMaxClasses; ++n) {
        std::vector<double> x = geometricClasses(n, survival, total);
        if (in.wholeNumbers) roundClassesWhole(x, whole);
        a.L[n] = interval(x, firstDrop, whole);
        const double p = x[1] / candidates;
        if (p >= 1) {
            a.I[n] = 0;
        } else {
            a.I[n] = intensity(x[1], candidates, in.infinite);
            if (a.firstFeasible == 0) a.firstFeasible = n;
        }
    }
    return a;
}

} // namespace

std::vector<AgesCorrection> correctAgesInputs(AgesInputs& in)
{
    std::vector<AgesCorrection> out;
    auto fix = [&](AgesField f, double& v, double to, const char* key) {
        v = to;
        out.push_back({f, to, key, {}, true, false});
    };
    // A first drop up to 22 is taken as typed: its classes beyond age 10 are computed, not listed.
    auto lateFirstDrop = [&](AgesField f, double& v, const char* sex) {
        if (!(v > AgesMaxFirstDrop)) return;
        v = AgesMaxFirstDrop;
        out.push_back({f, v, nullptr,
                       QStringLiteral("A first drop is taken up to age %1: %2' first drop is now")
                           .arg(AgesMaxFirstDrop)
                           .arg(QLatin1String(sex)),
                       true, false});
    };
    if (in.h2 < 0) {
        in.h2 = 0;
        out.push_back({AgesField::Heritability, 0, "MV001_0001", {}, false, false});
    } else if (in.h2 > 1) {
        in.h2 = 1;
        out.push_back({AgesField::Heritability, 1, "MV001_0002", {}, false, false});
    }
    if (in.maleFirstDrop < 1) fix(AgesField::MaleFirstDrop, in.maleFirstDrop, 1, "MV001_0003");
    lateFirstDrop(AgesField::MaleFirstDrop, in.maleFirstDrop, "males");
    if (in.maleLastDrop < in.maleFirstDrop) fix(AgesField::MaleLastDrop, in.maleLastDrop, in.maleFirstDrop, "MV001_0004");
    if (in.femaleFirstDrop < 1) fix(AgesField::FemaleFirstDrop, in.femaleFirstDrop, 1, "MV001_0005");
    lateFirstDrop(AgesField::FemaleFirstDrop, in.femaleFirstDrop, "females");
    if (in.femaleLastDrop < in.femaleFirstDrop) fix(AgesField::FemaleLastDrop, in.femaleLastDrop, in.femaleFirstDrop, "MV001_0006");
    // The span is bounded, not the age: the classes count from the first drop, at most 10.
    if (in.maleLastDrop - in.maleFirstDrop > 9) fix(AgesField::MaleLastDrop, in.maleLastDrop, in.maleFirstDrop + 9, "MV001_0007");
    if (in.femaleLastDrop - in.femaleFirstDrop > 9) fix(AgesField::FemaleLastDrop, in.femaleLastDrop, in.femaleFirstDrop + 9, "MV001_0008");
    if (in.sd < 0) {
        in.sd = -in.sd;
        out.push_back({AgesField::StdDev, in.sd, nullptr, {}, false, true});
    }
    return out;
}

std::optional<QString> agesRefusal(const AgesInputs& in)
{
    // No herd leaves nothing to divide by; a negative one turns the small-herd correction of
    // the intensities into a bonus.
    if (!(in.breedingFemales > 0)) return QStringLiteral("The number of breeding females must be above 0.");
    for (double v : {in.breedingFemales, in.matingRatio, in.weaningRate, in.malePercent, in.h2, in.sd, in.maleSurvival,
                     in.femaleSurvival, in.maleFirstDrop, in.maleLastDrop, in.femaleFirstDrop, in.femaleLastDrop})
        if (!std::isfinite(v)) return QStringLiteral("Every box must hold a number.");
    // Divisors of the run.
    if (in.matingRatio == 0) return QStringLiteral("The mating ratio (females per male) must not be 0.");
    if (in.weaningRate == 0) return QStringLiteral("The weaning rate must not be 0.");
    if (in.malePercent == 0 || in.malePercent == 100)
        return QStringLiteral("The sex ratio must not be 0 or 100 % males: both sexes need candidates.");
    // Classes of alternating sign: at -1 an even number of them sums to 0, and otherwise the
    // generation interval falls below the first drop age.
    if (in.maleSurvival < 0 || in.femaleSurvival < 0) return QStringLiteral("Survival rates cannot be negative.");
    return std::nullopt;
}

bool agesHaveFractionalDrops(const AgesInputs& in)
{
    for (double v : {in.maleLastDrop, in.femaleLastDrop, in.maleFirstDrop, in.femaleFirstDrop})
        if (v != intPart(v)) return true;
    return false;
}

int ageClassCount(double firstDrop, double lastDrop)
{
    return std::clamp(static_cast<int>(std::floor(lastDrop - firstDrop + 1 + 1e-9)), 0, AgesMaxClasses);
}

void roundClassesWhole(std::vector<double>& x, double target)
{
    const int n = static_cast<int>(x.size()) - 1;
    if (n < 1) return;
    std::vector<double> rest(x.size(), 0.0);
    double total = 0;
    for (int k = 1; k <= n; ++k) {
        const double r = intPart(x[k] + 0.5);
        rest[k] = x[k] - r;
        x[k] = r;
        total += r;
    }
    const double gap = target - total;
    if (!std::isfinite(gap)) return;
    // Rounding leaves at most half an animal per class; a larger gap (a target that is not
    // whole, or numbers past double's whole range) still moves each class at most once.
    const int repeats = static_cast<int>(std::min(intPart(std::fabs(gap)), double(n)));
    if (repeats == 0) return;
    const double s = gap > 0 ? 1.0 : -1.0;
    for (int rep = 0; rep < repeats; ++rep) {
        // A shortfall searches from the youngest class, a surplus from the oldest, so among
        // equal rests the young keep their animals.
        int best = 0;
        double bestValue = -1;
        for (int step = 0; step < n; ++step) {
            const int k = s > 0 ? 1 + step : n - step;
            if (x[k] >= 0 && x[k] + s < 0) continue;   // no class turns negative
            bool othersHaveAnimals = false;
            for (int j = 2; j <= n; ++j) othersHaveAnimals = othersHaveAnimals || (j != k && x[j] > 0);
            if (s < 0 && k == 1 && x[1] + s < 1 && othersHaveAnimals) continue;
            if (rest[k] * s > bestValue) {
                bestValue = rest[k] * s;
                best = k;
            }
        }
        if (best == 0) break;
        x[best] += s;
        rest[best] = -s;
    }
}

const char* AgesResult::stopKey() const
{
    switch (status) {
    case Status::FewMaleCandidates: return "MV001_0015";
    case Status::MaleProportionAboveOne: return "MV001_0016";
    case Status::FewFemaleCandidates: return "MV001_0017";
    case Status::FemaleProportionAboveOne: return "MV001_0018";
    case Status::TooLarge:
    case Status::Complete: break;
    }
    return nullptr;
}

QString AgesResult::tooLargeText()
{
    return QStringLiteral("These numbers are too large to compute with: make the herd, the weaning rate or the "
                          "survival rates smaller, or the mating ratio larger.");
}

namespace {

template <size_t N>
bool allFinite(const std::array<double, N>& a)
{
    return std::all_of(a.begin(), a.end(), [](double v) { return std::isfinite(v); });
}

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

AgesResult CalcAges(const AgesInputs& in)
{
    AgesResult r;
    r.N = in.breedingFemales;
    r.matingRatio = in.matingRatio;
    r.nm = ageClassCount(in.maleFirstDrop, in.maleLastDrop);
    r.nf = ageClassCount(in.femaleFirstDrop, in.femaleLastDrop);
    r.S = r.N / r.matingRatio;
    if (in.wholeNumbers) {
        r.S = intPart(r.N / r.matingRatio + 0.5);
        if (r.S == 0) r.S = 1;
        // A relative tolerance: a ratio such as 100 / 3 read back from its box is the same ratio.
        const double ratio = r.N / r.S;
        if (std::fabs(ratio - r.matingRatio) > 1e-4 * std::fabs(ratio)) {
            r.matingRatio = ratio;
            r.matingRatioChanged = true;
        }
    }
    const double male = in.malePercent / 100;
    r.Cm = male * in.weaningRate * r.N;
    r.Cf = (1 - male) * in.weaningRate * r.N;

    // Whole classes of a herd that is not whole share its nearest whole number (at least one
    // female, as at least one sire): the interval is the mean age of the animals placed.
    const double wholeN = in.wholeNumbers ? std::max(1.0, intPart(r.N + 0.5)) : r.N;
    std::vector<double> M = geometricClasses(r.nm, in.maleSurvival, r.S);
    std::vector<double> F = geometricClasses(r.nf, in.femaleSurvival, r.N);
    if (in.wholeNumbers) {
        roundClassesWhole(M, r.S);
        roundClassesWhole(F, wholeN);
    }
    for (int k = 1; k <= r.nm; ++k) r.M[k] = M[k];
    for (int k = 1; k <= r.nf; ++k) r.F[k] = F[k];
    r.Lm = interval(M, in.maleFirstDrop, r.S);
    r.Lf = interval(F, in.femaleFirstDrop, wholeN);
    if (!allFinite(r.M) || !allFinite(r.F) || !allFinite({r.S, r.Cm, r.Cf, r.Lm, r.Lf})) {
        r.status = AgesResult::Status::TooLarge;
        return r;
    }

    r.pm = r.M[1] / r.Cm;
    if (r.pm > 1) {
        r.status = r.Cm < 1 ? AgesResult::Status::FewMaleCandidates : AgesResult::Status::MaleProportionAboveOne;
        return r;
    }
    r.im = intensity(r.M[1], r.Cm, in.infinite);
    r.pf = r.F[1] / r.Cf;
    if (r.pf > 1) {
        r.status = r.Cf < 1 ? AgesResult::Status::FewFemaleCandidates : AgesResult::Status::FemaleProportionAboveOne;
        return r;
    }
    r.ifm = intensity(r.F[1], r.Cf, in.infinite);
    r.R = in.sd * in.h2 * (r.im + r.ifm) / (r.Lm + r.Lf);

    const Alternatives f = alternatives(r.N, wholeN, in.femaleSurvival, r.Cf, in.femaleFirstDrop, in);
    const Alternatives m = alternatives(r.S, r.S, in.maleSurvival, r.Cm, in.maleFirstDrop, in);
    if (!allFinite({r.im, r.ifm, r.R}) || !allFinite(f.L) || !allFinite(f.I) || !allFinite(m.L) || !allFinite(m.I)) {
        r.status = AgesResult::Status::TooLarge;
        return r;
    }
    r.femaleL = f.L;
    r.femaleI = f.I;
    r.femaleFirstFeasible = f.firstFeasible;
    r.maleL = m.L;
    r.maleI = m.I;
    r.maleFirstFeasible = m.firstFeasible;
    return r;
}

} // namespace tavir
