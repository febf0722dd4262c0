#pragma once
// One run of the mate simulation: a home population bred over generations, importing
// from four pure breeds and their six F1 crosses, with matings chosen on an index plus the
// expected breed merit of the mating.

#include "MateRandom.h"
#include "MateReport.h"
#include "MateSettings.h"
#include "MateStatus.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tavir::mate {

// Percentages of breeds 1, 2 and 3, each rounded half up: 100000000 is pure breed 1,
// 50050000 the F1 of breeds 1 and 2, 0 pure breed 4.
std::int32_t genotypeCode(const std::array<double, 4>& fractions);
// Expected value of a mating of a sire group with a dam group: each breed pair (sire's
// breed, dam's breed) weighted by its probability, using the purebred value of a breed
// with itself and the F1 value (with heterosis) of two breeds. values: the ten sources.
double expectedValue(const SourceValues& values, std::int32_t maleCode, std::int32_t femaleCode);

class MateRun {
public:
    // Allocates the tables and factors the correlation matrices; throws MateStop
    // (NotPosDef) when one is not positive definite.
    MateRun(const MateSettings& settings, std::int32_t seed);

    // Writes the echo, the heading and generations 0 to NGEN into report. At a limit the
    // stop line is written and MateStop (LimitStop or NoMating) thrown.
    void run(MateReport& report);

    const std::vector<GenerationStats>& history() const { return m_history; }

private:
    struct Group {
        std::int32_t code = 0;
        std::vector<std::int32_t> queue;   // candidate slots, best first after ranking
        std::size_t head = 0;              // next untaken position
    };

    void generationZero();
    void makeCandidates();
    void formGroups(MateReport& report);
    void addToGroup(std::vector<Group>& groups, std::int32_t& count, std::int32_t slot, bool male);
    void chooseMatings();
    void makeProgeny();
    void writeTable(MateReport& report) const;
    [[noreturn]] void stop(MateCode code, const std::string& line);

    double& A(std::int32_t k, std::int32_t f) { return m_A[static_cast<std::size_t>(f) * m_s.NDPROG + k]; }
    double& P(std::int32_t k, std::int32_t f) { return m_P[static_cast<std::size_t>(f) * m_s.NDPROG + k]; }
    std::size_t pairIndex(std::size_t J, std::size_t I) const { return J * static_cast<std::size_t>(m_mgroup) + I; }
    bool maleImport(std::int32_t slot) const { return slot >= m_s.NHM; }
    bool femaleImport(std::int32_t slot) const { return slot >= m_males + m_s.NHF; }

    MateSettings m_s;
    MateRandom m_random;
    MateReport* m_report = nullptr;
    double m_b2 = 0;              // B2 halved, as the index uses it
    float m_costm = 0, m_costf = 0;  // costs halved
    std::int32_t m_males = 0, m_fmales = 0;   // candidate slots per sex this generation
    std::vector<double> m_lamdaA, m_lamdaE, m_rvecA, m_rvecE;

    std::vector<double> m_A, m_P, m_BMVFAM;
    std::vector<std::array<double, 4>> m_PFAM;
    std::vector<std::array<double, 4>> m_PP;
    std::vector<double> m_AAA, m_BMV, m_SELINDEX;

    std::vector<Group> m_maleGroups, m_femaleGroups;
    std::int32_t m_mgroup = 0, m_fgroup = 0, m_lastGroup = 0;
    std::vector<std::int32_t> m_NMUMS;
    std::vector<double> m_BGV, m_BMVGRP;
    std::vector<std::int32_t> m_MNOS, m_HOLD, m_NVEC;

    GenerationStats m_stats;
    std::vector<GenerationStats> m_history;
};

struct MateOptions {
    // Seed for a run whose "mate.dat" asks for one from the clock (NRANDOM 0); empty
    // means hundredths of a second since local midnight, modulo 10000.
    std::function<std::int32_t()> clockSeed;
};

// Reads folder/"mate.dat", runs, and writes folder/"mate.out". The report is written to
// a temporary file and moved into place when complete or ended at a limit, so a failed
// run leaves an earlier report untouched. Never throws.
MateOutcome runMate(const std::filesystem::path& folder, const MateOptions& options = {});

} // namespace tavir::mate
