/*
 * Simulates a breeding herd generation by generation, from reading the settings to putting the
 * finished report in place. Each round turns the last progeny and any imports into candidates,
 * groups them by breed make-up, picks matings greedily by index and produces the next families.
 * Candidates live in numbered slots, males first and females from m_males on, and groups hold slot
 * numbers. A group's head changes meaning on the way: next candidate to take, then number taken,
 * then reading position for dams. The steps must therefore run in the order run() gives them.
 */
#include "MateRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <unordered_map>

namespace tavir::mate {

namespace {

// Breed fractions of the ten sources.
constexpr std::array<std::array<double, 4>, NSOURCES> PPOP = {{
    {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1},
    {0.5, 0.5, 0, 0}, {0.5, 0, 0.5, 0}, {0.5, 0, 0, 0.5}, {0, 0.5, 0.5, 0}, {0, 0.5, 0, 0.5}, {0, 0, 0.5, 0.5},
}};

// The single-precision constant of the original method, not the exact root of one half.
constexpr double kHalfRoot = static_cast<double>(0.7071f);

// Undoes genotypeCode: 50000050 gives 50, 0, 50 and 0. The fourth percentage is what remains to
// 100, so it takes up the rounding of the others: fractions 0.375, 0.125, 0.375 and 0.125 come
// back as 38, 13, 38 and 11.
std::array<float, 4> percentages(std::int32_t code)
{
    const std::int32_t p1 = code / 1000000;
    const std::int32_t p2 = (code - p1 * 1000000) / 1000;
    const std::int32_t p3 = code - p2 * 1000 - p1 * 1000000;
    return {static_cast<float>(p1), static_cast<float>(p2), static_cast<float>(p3),
            static_cast<float>(100 - p1 - p2 - p3)};
}

// Hundredths of a second of the local time of day, modulo 10000, so the seed lies in 0 to 9999 and
// comes round every 100 seconds. 10:02:03.45 is 3612345 hundredths and gives 2345.
std::int32_t clockSeed()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    const long long centis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
    const long long hundredths = (local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec) * 100 + centis;
    return static_cast<std::int32_t>(hundredths % 10000);
}

} // namespace

// Packs three rounded percentages into one number, three decimal digits apart; the fourth follows
// from them. Fractions 0.5, 0.25, 0.25, 0 give 50025025. Animals whose fractions round alike share
// a code and so a group.
std::int32_t genotypeCode(const std::array<double, 4>& fractions)
{
    auto pct = [](double f) { return static_cast<std::int32_t>(100 * f + 0.5); };
    return pct(fractions[0]) * 1000000 + pct(fractions[1]) * 1000 + pct(fractions[2]);
}

// Weights each source value by the chance that sire and dam pass on that pair of breeds. Entries 0
// to 3 are the pure breeds and 4 to 9 the crosses, in the order of PPOP. A pure breed 1 sire on a
// dam half breed 1 and half breed 2 gives 0.5 * v[0] + 0.5 * v[4]. Dividing by 10000 takes out the
// two percentages.
double expectedValue(const SourceValues& v, std::int32_t maleCode, std::int32_t femaleCode)
{
    const auto m = percentages(maleCode);
    const auto f = percentages(femaleCode);
    return (m[0] * f[0] * v[0] + m[1] * f[1] * v[1] + m[2] * f[2] * v[2] + m[3] * f[3] * v[3] +
            (m[0] * f[1] + m[1] * f[0]) * v[4] + (m[0] * f[2] + m[2] * f[0]) * v[5] +
            (m[0] * f[3] + m[3] * f[0]) * v[6] + (m[1] * f[2] + m[2] * f[1]) * v[7] +
            (m[1] * f[3] + m[3] * f[1]) * v[8] + (m[2] * f[3] + m[3] * f[2]) * v[9]) /
           10000;
}

MateRun::MateRun(const MateSettings& settings, std::int32_t seed) : m_s(settings), m_random(seed)
{
    // The matrices are 1 by 1, so each factor is a square root, and a value that is not above zero
    // ends the run before it starts.
    if (!DECOMP(m_lamdaA, {m_s.RA}, 1) || !DECOMP(m_lamdaE, {m_s.RE}, 1))
        throw MateStop(MateCode::NotPosDef, "DECOMP ERROR: NOT POS,DEF");
    // A mating's index adds the sire's and the dam's index, so each side carries half of this
    // weight. The import costs are halved in the same way.
    m_b2 = m_s.B2 / 2;
    m_costm = m_s.COSTM / 2;
    m_costf = m_s.COSTF / 2;
    m_males = m_s.MALES;
    m_fmales = m_s.FMALES;

    // Tables are sized once from the dimension settings, not from the herd's actual size, so the
    // loops rely on the settings keeping within those dimensions.
    const std::size_t progeny = static_cast<std::size_t>(m_s.NDPROG) * m_s.NDFAM;
    m_A.assign(progeny, 0.0);
    m_P.assign(progeny, 0.0);
    m_BMVFAM.assign(m_s.NDFAM, 0.0);
    m_PFAM.assign(m_s.NDFAM, {});
    m_PP.assign(m_s.NDCTOT, {});
    m_AAA.assign(m_s.NDCTOT, 0.0);
    m_BMV.assign(m_s.NDCTOT, 0.0);
    m_SELINDEX.assign(m_s.NDCTOT, 0.0);
    const auto groups = static_cast<std::size_t>(std::max(m_s.NDGENO, 0));
    m_maleGroups.reserve(groups);
    m_femaleGroups.reserve(groups);
}

// Leaves the reason as the last line of the report and then throws, so callers need no return path
// after it. m_report must be set, which run() does first.
void MateRun::stop(MateCode code, const std::string& line)
{
    m_report->freeLine(line);
    throw MateStop(code, line);
}

// The line of a generation is written before the end test, so the report has lines for generations
// 0 to NGEN, and NGEN 0 gives the starting herd alone.
void MateRun::run(MateReport& report)
{
    m_report = &report;
    report.echo(m_s);
    report.heading();
    generationZero();
    for (;;) {
        report.generationLine(m_stats);
        m_history.push_back(m_stats);
        if (m_stats.NG >= m_s.NGEN)
            return;
        ++m_stats.NG;
        // From the first closed generation on, just the home candidates count. This must come
        // before makeCandidates, because the females' slots start at m_males and move down with
        // it.
        if (m_s.OPENPOP == 0 && m_stats.NG > m_s.CLOSEWHEN) {
            m_males = m_s.NHM;
            m_fmales = m_s.NHF;
        }
        makeCandidates();
        formGroups(report);
        chooseMatings();
        makeProgeny();
        if (m_s.INFO != 0)
            writeTable(report);
    }
}

// The herd starts as pure breed 1 with no parents. The genetic part takes the share H2 of the
// squared SDP and the rest of the phenotype the share 1 - H2, each further scaled by RA or RE
// through its factor.
void MateRun::generationZero()
{
    const double sa = std::sqrt(m_s.H2), se = std::sqrt(1 - m_s.H2);
    double pmean = 0;
    for (std::int32_t f = 0; f < m_s.NFAMS; ++f) {
        m_PFAM[f] = {1, 0, 0, 0};
        m_BMVFAM[f] = m_s.MG[0];
        for (std::int32_t k = 0; k < m_s.NPROG; ++k) {
            m_random.RANVEC(m_rvecA, m_lamdaA, 1);
            m_random.RANVEC(m_rvecE, m_lamdaE, 1);
            A(k, f) = sa * m_rvecA[0] * m_s.SDP;
            // P holds the genetic and environmental deviations without breed or maternal values;
            // the report adds those separately.
            P(k, f) = se * m_rvecE[0] * m_s.SDP + A(k, f);
            pmean += P(k, f);
        }
    }
    m_stats = {};
    m_stats.BGVMN = m_s.G[0];
    m_stats.BMVMN = m_s.MG[0];
    m_stats.PMEAN = pmean / (static_cast<double>(m_s.NPROG) * m_s.NFAMS);
    m_stats.PM = {1, 0, 0, 0};
}

void MateRun::makeCandidates()
{
    const std::int32_t nm = m_s.NMALES;
    // In each family the first NMALES progeny are the male candidates and the next NMALES the
    // females. n runs on across families: with NMALES 2 and m_males 100, the second male of the
    // fourth family is slot 7 and the matching female slot 107.
    for (std::int32_t f = 0, n = 0; f < m_s.NFAMS; ++f) {
        for (std::int32_t k = 0; k < nm; ++k, ++n) {
            m_PP[n] = m_PFAM[f];
            m_AAA[n] = A(k, f);
            // Males count no maternal value of their own, so their index rests on the phenotype
            // alone.
            m_BMV[n] = 0;
            m_SELINDEX[n] = m_b2 * P(k, f);
            const std::int32_t w = m_males + n;
            m_PP[w] = m_PFAM[f];
            m_AAA[w] = A(nm + k, f);
            m_BMV[w] = m_BMVFAM[f];
            m_SELINDEX[w] = m_s.B1 * m_BMV[w] + m_b2 * P(nm + k, f);
        }
    }
    // A closed herd makes no foreign candidates and so draws no random numbers for them.
    if (m_s.OPENPOP == 0 && m_stats.NG > m_s.CLOSEWHEN)
        return;
    const double sa = std::sqrt(m_s.H2), se = std::sqrt(1 - m_s.H2);
    // Fills one slot with an imported candidate from the given source. RENV scales both its
    // genetic value and its phenotype in the index, and the import cost is taken off last.
    auto foreign = [&](std::int32_t slot, int source, bool male) {
        double index = 0;
        m_random.RANVEC(m_rvecA, m_lamdaA, 1);
        m_random.RANVEC(m_rvecE, m_lamdaE, 1);
        // Progress away from home grows in equal steps: with DELTAG 10, foreign candidates of
        // generation 3 start from 30.
        double a = m_stats.NG * m_s.DELTAG + sa * m_rvecA[0] * m_s.SDP;
        m_BMV[slot] = male ? 0.0 : m_s.MG[source];
        if (!male)
            index += m_s.B1 * m_BMV[slot];
        index += (se * m_rvecE[0] * m_s.SDP + a) * m_s.RENV * m_b2;
        m_AAA[slot] = a * m_s.RENV;
        m_SELINDEX[slot] = index - (male ? m_costm : m_costf);
        m_PP[slot] = PPOP[source];
    };
    // Foreign slots follow the home ones, source by source: males from NHM, females from m_males +
    // NHF. maleImport and femaleImport are later asked about these slot numbers, so the layout
    // must hold.
    for (int s = 0; s < NSOURCES; ++s) {
        for (std::int32_t i = 0; i < m_s.NFM; ++i)
            foreign(m_s.NHM + s * m_s.NFM + i, s, true);
        for (std::int32_t i = 0; i < m_s.NFF; ++i)
            foreign(m_males + m_s.NHF + s * m_s.NFF + i, s, false);
    }
}

// Puts a slot in the group with its code, or opens a new group. The vector may hold leftovers of
// earlier generations beyond count; only the first count groups are live.
void MateRun::addToGroup(std::vector<Group>& groups, std::int32_t& count, std::int32_t slot, bool male)
{
    const std::int32_t code = genotypeCode(m_PP[slot]);
    // Codes are unique among the groups, so trying the group of the previous candidate
    // first (families arrive in runs of one genotype) finds what the search in group order finds.
    auto found = groups.begin() + count;
    // The bound keeps a leftover group from being matched, and makes the first candidate go
    // through the search.
    if (m_lastGroup < count && groups[m_lastGroup].code == code)
        found = groups.begin() + m_lastGroup;
    else
        found = std::find_if(groups.begin(), groups.begin() + count, [code](const Group& g) { return g.code == code; });
    if (found != groups.begin() + count) {
        m_lastGroup = static_cast<std::int32_t>(found - groups.begin());
        found->queue.push_back(slot);
        // The test comes after the slot has been added, so a group stops the run when it reaches
        // NDCGS entries: with NDCGS 100, the addition that brings it to 100 gives position 101.
        const std::size_t position = found->queue.size() + 1;   // the next free position, counted from 1
        if (position > static_cast<std::size_t>(m_s.NDCGS))
            stop(MateCode::LimitStop, std::string(male ? "TOO MANY MALES IN GENOTYPE " : "TOO MANY FEMALES IN GENOTYPE ") +
                                          " " + std::to_string(code) + " " + std::to_string(position));
        return;
    }
    if (count + 1 > m_s.NDGENO) {
        const std::string n = std::to_string(count + 1);
        stop(MateCode::LimitStop, male ? "TOO MANY MALE GENOTYPES -  " + n + " ++" : "TOO MANY FEMALE GENOTYPES   " + n);
    }
    // An old entry is reused where there is one, which keeps its queue's memory; code, queue and
    // head are all set anew below.
    if (static_cast<std::size_t>(count) == groups.size())
        groups.emplace_back();
    m_lastGroup = count;
    Group& g = groups[count++];
    g.code = code;
    g.queue.clear();
    g.queue.push_back(slot);
    g.head = 0;
}

void MateRun::formGroups(MateReport& report)
{
    m_mgroup = m_fgroup = 0;
    m_lastGroup = 0;
    for (std::int32_t i = 0; i < m_males; ++i)
        addToGroup(m_maleGroups, m_mgroup, i, true);
    if (m_s.INFO > 1)
        report.maleGroupCount(m_mgroup);
    // The remembered position belonged to the male groups and means nothing among the female ones.
    m_lastGroup = 0;
    for (std::int32_t i = m_males; i < m_males + m_fmales; ++i)
        addToGroup(m_femaleGroups, m_fgroup, i, false);

    // Rank each queue best first; a stable sort keeps equal index values in slot order.
    auto rank = [this](Group& g) {
        std::stable_sort(g.queue.begin(), g.queue.end(),
                         [this](std::int32_t a, std::int32_t b) { return m_SELINDEX[a] > m_SELINDEX[b]; });
    };
    std::for_each(m_maleGroups.begin(), m_maleGroups.begin() + m_mgroup, rank);
    std::for_each(m_femaleGroups.begin(), m_femaleGroups.begin() + m_fgroup, rank);

    // All members of a group share a code, so the expected values are worked out once per pair of
    // groups rather than once per mating.
    const std::size_t pairs = static_cast<std::size_t>(m_mgroup) * m_fgroup;
    m_NMUMS.assign(pairs, 0);
    m_BGV.assign(pairs, 0.0);
    m_BMVGRP.assign(pairs, 0.0);
    for (std::int32_t J = 0; J < m_fgroup; ++J)
        for (std::int32_t I = 0; I < m_mgroup; ++I) {
            m_BGV[pairIndex(J, I)] = expectedValue(m_s.G, m_maleGroups[I].code, m_femaleGroups[J].code);
            m_BMVGRP[pairIndex(J, I)] = expectedValue(m_s.MG, m_maleGroups[I].code, m_femaleGroups[J].code);
        }
}

// Greedy choice: take the best sire and dam together, then give that sire his remaining dams, and
// repeat for the next sire. The queues are ranked best first, so comparing their heads is enough
// to find the best candidate left. An animal that is taken is passed by moving the head, so it
// cannot be picked twice.
void MateRun::chooseMatings()
{
    auto holds = [](const Group& g) { return g.head < g.queue.size(); };
    auto headIndex = [this](const Group& g) { return m_SELINDEX[g.queue[g.head]]; };
    auto noMating = [this](std::int32_t sire) {
        stop(MateCode::NoMating, "NO MATING WITH AN INDEX VALUE ABOVE -999 FOR SIRE " + std::to_string(sire) +
                                     " OF GENERATION " + std::to_string(m_stats.NG));
    };
    m_stats.IMPS = m_stats.IMPD = 0;
    for (std::int32_t I = 0; I < m_mgroup; ++I)
        m_maleGroups[I].head = 0;
    for (std::int32_t J = 0; J < m_fgroup; ++J)
        m_femaleGroups[J].head = 0;

    std::int32_t chosen = 0;
    do {
        float top = -999.0f;
        std::int32_t itop = -1, jtop = -1;
        for (std::int32_t I = 0; I < m_mgroup; ++I) {
            const Group& mg = m_maleGroups[I];
            if (!holds(mg))
                continue;
            const double male = headIndex(mg);
            for (std::int32_t J = 0; J < m_fgroup; ++J) {
                const Group& fg = m_femaleGroups[J];
                if (!holds(fg))
                    continue;
                // The comparison is in single precision and strict, so values that are equal as
                // floats go to the earlier male group and then the earlier female group. A value
                // of -999 or less is never chosen.
                const float value = static_cast<float>(m_s.B1 * m_BGV[pairIndex(J, I)] + headIndex(fg) + male);
                if (value > top) {
                    top = value;
                    itop = I;
                    jtop = J;
                }
            }
        }
        // noMating does not return, so the indices used below are valid. The sire is counted from
        // 1, hence the plus one here and none after chosen has been raised.
        if (itop < 0)
            noMating(chosen + 1);
        Group& sireGroup = m_maleGroups[itop];
        const std::int32_t sire = sireGroup.queue[sireGroup.head];
        if (maleImport(sire))
            ++m_stats.IMPS;
        auto takeDam = [&](std::int32_t J) {
            Group& fg = m_femaleGroups[J];
            if (femaleImport(fg.queue[fg.head]))
                ++m_stats.IMPD;
            ++m_NMUMS[pairIndex(J, itop)];
            ++fg.head;
        };
        takeDam(jtop);
        ++chosen;
        const double sireIndex = m_SELINDEX[sire];
        // The sire is fixed now, so only the female groups are searched. Dams may come from
        // different groups.
        for (std::int32_t d = 1; d < m_s.NDAMS; ++d) {
            top = -999.0f;
            jtop = -1;
            for (std::int32_t J = 0; J < m_fgroup; ++J) {
                const Group& fg = m_femaleGroups[J];
                if (!holds(fg))
                    continue;
                const float value = static_cast<float>(m_s.B1 * m_BGV[pairIndex(J, itop)] + headIndex(fg) + sireIndex);
                if (value > top) {
                    top = value;
                    jtop = J;
                }
            }
            if (jtop < 0)
                noMating(chosen);
            takeDam(jtop);
        }
        // Moved on after all his dams are found, so one sire counts once. When the loop ends, head
        // is the number of sires used in the group, which makeProgeny and writeTable read.
        ++sireGroup.head;
    } while (chosen < m_s.NSIRES);
}

// Pairs the chosen sires and dams at random within the numbers fixed per pair of groups, then
// fills one family for each mating. The old families can be overwritten because makeCandidates has
// copied what is needed into the slots.
void MateRun::makeProgeny()
{
    // Random order of each female group's chosen dams.
    for (std::int32_t J = 0; J < m_fgroup; ++J) {
        Group& fg = m_femaleGroups[J];
        // head is the number of dams taken; only those are shuffled, and the unused rest of the
        // queue stays behind them.
        const auto m = static_cast<std::int32_t>(fg.head);
        m_random.VECRAN(m, m_NVEC);
        m_HOLD.assign(fg.queue.begin(), fg.queue.begin() + m);
        // VECRAN counts from 1, hence the minus one. The copy is needed because the queue is
        // overwritten: dams 12, 40, 7 with order 2, 3, 1 become 40, 7, 12.
        for (std::int32_t j = 0; j < m; ++j)
            fg.queue[j] = m_HOLD[m_NVEC[j] - 1];
        // From here head is the reading position. It runs on from one male group to the next, so
        // each dam is used for one family.
        fg.head = 0;
    }

    const double sa = std::sqrt(m_s.H2), se = std::sqrt(1 - m_s.H2);
    double bgv = 0, bmv = 0, pmean = 0;
    std::array<double, 4> pm{};
    std::int32_t family = 0;
    for (std::int32_t I = 0; I < m_mgroup; ++I) {
        const Group& mg = m_maleGroups[I];
        m_MNOS.clear();
        // Each sire is entered once per dam: sires 5 and 9 with NDAMS 3 give 5, 5, 5, 9, 9, 9.
        // That matches the dams counted for this male group, so the places run out exactly with
        // the matings.
        for (std::size_t s = 0; s < mg.head; ++s)
            for (std::int32_t d = 0; d < m_s.NDAMS; ++d) {
                m_MNOS.push_back(mg.queue[s]);
                // The run stops as soon as the list has NDCGS - 1 entries: with NDCGS 100, the
                // 99th entry ends it.
                if (m_MNOS.size() >= static_cast<std::size_t>(m_s.NDCGS) - 1)
                    stop(MateCode::LimitStop,
                         "TOO MANY SIRES IN GENOTYPE  " + std::to_string(mg.code) + " AT ALLOCATION");
            }
        const auto places = static_cast<std::int32_t>(m_MNOS.size());
        m_random.VECRAN(places, m_NVEC);
        m_HOLD = m_MNOS;
        for (std::int32_t j = 0; j < places; ++j)
            m_MNOS[j] = m_HOLD[m_NVEC[j] - 1];

        std::size_t place = 0;
        for (std::int32_t J = 0; J < m_fgroup; ++J) {
            Group& fg = m_femaleGroups[J];
            for (std::int32_t n = 0; n < m_NMUMS[pairIndex(J, I)]; ++n) {
                const std::int32_t n1 = m_MNOS[place];
                const std::int32_t n2 = fg.queue[fg.head];
                for (std::int32_t k = 0; k < m_s.NPROG; ++k) {
                    m_random.RANVEC(m_rvecA, m_lamdaA, 1);
                    m_random.RANVEC(m_rvecE, m_lamdaE, 1);
                    // Progeny get the mean of their parents plus a random part with half the
                    // genetic variance, which is why its deviation is multiplied by the root of
                    // one half.
                    A(k, family) = (m_AAA[n2] + m_AAA[n1]) / 2 + sa * m_rvecA[0] * m_s.SDP * kHalfRoot;
                    P(k, family) = se * m_rvecE[0] * m_s.SDP + A(k, family);
                    pmean += P(k, family);
                }
                for (int b = 0; b < 4; ++b) {
                    m_PFAM[family][b] = (m_PP[n1][b] + m_PP[n2][b]) / 2;
                    pm[b] += m_PFAM[family][b];
                }
                // The family keeps the maternal value expected of its own genotype, which its
                // daughters carry as candidates. The generation's mean below uses the dams' values
                // instead, since those act on these progeny.
                m_BMVFAM[family] = m_BMVGRP[pairIndex(J, I)];
                bmv += m_BMV[n2];
                bgv += m_BGV[pairIndex(J, I)];
                ++fg.head;
                ++family;
                ++place;
            }
        }
    }
    const double fams = m_s.NFAMS;
    m_stats.BGVMN = bgv / fams;
    m_stats.BMVMN = bmv / fams;
    m_stats.PMEAN = pmean / (static_cast<double>(m_s.NPROG) * fams);
    for (int b = 0; b < 4; ++b)
        m_stats.PM[b] = pm[b] / fams;
}

// Must run after makeProgeny and before the next formGroups: the male heads still count the sires
// used, and NMUMS still belongs to these groups. The group vectors can be longer than the live
// count, so the loops stop at m_mgroup and m_fgroup.
void MateRun::writeTable(MateReport& report) const
{
    MatingTable t;
    for (std::int32_t I = 0; I < m_mgroup; ++I) {
        t.maleCodes.push_back(m_maleGroups[I].code);
        t.siresUsed.push_back(static_cast<std::int32_t>(m_maleGroups[I].head));
    }
    for (std::int32_t J = 0; J < m_fgroup; ++J)
        t.femaleCodes.push_back(m_femaleGroups[J].code);
    t.NMUMS = m_NMUMS;
    report.matingTable(t, m_s.INFO, m_s.NDGENO);
}

// Writes to a side file and renames it at the end, so an earlier mate.out stays until a new report
// is complete. Failures caught here are returned as a code and a message.
MateOutcome runMate(const std::filesystem::path& folder, const MateOptions& options)
{
    namespace fs = std::filesystem;
    const fs::path outPath = folder / "mate.out";
    const fs::path partPath = folder / "mate.out.part";
    MateOutcome outcome;
    bool writing = false;
    try {
        std::ifstream in(folder / "mate.dat", std::ios::binary);
        if (!in)
            return {MateCode::BadInput, "mate.dat cannot be opened"};
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad())
            return {MateCode::BadInput, "mate.dat cannot be read"};
        ReadError err;
        const auto settings = readMateSettings(text, err);
        if (!settings)
            return {MateCode::BadInput, err.message};
        std::int32_t seed = settings->NRANDOM;
        // A seed of 0 asks for the clock; a clock function in the options takes its place, which
        // makes such a run repeatable.
        if (seed == 0)
            seed = options.clockSeed ? options.clockSeed() : clockSeed();

        // Built before the output is opened, so a matrix that cannot be factored or a shortage of
        // memory leaves no side file.
        MateRun run(*settings, seed);
        std::ofstream out(partPath, std::ios::trunc);
        if (!out)
            return {MateCode::StorageFailure, "mate.out cannot be written"};
        writing = true;
        MateReport report(out);
        outcome = {MateCode::Finished, "mate.out written"};
        try {
            run.run(report);
        } catch (const MateStop& e) {
            // A limit or a lack of matings still gives a usable report, whose last line is the
            // reason, so it is kept and renamed as usual. Other stops go on to the outer handlers,
            // and the side file is removed.
            if (e.code() != MateCode::LimitStop && e.code() != MateCode::NoMating)
                throw;
            outcome = {e.code(), e.what()};
        }
        // Closed before the test because buffered output may fail only when it is flushed, and
        // before the rename so that the file is complete.
        out.close();
        if (!out)
            throw MateStop(MateCode::StorageFailure, "mate.out cannot be written");
        std::error_code ec;
        fs::rename(partPath, outPath, ec);
        if (ec)
            throw MateStop(MateCode::StorageFailure, "mate.out cannot be replaced: " + ec.message());
        return outcome;
    } catch (const MateStop& e) {
        outcome = {e.code(), e.what()};
    } catch (const std::bad_alloc&) {
        outcome = {MateCode::StorageFailure, "not enough memory for the tables of this run"};
    } catch (const std::exception& e) {
        outcome = {MateCode::InternalError, e.what()};
    } catch (...) {
        outcome = {MateCode::InternalError, "unexpected failure"};
    }
    // The stream went out of scope with the try block, so the file is closed by now. An error here
    // is dropped to keep the outcome that explains the failure.
    if (writing) {
        std::error_code ec;
        fs::remove(partPath, ec);
    }
    return outcome;
}

} // namespace tavir::mate
