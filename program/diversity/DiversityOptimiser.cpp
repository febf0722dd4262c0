/*
 * Searches whole-number allocations by differential evolution, scoring each candidate through the
 * model so that a higher score is better whatever the objective. A search must be started before
 * it is stepped: starting fills and scores the first population, and each step then builds one
 * trial per member, repairs it, scores it and keeps the better of the two. Better allocations go
 * straight into the model's saved numbers, which callers share, and scoring can also widen the
 * model's graph range.
 */
#include "DiversityOptimiser.h"

#include <cmath>

namespace tavir {
namespace {

// Chance that a population's number comes from the mutation rather than from the member being
// challenged.
constexpr double kCrossover = 0.4;

} // namespace

void DiversityOptimiser::start(int generations, DiversityObjective objective, double targetVar, double targetMerit)
{
    m_generations = std::max(generations, 0);
    m_objective = objective;
    m_targetVar = targetVar;
    m_targetMerit = targetMerit;
    if (!m_model.graph.drawn) m_model.graphAxes();   // a target needs a scale; no board drew one
    m_gen = 0;
    m_improved = false;
    m_running = true;
    // Scoring the first members needs the objective, target and graph scale, so this comes last.
    initialMembers();
}

double DiversityOptimiser::criterion(const std::vector<int>& n)
{
    const DiversityMeasures m = m_model.measure(n);
    DiversityGraphState& g = m_model.graph;
    // A wider range redraws the graph, which clears the points scored before; the scores go on
    // with the new drawing's scale.
    const auto widened = [&] {
        m_model.graphAxes();
        m_axesWidened = true;
        m_scored.clear();
    };
    if (m.weighted > g.varAxisMax) {
        g.varAxisMax = 1.05 * m.weighted;
        widened();
    }
    if (m.weighted < g.varAxisMin) {
        g.varAxisMin = 0.95 * m.weighted;
        widened();
    }
    // Comes after any widening, so the candidate that caused it is kept while the earlier points
    // are dropped.
    if (m_recordPoints) m_scored.push_back({m.weighted, m.meanMerit});
    switch (m_objective) {
    case DiversityObjective::MaxMerit: return m.meanMerit;
    case DiversityObjective::MaxVariance: return m.weighted;
    // Negated because the search only ever maximises.
    case DiversityObjective::MinVariance: return -m.weighted;
    case DiversityObjective::Target: break;
    }
    return -targetDistance(m.weighted, m.meanMerit);
}

double DiversityOptimiser::targetDistance(double var, double merit) const
{
    // Needs a drawn graph, which start() ensures. Dividing by the scale puts variance and merit in
    // one unit: 200 twips off in variance and 100 in merit gives 40000 + 10000 = 50000.
    const DiversityGraphAxes& board = *m_model.graph.drawn;
    const double dx = (var - m_targetVar) / board.varPerTwip;
    const double dy = (merit - m_targetMerit) / board.meritPerTwip;
    return dx * dx + dy * dy;
}

// The start allocation, one corner per population (all of the total in it) and four
// random proportional shares.
void DiversityOptimiser::initialMembers()
{
    const DiversityScenario& s = m_model.s;
    const int pops = s.numPops, members = pops + 4;
    m_members.assign(static_cast<size_t>(members), std::vector<int>(static_cast<size_t>(pops), 0));
    m_next = m_members;
    m_score.assign(static_cast<size_t>(members), 0);

    // Kept apart because step() overwrites the saved numbers as it improves on them, and the start
    // allocation is needed again half way.
    m_startCopy = s.saved;
    m_trial = s.saved;
    m_model.repair(m_trial, m_random);
    m_members[0] = m_trial;
    m_startScore = m_score[0] = criterion(m_trial);
    m_bestScore = m_startScore;

    for (int k = 0; k < pops; ++k) {
        for (int j = 0; j < pops; ++j)
            if (!m_model.fixed[j]) m_trial[j] = 0;
        if (!m_model.fixed[k]) m_trial[k] = s.numConserve;
        m_model.repair(m_trial, m_random);
        m_members[k] = m_trial;
        m_score[k] = criterion(m_trial);
    }
    for (int k = pops; k < members; ++k) {
        for (int j = 0; j < pops; ++j) {
            if (m_model.fixed[j]) { m_trial[j] = s.saved[j]; continue; }
            const double share = m_model.totalAvailable > 0
                ? double(s.available[j]) / m_model.totalAvailable * s.numConserve : 0;
            // Varies the rounded share by a factor from 0.75 to 1.25. With 30 of 200 available and
            // 40 to conserve, the share is 6, so 6.5 is scaled and floored to between 4 and 8;
            // repair then settles the total.
            const double u = m_random.uniform();
            m_trial[j] = static_cast<int>(std::floor((share + 0.5) * (u / 2 + 0.75)));
        }
        m_model.repair(m_trial, m_random);
        m_members[k] = m_trial;
        m_score[k] = criterion(m_trial);
    }
}

bool DiversityOptimiser::step()
{
    m_improved = false;
    if (!m_running) return false;
    DiversityScenario& s = m_model.s;
    const int pops = s.numPops, members = static_cast<int>(m_members.size());
    ++m_gen;
    // Each fifth generation triples the difference, so a gap of 2 between two members moves a
    // number by 6 and can leave a local optimum.
    const int F = m_gen % 5 == 0 ? 3 : 1;
    const auto draw = [&](int n) { return static_cast<int>(std::floor(m_random.uniform() * n)); };

    for (int k = 0; k < members; ++k) {
        int r1, r2, r3;
        // The three donors must differ from each other and from k, so these loops need at least
        // four members to end; there are pops + 4.
        do r1 = draw(members); while (r1 == k);
        do r2 = draw(members); while (r2 == k || r2 == r1);
        do r3 = draw(members); while (r3 == k || r3 == r1 || r3 == r2);
        const std::vector<int>& a = m_members[r1];
        const std::vector<int>& b = m_members[r2];
        const std::vector<int>& c3 = m_members[r3];
        int c = draw(pops);
        for (int t = 0; t < pops; ++t) {
            // Starts at a random population and wraps round. With 5 populations and c = 3 the
            // order is 3, 4, 0, 1, 2, and the last one visited takes the mutation whatever the
            // draw.
            if (m_random.uniform() < kCrossover || t == pops - 1) {
                if (m_random.uniform() < 0.8) {
                    m_trial[c] = c3[c] + F * (a[c] - b[c]);
                } else {
                    // A step of 1 to 3, upwards three times in four, still moves a number where
                    // the two donors agree and their difference is 0.
                    int st = static_cast<int>(std::floor(3 * m_random.uniform())) + 1;
                    if (m_random.uniform() > 0.75) st = -st;
                    m_trial[c] = c3[c] + st;
                }
            } else {
                m_trial[c] = m_members[k][c];
            }
            c = (c + 1) % pops;
        }
        for (int j = 0; j < pops; ++j)
            if (m_model.fixed[j]) m_trial[j] = s.saved[j];
        m_model.repair(m_trial, m_random);
        const double sc = criterion(m_trial);
        // Ties go to the trial, so the search can drift across allocations of equal score.
        if (sc >= m_score[k]) {
            // Winners wait in m_next, so later trials of this generation still draw on the old
            // members.
            m_next[k] = m_trial;
            m_score[k] = sc;
        } else {
            m_next[k] = m_members[k];
        }
    }
    m_members.swap(m_next);

    int best = 0;
    for (int k = 1; k < members; ++k)
        if (m_score[k] > m_score[best]) best = k;
    // The numbers saved move only to an allocation better than the user's.
    if (m_score[best] > m_bestScore) {
        m_bestScore = m_score[best];
        if (m_bestScore > m_startScore) {
            s.saved = m_members[best];
            m_improved = true;
        }
    }

    if (m_gen == m_generations / 2) {   // the start allocation rejoins half way
        int worst = 0;
        for (int k = 1; k < members; ++k)
            if (m_score[k] < m_score[worst]) worst = k;
        // Replaces the weakest member, with a fresh score. For 25 generations this happens after
        // the 12th; for 0 or 1 the half is 0, which m_gen has already passed.
        m_trial = m_startCopy;
        m_model.repair(m_trial, m_random);
        m_members[worst] = m_trial;
        m_score[worst] = criterion(m_trial);
    }

    if (m_gen > m_generations) m_running = false;
    return m_running;
}

} // namespace tavir
