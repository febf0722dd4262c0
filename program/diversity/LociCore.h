#pragma once
// Genotypic values of many two-allele loci: the expected mean and spread of a trait that
// they make up, and a random sample of animals binned into a histogram.
//
// Each locus has genotypic values +a (first homozygote), d (heterozygote) and -a (second
// homozygote), genotype frequencies p^2, 2pq and q^2 (Falconer and Mackay 1996, ch. 7-8).

#include "Random.h"

#include <array>
#include <vector>

namespace tavir {

struct LociParams {
    double popSize = 25;   // animals simulated, 1..5000 (a fraction is rounded down)
    double loci = 1;       // loci per animal, 1..1000
    double a = 1;          // additive effect, 0..5
    double d = 0;          // dominance effect, -5..5
    double p = 0.5;        // frequency of the first allele, 0..1
};

// Expected values over loci added up: M = L[a(p - q) + 2pqd]; with the average effect of an
// allele substitution alpha = a + d(q - p), V_A = L 2pq alpha^2 and V_D = L (2pqd)^2.
struct LociMoments {
    double mean = 0;
    double additiveVariance = 0;
    double dominanceVariance = 0;
    double sd = 0;   // sqrt(V_A + V_D)
};
LociMoments lociMoments(const LociParams& params);

// A sample of animals placed in 40 bars from -5 to +5 SD about the expected mean.
struct LociSample {
    static constexpr int Bars = 40;
    LociMoments expected;
    double histogramSd = 1;        // the expected SD, or 1 where that is 0
    double low = -5;               // left edge of bar 0 as a deviation
    double barWidth = 0.25;        // histogramSd / 4
    double cellHeight = 0;         // height of one animal's cell: 0.6 sqrt(L / N)
    std::vector<double> deviations;            // each animal's value minus the expected mean
    std::array<int, Bars> counts{};
    int outOfRange = 0;            // animals put into the end bars
    double meanDeviation = 0;      // sum of deviations / N
};

// One uniform draw per locus per animal from random. Fractional sizes are rounded down, so
// the expected values and the sample mean belong to the animals and loci simulated.
LociSample simulateLoci(const LociParams& params, Random& random);

} // namespace tavir
