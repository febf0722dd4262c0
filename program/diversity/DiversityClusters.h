#pragma once
// Genetic distances between populations (the straight-line distance between their vectors
// of allele frequencies) and the cluster diagram: a two-dimensional map whose distances
// correlate as well as possible with the genetic ones, fitted by differential evolution.

#include "DiversityModel.h"

#include <vector>

namespace tavir {

struct DiversityDistances {
    int n = 0;
    std::vector<double> d;   // n x n, symmetric, 0 on the diagonal
    double sum = 0;          // over pairs i < j
    double ss = 0;           // sum of squares minus sum^2 / (n(n - 1))
    double at(int i, int j) const { return d.at(static_cast<size_t>(i * n + j)); }
};
DiversityDistances calcDistances(const DiversityScenario& s);

// Agreement of a map (x of every population, then y of every population; map units 0 to
// 1000) with the distances: the correlation of map and genetic distances over the pairs,
// at most 1; 0 when either set of distances does not vary.
double clusterFit(const DiversityDistances& dist, const std::vector<double>& coords);

// One fit of the map: eight candidate maps, the first the map given, then step() runs one
// of 300 generations.
class ClusterFitter {
public:
    static constexpr int Members = 8;
    static constexpr int Generations = 300;

    ClusterFitter(const DiversityDistances& dist, const std::vector<double>& startCoords, Random& random);
    bool step();
    void runToEnd() { while (step()) {} }
    int generation() const { return m_gen; }
    const std::vector<double>& best() const { return m_members.at(static_cast<size_t>(m_best)); }
    double bestScore() const { return m_score.at(static_cast<size_t>(m_best)); }

private:
    DiversityDistances m_dist;   // a copy: a fit is unaffected by later edits
    Random& m_random;
    int m_gen = 0;
    int m_best = 0;
    std::vector<std::vector<double>> m_members, m_next;
    std::vector<double> m_score;
};

} // namespace tavir
