#pragma once
// Run settings of the mate simulation as read from its work file "mate.dat", with the
// sizes derived from them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavir::mate {

// Ten sources of imports: pure breeds 1 to 4, then the F1 of 1-2, 1-3, 1-4, 2-3, 2-4, 3-4.
constexpr int NSOURCES = 10;
using SourceValues = std::array<double, NSOURCES>;
using Heterosis = std::array<double, 6>;   // pairs 1-2, 1-3, 1-4, 2-3, 2-4, 3-4

// Limits checked before any table is allocated, with sizes counted in 64 bits. The largest
// accepted run (1000 genotypes, a million candidates and a million progeny per generation)
// holds about 80 MB and takes about a quarter of a second per generation on an 8-core
// machine: some four minutes at 1000 generations, during which the call does not return.
constexpr std::int32_t kMaxGenotypes = 1000;        // NDGENO: keeps the group-by-group tables small
constexpr std::int64_t kMaxCandidates = 1'000'000;  // candidate slots per generation (NDCTOT)
constexpr std::int64_t kMaxProgeny = 1'000'000;     // progeny per generation (NPROG x NFAMS)
constexpr std::int32_t kMaxGenerations = 1000;      // a run blocks its caller until it ends
// Any real value in "mate.dat". An index value multiplies up to four of them (weight, the
// correlation between environments, the standard deviation and the root of a correlation)
// and is kept in single precision: within this bound it stays far below the single-precision
// range, beyond it the values of matings could become infinite and the choice meaningless.
constexpr double kMaxMagnitude = 1e9;

struct MateSettings {
    // Record by record, as read (NPROG already made even, H2 clamped to 0..1).
    std::int32_t NTRAITS = 1;
    std::int32_t NDGENO = 150;   // below 1, the first genotype group of a generation stops the run
    std::int32_t NRANDOM = 0;
    std::int32_t NSIRES = 10, NDAMS = 5, NPROG = 4;
    std::int32_t NFM = 10, NFF = 50;
    double SDP = 1, H2 = 0.3, DELTAG = 0;
    SourceValues G{};     // purebred values read, F1 values derived
    SourceValues MG{};    // maternal values likewise
    Heterosis D{}, DM{};  // direct and maternal heterosis
    double B1 = 1, B2 = 0.3, RENV = 1;
    double RA = 1, RE = 1;
    std::int16_t OPENPOP = 1, CLOSEWHEN = 0;
    float COSTM = 0, COSTF = 0;
    std::int32_t NGEN = 5, INFO = 0;

    // Derived sizes (see derive()).
    std::int32_t NFAMS = 0, NMALES = 0, NHM = 0, MALES = 0, NHF = 0, FMALES = 0;
    std::int32_t NDFAM = 0, NDPROG = 0, NDCTOT = 0, NDCGS = 0;

    // Makes NPROG even, clamps H2, derives the F1 values and the sizes; call after the
    // values are set and problem() found nothing.
    void derive();
    // Why these values cannot be run (sizes out of the limits, a bad value), or nullopt.
    std::optional<std::string> problem() const;
};

struct ReadError {
    std::string message;
};

// Reads the fourteen records of "mate.dat" (CRLF or LF) into fresh settings, checks them
// and derives the sizes; on failure err says why and nothing is returned.
std::optional<MateSettings> readMateSettings(std::string_view text, ReadError& err);

} // namespace tavir::mate
