#pragma once
// Nucleus: a two-tier open nucleus breeding scheme, computed deterministically one generation
// at a time. Each tier's candidates have EBVs normally distributed around the tier's genetic
// mean (SD = accuracy x genetic SD) on a grid of breeding values from -4 to +8 genetic SDs;
// the best are chosen by truncation to fill fixed shares of sires and dams for the nucleus and
// the base, with or without migration between the tiers, and the chosen parents' mean EBV gives
// each tier's genetic mean in the next generation.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tavir {

struct NucleusInputs {
    double nucleusShare = 0.2;        // p, share of the population in the nucleus; 0 < p < 1
    double maleProportion = 0.1;      // share of the males of each tier needed as sires, 0..1
    double femaleProportion = 0.6;    // share of the females needed as dams, 0..1
    double nucleusMaleAccuracy = 0.75;
    double nucleusFemaleAccuracy = 0.75;
    double baseMaleAccuracy = 0.5;
    double baseFemaleAccuracy = 0.5;
    double geneticSD = 2;             // sigma: the unit of every axis
    bool malesUp = true, malesDown = true, femalesUp = true, femalesDown = true;

    // Why the scheme cannot be computed, or nullopt.
    std::optional<QString> problem() const;
};

enum class NucleusPolicy { Closed, DownOnly, UpOnly, BothWays };
NucleusPolicy nucleusPolicy(bool up, bool down);

// Who takes the candidates at one grid point of a curve (its hatching colour).
enum class NucleusHatch : std::uint8_t { None, Nucleus, Base };

class NucleusModel {
public:
    static constexpr int MaxGeneration = 50;        // the per-generation arrays hold 1..50
    static constexpr int GridPoints = 401;          // x = 0, 0.0025, ..., 1
    static constexpr double GridStep = 0.0025;
    enum Group { NucleusMales, BaseMales, NucleusFemales, BaseFemales };

    // Breeding value of grid point i (0..400): x = 0 is -4 sigma, x = 1/3 is 0, x = 1 is 8 sigma.
    static double gridX(int i) { return i * GridStep; }

    // One sex's selection in one generation.
    struct SexSelection {
        double nucleusParentsMean = 0;
        double baseParentsMean = 0;
        double nucleusFromBase = 0;      // % of the nucleus parents born in the base
        double baseFromNucleus = 0;      // % of the base parents born in the nucleus
        bool quotaShort = false;         // the scan reached -4 sigma with a quota open
        std::array<NucleusHatch, GridPoints> hatchNucleus{}, hatchBase{};
    };
    struct Step {
        int generation = 0;                                   // the generation selected from
        std::array<std::array<double, GridPoints>, 4> density{};   // by Group, at that generation
        SexSelection sires, dams;
    };
    enum class Refusal { None, MalesOffGrid, FemalesOffGrid, LastGeneration };

    explicit NucleusModel(const NucleusInputs& in);

    const NucleusInputs& inputs() const { return m_in; }
    int generation() const { return m_generation; }           // 1 after the start
    double nucleusMean(int g) const { return m_nucleusMean.at(static_cast<size_t>(g)); }
    double baseMean(int g) const { return m_baseMean.at(static_cast<size_t>(g)); }
    double nucSiresFromBase(int g) const { return m_nucSiresFromBase.at(static_cast<size_t>(g)); }
    double nucDamsFromBase(int g) const { return m_nucDamsFromBase.at(static_cast<size_t>(g)); }
    double baseSiresFromNuc(int g) const { return m_baseSiresFromNuc.at(static_cast<size_t>(g)); }
    double baseDamsFromNuc(int g) const { return m_baseDamsFromNuc.at(static_cast<size_t>(g)); }
    double curveScale() const { return m_curveScale; }
    double groupSD(Group g) const;
    double groupShare(Group g) const;

    // Why the next step cannot be taken: curves would run past +8 sigma, or the arrays are full.
    Refusal canStep() const;
    // Selects the parents of the current generation and advances it; nullopt when refused
    // (nothing changes then).
    std::optional<Step> step();
    // True once some step ran out of grid with a quota open (the window warns once).
    bool anyQuotaShort() const { return m_anyShort; }

    // Breeding value of grid point i.
    double breedingValue(int i) const { return 12 * m_in.geneticSD * (gridX(i) - 1.0 / 3.0); }
    // Height of group's curve at grid point i for the given tier mean.
    double density(Group g, int i, double mean) const;

private:
    SexSelection selectSex(const std::array<double, GridPoints>& dN, const std::array<double, GridPoints>& dB,
                           double nShare, double bShare, bool up, bool down, double nucMean, double baseMean) const;

    NucleusInputs m_in;
    double m_nucSireShare = 0, m_baseSireShare = 0, m_nucDamShare = 0, m_baseDamShare = 0;
    double m_curveScale = 0;
    double m_maleMass = 0;
    int m_generation = 1;
    bool m_anyShort = false;
    std::array<double, MaxGeneration + 1> m_nucleusMean{}, m_baseMean{};
    std::array<double, MaxGeneration + 1> m_nucSiresFromBase{}, m_nucDamsFromBase{}, m_baseSiresFromNuc{}, m_baseDamsFromNuc{};
};

} // namespace tavir
