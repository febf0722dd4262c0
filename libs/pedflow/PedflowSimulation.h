#pragma once

#include "PedflowIndex.h"
#include "PedflowNumerics.h"
#include "PedflowSettings.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace pedflow {

// One simulated animal; its id is its index in the animal table.
struct animal_rec {
    std::int32_t id = 0;
    std::int32_t sire = 0;      // 0 = unrecorded
    std::int32_t dam = 0;
    std::int32_t gen = 0;       // birth generation, 1 - n_ageclass .. n_gen
    float bv = 0;               // true breeding value
    float phen = 0;
    float ebv = 0;              // selection criterion
    float ebv2 = 0;             // BLUP index of a parent (method 3)
    std::int32_t rank = 0;      // within sex and birth generation, 1 = best
    char sex = 'm';
    double fcoef = 0;           // inbreeding coefficient
};

// Results of one replicate. Classes k = a - 1 for males of age class a,
// n_ageclass + a - 1 for females.
struct ReplicateResult {
    std::vector<float> alpha, Ea, EaA, Era, beta;
    float gen_interval = 0, deltaG = 0, deltaF = 0, var_a = 0, var_p = 0;
};

// Replicates of a closed population under selection, with the gene flow from the
// ancestor generation to the selected descendants.
class Simulation {
public:
    Simulation(const PedflowSettings& s, Uniform& random, const std::array<float, 3>& b_wts,
               const BlupWeights& blup);

    void run_replicate(int irep);   // 1 .. n_rep

    const std::vector<ReplicateResult>& results() const { return m_results; }
    // The animal table as the last replicate left it; index 0 is unused.
    const BigVector<animal_rec>& animals() const { return m_animals; }
    int n_animals() const { return m_nAnimals; }
    int first_id(int g) const { return m_firstId.at(static_cast<std::size_t>(g + m_s.n_ageclass - 1)); }
    int last_id(int g) const { return g == m_s.n_gen ? m_nAnimals : first_id(g + 1) - 1; }
    // Contribution of ancestor id in age class a (1-based), as calc_r left it.
    float r(int id, int a) const;

private:
    void base_population();
    void new_base_animal(char sex, float gsd, float esd);
    void hierarchical_rand();
    void make_offspring(int sire, int dam);
    void rank_ageclasses(int firstClass, int lastClass);
    void select_parents();
    void sib_indx();
    void blup_indx();
    void overwrite_newborn();
    void calc_r(int irep);
    void calc_beta(int irep);
    void calc_beta_blup(int irep);
    void inbreeding();

    int classFirstId(int a) const { return first_id(m_gen + 1 - a); }
    int classLastId(int a) const { return a == 1 ? m_nAnimals : first_id(m_gen + 2 - a) - 1; }
    bool selectedDescendant(const animal_rec& x) const
    {
        return x.sex == 'm' ? x.rank <= m_s.m : x.rank <= m_s.f;
    }
    float* zRow(int row) { return m_Z.data() + static_cast<std::size_t>(row - 1) * m_cols; }

    const PedflowSettings& m_s;
    Uniform& m_random;
    std::array<float, 3> m_bWts;
    BlupWeights m_blup;

    BigVector<animal_rec> m_animals;     // 0 .. N
    int m_nAnimals = 0;
    int m_gen = 0;
    std::vector<int> m_firstId;          // generations 1 - n_ageclass .. n_gen
    std::vector<std::int32_t> m_sires, m_dams;
    BigVector<std::int32_t> m_slot;      // a current parent's place in its parent list, 0-based

    std::size_t m_cols = 0;              // M + F
    BigVector<float> m_Z;                // (m + f) * n_ageclass rows by M + F columns
    std::vector<float> m_Zwork;          // new rows of a block, a band of columns at a time
    BigVector<std::int32_t> m_zrow;      // 0 .. N
    std::vector<std::int32_t> m_zcol;    // ancestors by age class
    std::vector<float> m_r;
    int m_firstAnc = 0, m_lastAnc = 0;

    std::vector<ReplicateResult> m_results;
    struct Candidate {
        float ebv;
        std::int32_t id;
    };
    std::vector<Candidate> m_males, m_females;   // work lists
    std::vector<std::int32_t> m_perm;
};

// Gene flow from ancestor anc to animal x by pedigree recursion (exponential in
// the generations between them; for checks on small pedigrees).
double calc_rval(std::span<const animal_rec> animals, int anc, int x);

// For every animal y, (1 / count) times the sum of the gene flow from y to each
// of the target animals: one backward pass over the table, linear in its size.
BigVector<double> meanGeneFlowTo(std::span<const animal_rec> animals, std::span<const int> targets);

} // namespace pedflow
