#pragma once
// The Diversity scenario: populations with a merit, a number of individuals available and a
// number saved, and first-allele frequencies at two-allele marker loci. It measures the merit
// and the allelic variance of a conserved set, split within and between populations (Nei
// 1973), draws random scenarios, and rebalances the numbers saved to the total to conserve.
//
// Populations and loci are numbered from 0 here; the window shows them from 1.

#include "Random.h"

#include <optional>
#include <vector>

#include <QString>

namespace tavir {

// Sizes the window and the parameter file accept.
inline constexpr int DiversityMinPops = 2;
inline constexpr int DiversityMaxPops = 20;
inline constexpr int DiversityMinLoci = 1;
inline constexpr int DiversityMaxLoci = 20;
inline constexpr int DiversityMaxCount = 32767;   // individuals: available, saved, to conserve

struct DiversityMeasures {
    double meanMerit = 0;
    double within = 0;     // 2/L sum_l sum_i n_i p_il (1 - p_il) / N
    double total = 0;      // 2/L sum_l pbar_l (1 - pbar_l)
    double between = 0;    // total - within
    double weighted = 0;   // within + weight x between
};

// The scenario and its settings; plain data that the file reads and writes.
struct DiversityScenario {
    int numPops = 6;
    int numConserve = 100;
    int numLoci = 5;
    double weight = 1;     // emphasis on the variance between populations
    std::vector<double> merit;
    std::vector<int> available;
    std::vector<int> saved;
    std::vector<double> freq;   // numPops x numLoci, population by population

    double freqAt(int pop, int locus) const { return freq.at(static_cast<size_t>(pop * numLoci + locus)); }
    double& freqAt(int pop, int locus) { return freq.at(static_cast<size_t>(pop * numLoci + locus)); }
    // Resizes every array for the sizes, all values zero.
    void resizeZeroed();
    // nullopt when every size, count and frequency is usable.
    std::optional<QString> problem() const;
    // The same for one population's merit and numbers, and for one frequency (in range).
    std::optional<QString> rowProblem(int pop) const;
    std::optional<QString> freqProblem(int pop, int locus) const;
    bool operator==(const DiversityScenario&) const = default;
};

// Axis ends and scale of the merit-variance graph: the rounding of the ends to powers of
// ten and the board's user coordinates, from the merit range and the variance range.
struct DiversityGraphAxes {
    double minMerit = 0, maxMerit = 0;     // rounded merit ends
    double lo = 0, hi = 0;                 // rounded variance ends
    double left = 0, right = 0, bottom = 0, top = 0;   // board user coordinates
    double markRadius = 0;                 // radius of the current point's ring
    double varPerTwip = 0, meritPerTwip = 0;   // user units per twip of the board
};

// The merit-variance graph's ranges and board size, which the optimiser's target distance
// and axis widening share with the window's drawing.
struct DiversityGraphState {
    double minMerit = 0, maxMerit = 0;       // merit range, rounded outwards by each drawing
    double varAxisMin = 0, varAxisMax = 0;   // weighted-variance range; only ever widened
    double boardWidthTwips = 4750, boardHeightTwips = 3135;
    std::optional<DiversityGraphAxes> drawn;   // the scale the board was last drawn with
};

class DiversityModel {
public:
    DiversityScenario s;
    std::vector<char> fixed;    // per population: its number saved stays as it is
    int totalAvailable = 0;
    DiversityGraphState graph;

    int numPops() const { return s.numPops; }
    int numLoci() const { return s.numLoci; }

    // Takes a scenario as it stands (sizes and arrays); no population is fixed.
    void setScenario(const DiversityScenario& scenario);
    // A new random scenario for the current sizes (merits 91..110, 50..149 available, numbers
    // saved in proportion, frequencies in steps of .01 with many fixed at 0 or 1).
    void generate(Random& random);
    void sumAvailable();

    // Measures of a conserved set n (one number per population); every division is by the
    // total to conserve, so a set short of it shrinks the merit and pooled frequencies.
    DiversityMeasures measure(const std::vector<int>& n) const;
    DiversityMeasures measureSaved() const { return measure(s.saved); }
    int savedSum() const;
    // Per population: the mean over loci of p(1 - p).
    std::vector<double> varWithin() const;

    // Brings the numbers saved to the total to conserve, one individual at a time, walking the
    // free populations (not fixed, not `changed`) from a random start. Every number is first
    // clamped to 0..available. A population `changed` (-1 for none) absorbs what the free ones
    // cannot give or take; with none the rest is dropped. The walk ends after a full turn of
    // the free populations that moved nobody.
    void rebalanceSaved(int changed, Random& random) { rebalance(s.saved, changed, random); }
    // The same for a candidate allocation of the optimiser (no population absorbs the rest).
    void repair(std::vector<int>& n, Random& random) const { rebalance(n, -1, random); }

    // The merit range from the merits as they stand (before rounding).
    void takeMeritRange();
    // A new drawing's scale: rounds the graph's ends once (merit ends stored back) and keeps
    // the scale as the last drawing's. The rounding moves some ends again at a second pass, so
    // only a drawing calls this.
    const DiversityGraphAxes& graphAxes();

private:
    void rebalance(std::vector<int>& n, int changed, Random& random) const;
};

// Lower (up = false) or upper end a of an axis whose span is span, rounded outwards to a
// multiple of the largest power of ten (10^5 down to 10^-5) that tells a from a padded by
// 10 % of the span.
double roundAxisEnd(double a, double span, bool up);
DiversityGraphAxes diversityGraphAxes(double minMerit, double maxMerit, double varMin, double varMax,
                                      double boardWidthTwips, double boardHeightTwips);

} // namespace tavir
