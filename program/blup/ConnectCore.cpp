#include "ConnectCore.h"

#include "LangTexts.h"
#include "Random.h"

#include <cassert>
#include <cmath>

namespace tavir {

std::optional<QString> ConnectParams::problem() const
{
    // True values and records are kept in single precision, and sums of values near its
    // limit overflow: superiorities of 3E+38 give an infinite estimate, a standard deviation
    // of 3E+38 records and estimates that are no numbers. 1E+30 leaves room for every sum.
    const auto tooLarge = [](double v) { return !(std::fabs(v) <= 1e30); };
    if (tooLarge(genetic)) return QStringLiteral("The genetic superiority of herd 2 must lie between -1E+30 and 1E+30.");
    if (tooLarge(environmental))
        return QStringLiteral("The environmental superiority of herd 2 must lie between -1E+30 and 1E+30.");
    if (tooLarge(sdPhenotypic)) return QStringLiteral("The standard deviation must be no larger than 1E+30 in size.");
    return std::nullopt;
}

ConnectCore::ConnectCore(int sets)
    : m_sets(sets < 1 ? 1 : (sets > MaxSets ? MaxSets : sets))
{
    m_slotSire.assign(2 * m_sets * Slots, 0);
    m_slotEdited.assign(m_slotSire.size(), false);
    const int n = animalCount();
    m_sire.assign(n + 1, 0);
    m_simulatedSire.assign(n + 1, 0);
    m_tbv.assign(n + 1, 0.0f);
    m_phen.assign(n + 1, 0.0f);
    m_ebv.assign(n + 1, 0.0);
    m_cov.assign(n + 1, 0.0);
    restoreOriginalDesign();
}

int ConnectCore::index(int herd, int set, int slot) const
{
    assert(herd >= 1 && herd <= 2 && set >= 0 && set < m_sets && slot >= 1 && slot <= Slots);
    return ((herd - 1) * m_sets + set) * Slots + (slot - 1);
}

int ConnectCore::animalOf(int herd, int set, int slot) const
{
    return Sires + (herd - 1) * Slots * m_sets + Slots * set + slot;
}

void ConnectCore::clearSlot(int herd, int set, int slot)
{
    const int i = index(herd, set, slot);
    m_slotSire.at(i) = Cleared;
    m_slotEdited.at(i) = true;
}

void ConnectCore::setSlotSire(int herd, int set, int slot, int sire)
{
    assert(sire >= 1 && sire <= Sires);
    m_slotSire.at(index(herd, set, slot)) = sire;
}

bool ConnectCore::isOriginal() const
{
    for (bool e : m_slotEdited)
        if (e) return false;
    return true;
}

bool ConnectCore::isComplete() const
{
    for (int s : m_slotSire)
        if (s < 1 || s > Sires) return false;
    return true;
}

void ConnectCore::restoreOriginalDesign()
{
    for (int p = 0; p < m_sets; ++p) {
        for (int j = 1; j <= Slots; ++j) {
            m_slotSire.at(index(1, p, j)) = j;
            m_slotSire.at(index(2, p, j)) = 11 - j;
        }
    }
    m_slotEdited.assign(m_slotEdited.size(), false);
    buildPedigree();
    m_simulatedSire = m_sire;
    m_settledSlotSire = m_slotSire;
    m_settledSlotEdited = m_slotEdited;
}

void ConnectCore::buildPedigree()
{
    for (int k = 1; k <= Sires; ++k) m_sire[k] = 0;
    for (int herd = 1; herd <= 2; ++herd)
        for (int p = 0; p < m_sets; ++p)
            for (int j = 1; j <= Slots; ++j) m_sire[animalOf(herd, p, j)] = slotSire(herd, p, j);
}

void ConnectCore::simulate(const ConnectParams& prm, Random& random)
{
    buildPedigree();
    m_simulatedSire = m_sire;
    m_settledSlotSire = m_slotSire;
    m_settledSlotEdited = m_slotEdited;
    m_ebv.assign(m_ebv.size(), 0.0);
    m_eval = {};
    m_evaluated = false;
    m_simulated = true;
    const float genSd = static_cast<float>(std::sqrt(prm.heritability) * prm.sdPhenotypic);
    // A progeny's value spreads around half its sire's by its dam's half and Mendelian sampling.
    const float mendelianSd = static_cast<float>(genSd * std::sqrt(0.75));
    const float resSd = static_cast<float>(std::sqrt(1.0 - prm.heritability) * prm.sdPhenotypic);
    const double g = prm.genetic;
    const double e = prm.environmental;
    const int first1 = Sires + 1, last1 = Sires + Slots * m_sets;
    const int first2 = last1 + 1, last2 = animalCount();
    auto bvDeviate = [&] { return random.BoxMullerPlain().sinPart; };
    auto resDeviate = [&] { return random.BoxMullerPlain().cosPart; };
    // Draws for animals a..b, then shifts them to average exactly `mean`.
    auto drawCentred = [&](int a, int b, float sd, double mean) {
        double sum = 0;
        for (int i = a; i <= b; ++i) sum += (m_tbv[i] = static_cast<float>(bvDeviate() * sd));
        const double shift = mean - sum / (b - a + 1);
        for (int i = a; i <= b; ++i) m_tbv[i] = static_cast<float>(m_tbv[i] + shift);
    };

    drawCentred(1, 5, genSd, -g / 2);
    drawCentred(6, 10, genSd, g / 2);
    for (int i = 1; i <= Sires; ++i) m_cov[i] = i <= 5 ? 0.0 : 1.0;
    // The non-sire half comes from the herd's dams, whose mean is the herd's sire mean, so it
    // carries half of that: -G/4 and +G/4. The progeny of each herd then average -G/2 and +G/2
    // with the herd's own sires, as the gene-fraction covariate assumes.
    drawCentred(first1, last1, mendelianSd, -g / 4);
    drawCentred(first2, last2, mendelianSd, g / 4);
    for (int i = first1; i <= last2; ++i) {
        const double damFraction = i <= last1 ? 0.0 : 0.5;
        m_cov[i] = damFraction + 0.5 * m_cov[m_sire[i]];
        m_tbv[i] = static_cast<float>(m_tbv[i] + 0.5 * m_tbv[m_sire[i]]);
    }
    for (int i = first1; i <= last2; ++i)
        m_phen[i] = static_cast<float>(m_tbv[i] + resDeviate() * resSd + (i <= last1 ? -e / 2 : e / 2));
    for (int i = 1; i <= Sires; ++i) m_phen[i] = 0;
}

ConnectEvaluation ConnectCore::evaluate(double heritability, UiServices& ui)
{
    ConnectEvaluation ev;
    if (!isComplete()) {
        ev.status = BlupStatus::InvalidInput;
        return ev;
    }
    // Records never simulated are no data: their zeros would come back as EBVs and estimates.
    if (!m_simulated) return ev;
    buildPedigree();
    const int n = animalCount();
    // The progeny's values under the new design, taken only when the evaluation answers.
    std::vector<float> tbv = m_tbv, phen = m_phen;
    std::vector<double> cov = m_cov;
    for (int i = Sires + 1; i <= n; ++i) {
        // A new sire replaces the old one's half; the progeny keeps its own deviation and residual.
        const int now = m_sire[i], before = m_simulatedSire[i];
        const double d = tbv[now] / 2.0 - tbv[before] / 2.0;
        tbv[i] = static_cast<float>(tbv[i] + d);
        phen[i] = static_cast<float>(phen[i] + d);
        cov[i] += cov[now] / 2 - cov[before] / 2;
        if (cov[i] != 0.0 && cov[i] != 1.0) ev.covariateFitted = true;
    }

    BlupRequest rq;
    rq.sires.assign(m_sire.begin() + 1, m_sire.end());
    rq.dams.assign(n, 0);
    rq.phenotypes.assign(phen.begin() + 1, phen.end());
    // Sires have no record; every progeny has one, whatever its value.
    rq.recorded.assign(n, true);
    for (int i = 0; i < Sires; ++i) rq.recorded[i] = false;
    BlupFactor herd{LT("MV004_0024"), true, std::vector<QString>(n)};
    for (int i = 1; i <= n; ++i)
        herd.levels[i - 1] = i <= Sires ? QStringLiteral("0") : (i <= Sires + Slots * m_sets ? QStringLiteral("1") : QStringLiteral("2"));
    rq.factors = {herd};
    rq.covariates = {{LT("MV004_0025"), ev.covariateFitted, std::vector<double>(cov.begin() + 1, cov.end())}};
    rq.heritability = heritability;
    rq.fitMean = true;
    rq.fitAnimal = true;
    rq.route = BlupRoute::Direct;
    const BlupResult r = BlupEvaluate(rq, ui);
    ev.status = r.status;
    ev.heritability = r.heritability;
    if (!answered(r.status) || static_cast<int>(r.values.size()) != n || r.solutions.size() < 2) {
        // Zeros would read as results: the design goes back to the one the values belong to.
        if (answered(ev.status)) ev.status = BlupStatus::NotSolved;   // results of the wrong shape
        m_slotSire = m_settledSlotSire;
        m_slotEdited = m_settledSlotEdited;
        buildPedigree();
        return ev;
    }
    m_tbv = std::move(tbv);
    m_phen = std::move(phen);
    m_cov = std::move(cov);
    m_simulatedSire = m_sire;
    m_settledSlotSire = m_slotSire;
    m_settledSlotEdited = m_slotEdited;
    const int equations = 2 + (ev.covariateFitted ? 1 : 0) + n;
    ev.dependent = r.rank < equations;
    // Level "2" has the first column (+1), level "1" is coded -1: the solution is half the difference.
    const bool level2First = !r.levels.empty() && !r.levels[0].isEmpty() && r.levels[0].front() == QLatin1String("2");
    ev.estEnvironmental = static_cast<float>((level2First ? 2 : -2) * r.solutions[1]);
    const double b = ev.covariateFitted && r.solutions.size() > 2 ? r.solutions[2] : 0.0;
    ev.estGenetic = b;
    // The EBVs take the group effect too, centred between the groups.
    m_ebv[0] = 0;
    for (int i = 1; i <= n; ++i) m_ebv[i] = r.values[i - 1] + (m_cov[i] - 0.5) * b;
    m_evaluated = true;
    return m_eval = ev;
}

} // namespace tavir
