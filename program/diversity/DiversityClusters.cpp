/*
 * Turns allele frequencies into pairwise distances between populations, then searches for a flat
 * map that reproduces their pattern. calcDistances runs first and also leaves the totals
 * clusterFit needs, so scoring a map only has to sum over the map's own distances. ClusterFitter
 * keeps a set of maps with their scores; a step builds one trial per map from the previous
 * generation, and the trial replaces its map when it scores no worse. Coordinates are laid out as
 * n x values followed by n y values.
 */
#include "DiversityClusters.h"

#include <cmath>

namespace tavir {

DiversityDistances calcDistances(const DiversityScenario& s)
{
    DiversityDistances r;
    r.n = s.numPops;
    r.d.assign(static_cast<size_t>(r.n * r.n), 0);
    double sq = 0;
    for (int i = 0; i < r.n; ++i)
        for (int j = i + 1; j < r.n; ++j) {
            double sum = 0;
            for (int l = 0; l < s.numLoci; ++l) {
                const double diff = s.freqAt(i, l) - s.freqAt(j, l);
                sum += diff * diff;
            }
            const double d = std::sqrt(sum);
            r.d[static_cast<size_t>(i * r.n + j)] = r.d[static_cast<size_t>(j * r.n + i)] = d;
            r.sum += d;
            sq += d * d;
        }
    r.ss = r.n > 1 ? sq - r.sum * r.sum / (r.n * (r.n - 1.0)) : 0;
    return r;
}

double clusterFit(const DiversityDistances& dist, const std::vector<double>& coords)
{
    const int n = dist.n;
    if (n < 2) return 0;
    double se = 0, see = 0, sed = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const double e = std::hypot(coords[i] - coords[j], coords[n + i] - coords[n + j]);
            se += e;
            see += e * e;
            sed += e * dist.at(i, j);
        }
    const double pairs2 = n * (n - 1.0);
    const double sse = see - se * se / pairs2;
    const double sped = sed - se * dist.sum / pairs2;
    // This close to zero the division would give a meaningless or infinite score, so the map
    // counts as 0.
    if (dist.ss < 1e-11 || sse < 1e-11) return 0;
    return sped / std::sqrt(sse * dist.ss);
}

ClusterFitter::ClusterFitter(const DiversityDistances& dist, const std::vector<double>& startCoords, Random& random)
    : m_dist(dist), m_random(random)
{
    const size_t size = static_cast<size_t>(2 * m_dist.n);
    m_members.assign(Members, std::vector<double>(size, 0));
    m_score.assign(Members, 0);
    std::vector<double> raw(size, 0);
    // A start map that is too short leaves its remaining coordinates at 0; surplus values are
    // ignored.
    for (size_t c = 0; c < size && c < startCoords.size(); ++c) raw[c] = startCoords[c];
    for (int k = 0; k < Members; ++k) {
        if (k > 0)
            for (double& v : raw) v = 1000 * m_random.uniform();
        // The score is taken before the coordinates are rounded to whole map units, as step() also
        // does with its trials.
        m_score[static_cast<size_t>(k)] = clusterFit(m_dist, raw);
        for (size_t c = 0; c < size; ++c) m_members[static_cast<size_t>(k)][c] = std::nearbyint(raw[c]);
    }
    m_next = m_members;
    for (int k = 1; k < Members; ++k)
        if (m_score[static_cast<size_t>(k)] > m_score[static_cast<size_t>(m_best)]) m_best = k;
}

bool ClusterFitter::step()
{
    if (m_gen >= Generations || m_dist.n < 1) return false;
    ++m_gen;
    // Every fifth generation takes bigger strides: from 400 with a difference of 50 it goes to 550
    // instead of 450.
    const double F = m_gen % 5 == 0 ? 3 : 1;
    const int size = 2 * m_dist.n;
    const auto draw = [&](int n) { return static_cast<int>(std::floor(m_random.uniform() * n)); };
    std::vector<double> trial(static_cast<size_t>(size));
    for (int k = 0; k < Members; ++k) {
        int r1, r2, r3;
        // The three donors differ from each other and from k, so these loops need at least four
        // members to end.
        do r1 = draw(Members); while (r1 == k);
        do r2 = draw(Members); while (r2 == k || r2 == r1);
        do r3 = draw(Members); while (r3 == k || r3 == r1 || r3 == r2);
        const auto& a = m_members[static_cast<size_t>(r1)];
        const auto& b = m_members[static_cast<size_t>(r2)];
        const auto& c3 = m_members[static_cast<size_t>(r3)];
        int c = draw(size);
        for (int t = 0; t < size; ++t) {
            double v;
            // The walk wraps from a random coordinate and sets each one once. Its last turn never
            // copies, so at least one coordinate is drawn anew.
            if (m_random.uniform() < 0.4 || t == size - 1) {
                if (m_random.uniform() < 0.8) v = c3[c] + F * (a[c] - b[c]);
                else v = c3[c] - 5 + 10 * m_random.uniform();   // a jitter of up to 5 units
            } else {
                v = m_members[static_cast<size_t>(k)][c];
            }
            // A value off the map is put back inside, not on the edge: 980 + 3 x 50 = 1130 becomes
            // 950.
            if (v < 0) v = 50;
            else if (v > 1000) v = 950;
            trial[static_cast<size_t>(c)] = v;
            c = (c + 1) % size;
        }
        const double sc = clusterFit(m_dist, trial);
        auto& next = m_next[static_cast<size_t>(k)];
        if (sc >= m_score[static_cast<size_t>(k)]) {
            for (int j = 0; j < size; ++j) next[static_cast<size_t>(j)] = std::nearbyint(trial[static_cast<size_t>(j)]);
            m_score[static_cast<size_t>(k)] = sc;
        } else {
            next = m_members[static_cast<size_t>(k)];
        }
    }
    // Trials were collected in m_next so that the whole generation drew on the same old maps.
    m_members.swap(m_next);
    m_best = 0;
    for (int k = 1; k < Members; ++k)
        if (m_score[static_cast<size_t>(k)] > m_score[static_cast<size_t>(m_best)]) m_best = k;
    return m_gen < Generations;
}

} // namespace tavir
