#include "SireBrCore.h"

#include "CoreData.h"
#include "Counts.h"
#include "NumberText.h"
#include "StrN.h"

#include <algorithm>
#include <cmath>

namespace tavir {

namespace {

bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }
bool ageWithin(double age) { return within(age, 1, SireBrMaxAge); }
bool survivalWithin(double survival) { return within(survival, 0, 1); }

} // namespace

const char* sireBrRefusalKey(SireBrRefusal r)
{
    switch (r) {
    case SireBrRefusal::BreedCount: return "MV027_0004";
    case SireBrRefusal::FirstDrop: return "MV027_0005";
    case SireBrRefusal::LastDrop: return "MV027_0006";
    case SireBrRefusal::Survival: return "MV027_0007";
    case SireBrRefusal::HomeBreed: return "MV027_0008";
    case SireBrRefusal::RotationFactor: return "MV027_0009";
    case SireBrRefusal::None: break;
    }
    return "";
}

std::optional<int> sireBrRotationFactor(double box)
{
    if (!std::isfinite(box)) return std::nullopt;
    const double whole = std::floor(box);
    if (whole < 0 || whole > 100) return std::nullopt;
    return static_cast<int>(whole);
}

SireBrRefusal checkSireBrInputs(const SireBrInputs& in, SireBrSetup& out)
{
    SireBrSetup s;
    int ticked = 0;
    for (int b = 1; b <= 4; ++b) {
        if (!in.breeds.at(b)) continue;
        if (++ticked == 1) s.lowBreed = b;
        else s.highBreed = b;
    }
    if (ticked != 2) return SireBrRefusal::BreedCount;
    if (!ageWithin(in.firstDrop)) return SireBrRefusal::FirstDrop;
    if (!ageWithin(in.lastDrop)) return SireBrRefusal::LastDrop;
    if (!survivalWithin(in.survival)) return SireBrRefusal::Survival;
    if (in.homeBox != 1 && in.homeBox != 2) return SireBrRefusal::HomeBreed;
    const std::optional<int> rotation = sireBrRotationFactor(in.rotationBox);
    if (!rotation) return SireBrRefusal::RotationFactor;
    s.homeBreed = in.homeBox == 1 ? s.lowBreed : s.highBreed;
    s.importedBreed = in.homeBox == 1 ? s.highBreed : s.lowBreed;
    s.firstDrop = in.firstDrop;
    s.lastDrop = in.lastDrop;
    s.survival = in.survival;
    s.rotationFactor = *rotation;
    out = s;
    return SireBrRefusal::None;
}

void storeSireBrChoice(const std::array<bool, 5>& ticks, CoreData& data)
{
    data.ChosenTraits = {0, 0, 0, 0, 0};
    int ticked = 0;
    for (int b = 1; b <= 4; ++b) {
        data.ChosenBreeds.at(b) = ticks.at(b) ? 1 : 0;
        ticked += ticks.at(b);
    }
    if (ticked != 2) return;
    // The flags become a list in place; entries the list does not reach keep their flags.
    int j = 1;
    for (int b = 1; b <= 4; ++b)
        if (ticks.at(b)) data.ChosenBreeds.at(j++) = static_cast<short>(b);
}

void storeSireBrAges(const SireBrInputs& in, SireBrRefusal why, CoreData& data)
{
    if (why == SireBrRefusal::BreedCount) return;   // refused before the ages are read
    const std::array<double, 3> typed{in.firstDrop, in.lastDrop, in.survival};
    const std::array<float*, 3> fields{&data.PopFemaleFirstDrop, &data.PopFemaleLastDrop, &data.PopFemaleSurvival};
    for (size_t i = 0; i < typed.size(); ++i) {
        if (!fitsSingle(typed[i]) || (why != SireBrRefusal::None && !in.numbers[i])) continue;
        *fields[i] = static_cast<float>(typed[i]);
    }
}

namespace {

// Away from the axis's middle to two significant digits.
double roundOutward(double x, bool upward)
{
    if (x == 0 || !std::isfinite(x)) return x;
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 1);
    double r = x / unit;
    if (std::fabs(r - std::nearbyint(r)) < 1e-9) r = std::nearbyint(r);   // already two digits
    r = upward ? std::ceil(r) : std::floor(r);
    return r * unit;
}

// The number that the two characters of strN show for x, or none where they show the
// overflow mark.
std::optional<double> twoCharacters(double x)
{
    const QString text = strNWithMarks(2, x, QString(), QString());
    if (text.isEmpty()) return std::nullopt;
    return Val(text);
}

} // namespace

double roundAxisLimit(double x, bool upward)
{
    // Below 99.5 as two characters show it, up to 999.5 in tens, beyond in hundreds.
    struct Scale { double below; double unit; };
    for (const Scale s : {Scale{99.5, 1}, Scale{999.5, 10}, Scale{HUGE_VAL, 100}}) {
        if (x >= s.below) continue;
        const std::optional<double> shown = twoCharacters(x / s.unit);
        if (!shown) return roundOutward(x, upward);
        return s.unit * *shown;
    }
    return roundOutward(x, upward);
}

SireBrHerd::SireBrHerd(const SireBrSetup& setup, const CoreData& data) : m_setup(setup)
{
    for (int t = 1; t <= 4; ++t) {
        m_setUpValues[t] = meritValues(t, data);
        // Merit axis: every pure breed, widened by negative heterosis below and positive
        // above, then by two standard deviations each side.
        double lo = 99999, hi = -99999;
        for (int b = 1; b <= 4; ++b) {
            const double v = double(data.DirectMeans.at(t).at(b)) + data.MaternalDeviations.at(t).at(b);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        for (double h : {data.HeterosisDirect.at(t), data.HeterosisMaternal.at(t)}) (h < 0 ? lo : hi) += h;
        const double sd = data.PhenSD.at(t);
        lo -= 2 * sd;
        hi += 2 * sd;
        m_meritMin[t] = roundAxisLimit(lo, false);
        m_meritMax[t] = roundAxisLimit(hi, true);
        // Limits that round to one value would leave no axis, and the set-up's own merits
        // would fail every year for want of a range.
        if (lo < hi && !(m_meritMin[t] < m_meritMax[t])) {
            m_meritMin[t] = roundOutward(lo, false);
            m_meritMax[t] = roundOutward(hi, true);
        }
    }

    m_lastAge = std::clamp(static_cast<int>(std::floor(setup.lastDrop)), 1, SireBrMaxAge);
    double sum = 0, breeders = 0;
    for (int a = 1; a <= m_lastAge; ++a) {
        m_ageRow[a] = a;
        m_share[a][0] = 1;
        const double w = a == 1 ? 1 : std::pow(setup.survival, a - 1);
        m_ageShare[a] = w;
        sum += w;
        if (a >= setup.firstDrop) breeders += w;
    }
    for (int a = 1; a <= m_lastAge; ++a) m_ageShare[a] /= sum;
    m_breederShare = breeders / sum;
}

bool sireBrYearAdvanced(SireBrYearEnd end)
{
    return end == SireBrYearEnd::Done || end == SireBrYearEnd::NoMeritRange || end == SireBrYearEnd::MeritOffAxis;
}

bool SireBrHerd::hasBreedingAges() const { return valid() && m_setup.firstDrop <= m_lastAge; }

std::array<double, 6> SireBrHerd::meritValues(int t, const CoreData& data) const
{
    const int H = m_setup.homeBreed, O = m_setup.importedBreed;
    return {data.DirectMeans.at(t).at(H), data.DirectMeans.at(t).at(O), data.MaternalDeviations.at(t).at(H),
            data.MaternalDeviations.at(t).at(O), data.HeterosisDirect.at(t), data.HeterosisMaternal.at(t)};
}

namespace {

// The merit of a daughter with share p of imported genes from a dam with share q, from the
// home and imported breeds' direct means and maternal deviations and the two heterosis terms.
double meritOf(const std::array<double, 6>& v, double p, double q)
{
    const auto [directH, directO, maternalH, maternalO, heterosisD, heterosisM] = v;
    return directH + p * (directO - directH) + maternalH + q * (maternalO - maternalH)
           + heterosisD * (1 - 2 * std::fabs(p - 0.5)) + heterosisM * (1 - 2 * std::fabs(q - 0.5));
}

} // namespace

double SireBrHerd::merit(int t, double p, double q, const CoreData& data) const
{
    return meritOf(meritValues(t, data), p, q);
}

SireBrYearEnd SireBrHerd::nextYear(SireBrPolicy policy, int rotationFactor, const CoreData& data)
{
    if (!valid()) return SireBrYearEnd::NoHerd;
    if (hasBreedingAges() && !(m_breederShare > 0)) return SireBrYearEnd::NoBreeders;

    // 1. Mating: each breeding dam's share goes to her daughters' class, and the daughters'
    //    merit is binned here, where the sire's breed is known. The dam's share is taken
    //    back from the daughter's class: twice it under a home sire, twice it less one
    //    under an imported sire. The first fault of the merit waits until the year is done.
    SireBrYearEnd fault = SireBrYearEnd::Done;
    std::array<std::array<double, 6>, 5> values{};
    for (int t = 1; t <= 4; ++t) values[t] = meritValues(t, data);
    Row daughters{};
    std::array<Row, 5> merit{};
    for (int a = 1; a <= m_lastAge; ++a) {
        if (a < m_setup.firstDrop) continue;
        const double w = m_ageShare[a] / m_breederShare;
        const Row& dams = m_share[m_ageRow[a]];
        for (int c = 0; c < SireBrClasses; ++c) {
            if (dams[c] == 0) continue;
            const bool imported = policy == SireBrPolicy::GradeUp || (policy == SireBrPolicy::Rotate && c < rotationFactor);
            const int d = imported ? (c + 101) / 2 : (c + 1) / 2;   // c/2 + 50.5 or c/2 + .5, whole part
            const double q = imported ? d / 50.0 - 1 : d / 50.0;
            const double s = dams[c] * w;
            daughters[d] += s;
            for (int t = 1; t <= 4 && fault == SireBrYearEnd::Done; ++t) {
                const double range = meritRange(t);
                if (!(range > 0) || !std::isfinite(range)) {
                    fault = SireBrYearEnd::NoMeritRange;
                    break;
                }
                const double p = d / 100.0, m = meritOf(values[t], p, q);
                const double x = 100 * (m - m_meritMin[t]) / range;
                const double bin = std::nearbyint(x);   // halves to even
                if (!(bin >= 0 && bin <= 100) && m != meritOf(m_setUpValues[t], p, q)) {
                    fault = SireBrYearEnd::MeritOffAxis;
                    break;
                }
                merit[t][static_cast<size_t>(roundedCount(x, 0, 100))] += s;
            }
        }
    }

    // 2. Ageing: every age takes over the row of the age below; age 1 gets the row of the
    //    oldest, culled after its last drop, and it holds this year's daughters.
    for (int a = 1; a <= m_lastAge; ++a)
        if (--m_ageRow[a] == 0) m_ageRow[a] = m_lastAge;
    m_share[0] = daughters;
    m_share[m_ageRow[1]] = daughters;
    ++m_year;
    m_meritShare = fault == SireBrYearEnd::Done ? merit : std::array<Row, 5>{};
    return fault;
}

int SireBrHerd::traitWithoutSpread(const CoreData& data) const
{
    for (int t = 1; t <= 4; ++t) {
        if (data.PhenSD.at(t) != 0) continue;
        const Row& shares = m_meritShare.at(t);
        if (std::any_of(shares.begin(), shares.end(), [](double s) { return s != 0; })) return t;
    }
    return 0;
}

double SireBrHerd::distribution(int t, int b, const CoreData& data) const
{
    const double sd = data.PhenSD.at(t);
    const double v = sd * sd;
    const double w = meritRange(t) / 100;
    if (!(v > 0)) return 0;
    double s = 0;
    for (int j = 0; j < SireBrClasses; ++j) {
        const double share = m_meritShare.at(t)[j];
        if (share == 0) continue;
        const double dx = w * (b - j);
        s += share * std::exp(-dx * dx / (2 * v));
    }
    return s;
}

} // namespace tavir
