#pragma once
// The search for the numbers to conserve from each population: differential evolution on
// whole-number allocations (Storn and Price 1997) whose candidates are repaired to respect
// the numbers available, the fixed populations and the total to conserve. One call of
// step() runs one generation, so the window can run a search a generation per event-loop
// turn and draw each generation's candidates.

#include "DiversityModel.h"

#include <vector>

namespace tavir {

enum class DiversityObjective { MaxMerit, MaxVariance, MinVariance, Target };

class DiversityOptimiser {
public:
    // One candidate scored: its weighted variance and mean merit (a dot on the graph).
    struct Point { double var, merit; };

    DiversityOptimiser(DiversityModel& model, Random& random) : m_model(model), m_random(random) {}

    // Starts (or restarts, from the numbers saved as they now stand) a search of
    // generations + 1 generations. The target is used by DiversityObjective::Target.
    void start(int generations, DiversityObjective objective, double targetVar = 0, double targetMerit = 0);
    // One generation; false when the search has ended. The model's numbers saved change only
    // to an allocation that scores better than the one the search started from.
    bool step();
    bool running() const { return m_running; }
    // Runs the remaining generations at once.
    void runToEnd() { while (step()) {} }

    int generation() const { return m_gen; }
    DiversityObjective objective() const { return m_objective; }
    int generations() const { return m_generations; }   // the search runs one more than these
    double startScore() const { return m_startScore; }
    double bestScore() const { return m_bestScore; }
    // Squared distance in twips from (var, merit) to the target on the board as last drawn.
    double targetDistance(double var, double merit) const;
    // Whether the last generation replaced the numbers saved.
    bool improvedLastStep() const { return m_improved; }
    // Whether scoring widened the graph's variance range since the last take. Each widening
    // made a new drawing's scale (DiversityModel::graphAxes), which the board is to show.
    bool takeAxesWidened() { const bool w = m_axesWidened; m_axesWidened = false; return w; }
    // The candidates scored since the last take; a widening of the graph's range, which
    // redraws the graph, drops those scored before it.
    std::vector<Point> takeScored() { std::vector<Point> p; p.swap(m_scored); return p; }
    // Stop keeping points (benchmarks, programs without a graph).
    void setRecordPoints(bool on) { m_recordPoints = on; }

private:
    double criterion(const std::vector<int>& n);
    void initialMembers();

    DiversityModel& m_model;
    Random& m_random;
    DiversityObjective m_objective = DiversityObjective::MaxVariance;
    double m_targetVar = 0, m_targetMerit = 0;
    int m_generations = 0;
    int m_gen = 0;
    bool m_running = false;
    bool m_improved = false;
    bool m_axesWidened = false;
    bool m_recordPoints = true;
    std::vector<std::vector<int>> m_members, m_next;
    std::vector<double> m_score;
    std::vector<int> m_startCopy, m_trial;
    double m_startScore = 0, m_bestScore = 0;
    std::vector<Point> m_scored;
};

} // namespace tavir
