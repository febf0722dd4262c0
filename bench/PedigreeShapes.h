#pragma once
// Pedigree shapes for the inbreeding benchmarks: 20 overlapping generations of equal size,
// founders in the first. Each later generation's parents are drawn at random from the males and
// females of the three generations before it: either one sire in 40 of a generation (the sires
// grow with the herd) or a fixed number of sires, and one dam in four; every offspring gets a
// random sire and a random dam of those.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace bench_pedigree {

struct Pedigree {
    std::vector<int> sires, dams;   // animal k at index k - 1; 0 unknown
};

// fixedSires 0: one sire in 40 of a generation.
inline Pedigree overlappingGenerations(int nanim, int fixedSires, std::uint64_t seed = 2024)
{
    constexpr int generations = 20;
    const int perGeneration = (nanim + generations - 1) / generations;
    std::mt19937_64 rng(seed);
    Pedigree p;
    p.sires.reserve(nanim);
    p.dams.reserve(nanim);
    std::vector<char> male(nanim);
    std::vector<int> sires, dams;
    for (int a = 0; a < nanim; ++a) {
        const int g = a / perGeneration;
        if (a % perGeneration == 0 && g > 0) {
            std::vector<int> males, females;
            for (int c = std::max(0, (g - 3) * perGeneration); c < a; ++c)
                (male[c] ? males : females).push_back(c + 1);
            std::shuffle(males.begin(), males.end(), rng);
            std::shuffle(females.begin(), females.end(), rng);
            const std::size_t nsires = fixedSires > 0 ? fixedSires : std::max(1, perGeneration / 40);
            males.resize(std::min(nsires, males.size()));
            females.resize(std::min<std::size_t>(std::max(1, perGeneration / 4), females.size()));
            sires = std::move(males);
            dams = std::move(females);
        }
        int s = 0, d = 0;
        if (g > 0) {
            s = sires[rng() % sires.size()];
            d = dams[rng() % dams.size()];
        }
        p.sires.push_back(s);
        p.dams.push_back(d);
        male[a] = static_cast<char>(rng() & 1);
    }
    return p;
}

}  // namespace bench_pedigree
