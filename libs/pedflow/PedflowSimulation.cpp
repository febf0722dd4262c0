/*
 * Simulates replicates of a selected population and reduces each to its rates, contributions and
 * regressions. run_replicate sets the order: a base population, then for each generation mating,
 * an index in ebv, ranking, selection of the next parents and an update of Z; afterwards come
 * contributions, gain, inbreeding and regressions, which read what the earlier steps left in the
 * members. Animals are stored by id from 1, parents before offspring, and Z follows the genes of
 * the ancestor generation down the later ones. The large tables are reused, so a replicate has to
 * reset what it adds to.
 */
#include "PedflowSimulation.h"

#include "PedflowStop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace pedflow {

namespace {

std::size_t sz(long long v) { return static_cast<std::size_t>(v); }

} // namespace

Simulation::Simulation(const PedflowSettings& s, Uniform& random, const std::array<float, 3>& b_wts,
                       const BlupWeights& blup)
    : m_s(s), m_random(random), m_bWts(b_wts), m_blup(blup)
{
    // Ids start at 1, so tables indexed by id have one place more than there are animals; id 0
    // stands for an unknown parent.
    const std::size_t n = sz(s.N) + 1;
    m_cols = sz(s.M) + sz(s.F);
    obtain(m_animals, n, "simp_main1a");
    // One start per generation, base generations included. Generation g is at g + n_ageclass - 1:
    // with 3 classes the base generations -2, -1 and 0 take places 0 to 2.
    obtain(m_firstId, sz(s.n_gen) + sz(s.n_ageclass), "simp_main1a");
    m_sires.reserve(sz(s.M));
    m_dams.reserve(sz(s.F));
    obtain(m_slot, n, "simp_main1a");
    obtain(m_Z, sz(s.m + s.f) * sz(s.n_ageclass) * m_cols, "simp_main1a");
    obtain(m_zrow, n, "simp_main1a");
    try {
        m_results.resize(sz(s.n_rep));
        for (ReplicateResult& r : m_results) {
            const std::size_t classes = 2 * sz(s.n_ageclass);
            r.alpha.assign(classes, 0.0f);
            r.Ea.assign(classes, 0.0f);
            r.EaA.assign(classes, 0.0f);
            r.Era.assign(classes, 0.0f);
            r.beta.assign(s.sel_method == 3 ? 2 * classes : classes, 0.0f);
        }
    } catch (const std::bad_alloc&) {
        throw PedflowStop(s.sel_method == 3 ? "null_test fail:. .simp_main1c" : "null_test fail:. .simp_main1b");
    }
}

// Contribution of ancestor id as a parent of age class a. Meaningful once calc_r has run for the
// replicate, with m_firstAnc at the start of the ancestor generation.
float Simulation::r(int id, int a) const
{
    return m_r.at(sz(id - m_firstAnc) * sz(m_s.n_ageclass) + sz(a - 1));
}

void Simulation::run_replicate(int irep)
{
    ReplicateResult& res = m_results.at(sz(irep - 1));

    // 1-3. Base population, ranked on phenotype whatever the method.
    base_population();
    for (int i = 1; i <= m_nAnimals; ++i)
        m_animals[sz(i)].ebv = m_animals[sz(i)].phen;
    // These ranks are first used after generation 1, when select_parents looks at classes 2 and
    // up. The parents of generation 1 itself are those that base_population listed.
    rank_ageclasses(1, m_s.n_ageclass);

    // 4. Generations.
    for (m_gen = 1; m_gen <= m_s.n_gen; ++m_gen) {
        m_firstId[sz(m_gen + m_s.n_ageclass - 1)] = m_nAnimals + 1;
        hierarchical_rand();
        if (m_s.sel_method == 1) {
            for (int i = first_id(m_gen); i <= m_nAnimals; ++i)
                m_animals[sz(i)].ebv = m_animals[sz(i)].phen;
        } else if (m_s.sel_method == 2) {
            sib_indx();
        } else {
            blup_indx();
        }
        // Only the newborn are ranked. An animal keeps this rank for life, which lets
        // overwrite_newborn know at the ancestors' birth at which ages they will be parents.
        rank_ageclasses(1, 1);
        select_parents();
        // Made by the first replicate and kept for the later ones, as every generation has the
        // same number of offspring. It must precede overwrite_newborn, which fills m_zcol.
        if (m_gen == m_s.anc_gen && m_r.empty()) {
            const std::size_t cells = sz(m_nAnimals - first_id(m_gen) + 1) * sz(m_s.n_ageclass);
            obtain(m_r, cells, "simp_main2");
            obtain(m_zcol, cells, "simp_main2");
        }
        overwrite_newborn();
    }
    m_gen = m_s.n_gen;

    // 5-6. Variances of the ancestor generation.
    m_firstAnc = first_id(m_s.anc_gen);
    m_lastAnc = last_id(m_s.anc_gen);
    std::vector<float> bv, phen;
    for (int i = m_firstAnc; i <= m_lastAnc; ++i) {
        bv.push_back(m_animals[sz(i)].bv);
        phen.push_back(m_animals[sz(i)].phen);
    }
    res.var_a = static_cast<float>(real_var(bv));
    res.var_p = static_cast<float>(real_var(phen));

    // 7. Contributions; with their sum the generation interval. When the ancestors are the
    // last generation, no descendant carries their genes: no interval, and no rates per
    // generation step either (8, 10), all three 0.
    calc_r(irep);
    float sumAlpha = 0.0f;
    for (float a : res.alpha)
        sumAlpha += a;
    res.gen_interval = sumAlpha > 0.0f ? 1.0f / sumAlpha : 0.0f;
    const int cohorts = m_s.n_gen - m_s.anc_gen;

    // 8. Genetic gain per generation step.
    std::vector<float> last;
    for (int i = first_id(m_s.n_gen); i <= m_nAnimals; ++i)
        last.push_back(m_animals[sz(i)].bv);
    const float steps = cohorts > 0 ? 1.0f / static_cast<float>(cohorts) : 0.0f;
    res.deltaG = cohorts > 0 ? static_cast<float>((real_mean(last) - real_mean(bv)) * steps) : 0.0f;

    // 9-10. Inbreeding and its rate per generation step.
    inbreeding();
    std::vector<double> f;
    for (int i = m_firstAnc; i <= m_lastAnc; ++i)
        f.push_back(m_animals[sz(i)].fcoef);
    const float F0 = static_cast<float>(dp_mean(f));
    f.clear();
    for (int i = first_id(m_s.n_gen); i <= m_nAnimals; ++i)
        f.push_back(m_animals[sz(i)].fcoef);
    const float Ft = static_cast<float>(dp_mean(f));
    // Each step is taken to shrink 1 - F by the same factor, hence a root instead of a plain
    // average. F0 = 0, Ft = 0.19 and two steps give 1 - 0.81^0.5 = 0.1.
    res.deltaF = cohorts > 0 ? 1.0f - std::pow((1.0f - Ft) / (1.0f - F0), steps) : 0.0f;

    // 11. Regressions of the contributions.
    if (m_s.sel_method == 3)
        calc_beta_blup(irep);
    else
        calc_beta(irep);
}

// Creates the oldest class first, so that ids rise with birth; class a belongs to generation 1 -
// a. Each class receives m males and f females, but only its first n_males and n_females enter the
// parent lists: with m = 10 and a class count of 4, males 5 to 10 exist without mating in
// generation 1.
void Simulation::base_population()
{
    // The phenotypic variance is 1: a heritability of 0.36 gives standard deviations of 0.6 for
    // the breeding value and 0.8 for the environment.
    const float gsd = std::sqrt(m_s.heritab);
    const float esd = std::sqrt(1.0f - m_s.heritab);
    m_sires.clear();
    m_dams.clear();
    m_nAnimals = 0;
    for (int a = m_s.n_ageclass; a >= 1; --a) {
        m_gen = 1 - a;
        m_firstId[sz(m_gen + m_s.n_ageclass - 1)] = m_nAnimals + 1;
        for (int j = 1; j <= m_s.m; ++j) {
            new_base_animal('m', gsd, esd);
            if (j <= m_s.n_males[sz(a - 1)])
                m_sires.push_back(m_nAnimals);
        }
        for (int j = 1; j <= m_s.f; ++j) {
            new_base_animal('f', gsd, esd);
            if (j <= m_s.n_females[sz(a - 1)])
                m_dams.push_back(m_nAnimals);
        }
    }
    m_gen = 0;
}

void Simulation::new_base_animal(char sex, float gsd, float esd)
{
    // The breeding value is drawn before the environmental deviation. Swapping the two draws would
    // change the animals of a run repeated with the same seeds.
    const double z1 = rand_normal(m_random);
    const float bv = static_cast<float>(z1 * gsd);
    const double z2 = rand_normal(m_random);
    const float phen = static_cast<float>(z2 * esd + bv);
    const int id = ++m_nAnimals;
    m_animals.at(sz(id)) = animal_rec{id, 0, 0, m_gen, bv, phen, 0.0f, 0.0f, 0, sex, 0.0};
}

// Deals the dams to the sires at random by cutting a permutation into M runs of F / M dams. With M
// = 2 and F = 6, the first sire gets the dams at places 1 to 3 of m_perm, the second those at 4 to
// 6. Each listed dam is mated once, and full sibs get consecutive ids.
void Simulation::hierarchical_rand()
{
    if (m_s.F % m_s.M != 0)
        throw PedflowStop("error, non-integer mating ratio");
    const int ratio = m_s.F / m_s.M;
    obtain(m_perm, sz(m_s.F), "hierarchical_rand");
    rand_permutation(m_random, m_perm);
    // Family tables of the index methods find a parent by its place in its list.
    for (std::size_t i = 0; i < m_sires.size(); ++i)
        m_slot[sz(m_sires[i])] = static_cast<std::int32_t>(i);
    for (std::size_t i = 0; i < m_dams.size(); ++i)
        m_slot[sz(m_dams[i])] = static_cast<std::int32_t>(i);
    for (int i = 0; i < m_s.M; ++i)
        for (int j = 0; j < ratio; ++j)
            make_offspring(m_sires[sz(i)], m_dams.at(sz(m_perm[sz(i * ratio + j)] - 1)));
}

void Simulation::make_offspring(int sire, int dam)
{
    // Half the additive variance arises within families. With unrelated, unselected parents their
    // mean contributes heritab / 2 and this term the other half, so the variance stays at heritab.
    const float msd = std::sqrt(0.5f * m_s.heritab);
    const float esd = std::sqrt(1.0f - m_s.heritab);
    const float meanBv = 0.5f * (m_animals[sz(sire)].bv + m_animals[sz(dam)].bv);
    for (int k = 0; k < m_s.n_moff + m_s.n_foff; ++k) {
        const double z1 = rand_normal(m_random);
        const float bv = static_cast<float>(meanBv + z1 * msd);
        const double z2 = rand_normal(m_random);
        const float phen = static_cast<float>(bv + z2 * esd);
        const int id = ++m_nAnimals;
        m_animals.at(sz(id)) = animal_rec{id, sire, dam, m_gen, bv, phen, 0.0f, 0.0f, 0,
                                          k < m_s.n_moff ? 'm' : 'f', 0.0};
    }
}

void Simulation::rank_ageclasses(int firstClass, int lastClass)
{
    if (firstClass <= 0 || lastClass > m_s.n_ageclass)
        throw PedflowStop("ERROR!!, ageclasses out of range, subroutine rank_ageclasses");
    // Decreasing criterion; among equals the later-born animal ranks better.
    const auto better = [](const Candidate& a, const Candidate& b) {
        // Ids are unique, so no two candidates compare equal, and the unstable sort still gives
        // one defined order.
        return a.ebv != b.ebv ? a.ebv > b.ebv : a.id > b.id;
    };
    for (int a = firstClass; a <= lastClass; ++a) {
        m_males.clear();
        m_females.clear();
        for (int id = classFirstId(a); id <= classLastId(a); ++id) {
            const animal_rec& x = m_animals[sz(id)];
            (x.sex == 'm' ? m_males : m_females).push_back({x.ebv, id});
        }
        for (auto* list : {&m_males, &m_females}) {
            std::sort(list->begin(), list->end(), better);
            for (std::size_t k = 0; k < list->size(); ++k)
                m_animals[sz((*list)[k].id)].rank = static_cast<std::int32_t>(k + 1);
        }
    }
}

// Collects parents by rank within class and sex, listed by class and then id, not by rank. Older
// classes are judged again on the rank from their birth: with n_males = {4, 2}, the best two of
// the four stay for a second round. A count of 0 selects none, as ranks start at 1.
void Simulation::select_parents()
{
    m_sires.clear();
    m_dams.clear();
    for (int a = 1; a <= m_s.n_ageclass; ++a) {
        for (int id = classFirstId(a); id <= classLastId(a); ++id) {
            const animal_rec& x = m_animals[sz(id)];
            if (x.sex == 'm' && x.rank <= m_s.n_males[sz(a - 1)])
                m_sires.push_back(id);
            else if (x.sex != 'm' && x.rank <= m_s.n_females[sz(a - 1)])
                m_dams.push_back(id);
        }
    }
    // A class can hold fewer animals of a sex than are asked for. hierarchical_rand indexes
    // m_sires up to M without a check, so a short list must not get that far.
    if (m_sires.size() != sz(m_s.M) || m_dams.size() != sz(m_s.F))
        throw PedflowStop("ERROR, too few animals to select the parents of generation "
                          + std::to_string(m_gen + 1));
}

// Splits the phenotype into its deviation from the full-sib mean, the deviation of that mean from
// the half-sib mean, and the half-sib mean, each with its own weight. A phenotype of 1.2 with
// means of 0.8 and 0.5 gives the parts 0.4, 0.3 and 0.5. Both means include the animal itself.
void Simulation::sib_indx()
{
    std::vector<float> hs, fs;
    obtain(hs, sz(m_s.M), "sib_indx");
    obtain(fs, sz(m_s.F), "sib_indx");
    const float n = static_cast<float>(m_s.n_moff + m_s.n_foff);
    const float dn = (1.0f / static_cast<float>(m_s.M)) * static_cast<float>(m_s.F) * n;
    const int first = first_id(m_gen);
    for (int i = first; i <= m_nAnimals; ++i) {
        const animal_rec& x = m_animals[sz(i)];
        hs[sz(m_slot[sz(x.sire)])] += x.phen;
        fs[sz(m_slot[sz(x.dam)])] += x.phen;
    }
    for (float& v : hs)
        v *= 1.0f / dn;
    for (float& v : fs)
        v *= 1.0f / n;
    const auto [b1, b2, b3] = m_bWts;
    for (int i = first; i <= m_nAnimals; ++i) {
        animal_rec& x = m_animals[sz(i)];
        const float FS = fs[sz(m_slot[sz(x.dam)])];
        const float HS = hs[sz(m_slot[sz(x.sire)])];
        x.ebv = b1 * (x.phen - FS) + b2 * (FS - HS) + b3 * HS;
    }
}

// Combines six sources into the newborn's ebv and a value for each parent. The parents' ebv is
// itself a source and has to stay as it was set at their birth, so their new value goes into the
// separate ebv2.
void Simulation::blup_indx()
{
    std::vector<float> hs, fs, mates;
    obtain(hs, sz(m_s.M), "sib_indx");
    obtain(fs, sz(m_s.F), "sib_indx");
    obtain(mates, sz(m_s.M), "sib_indx");
    const float n = static_cast<float>(m_s.n_moff + m_s.n_foff);
    const float dn = (1.0f / static_cast<float>(m_s.M)) * static_cast<float>(m_s.F) * n;
    const int first = first_id(m_gen);
    for (int i = first; i <= m_nAnimals; ++i) {
        const animal_rec& x = m_animals[sz(i)];
        const std::size_t ss = sz(m_slot[sz(x.sire)]);
        hs[ss] += x.phen;
        // Added once per offspring, so each dam counts n times; dividing by dn below turns the sum
        // into the mean over the sire's mates.
        mates[ss] += m_animals[sz(x.dam)].ebv;
        fs[sz(m_slot[sz(x.dam)])] += x.phen;
    }
    for (float& v : hs)
        v *= 1.0f / dn;
    for (float& v : mates)
        v *= 1.0f / dn;
    for (float& v : fs)
        v *= 1.0f / n;
    for (int i = first; i <= m_nAnimals; ++i) {
        animal_rec& x = m_animals[sz(i)];
        animal_rec& sire = m_animals[sz(x.sire)];
        animal_rec& dam = m_animals[sz(x.dam)];
        const std::size_t ss = sz(m_slot[sz(x.sire)]);
        const float src[6] = {sire.ebv, dam.ebv, mates[ss], hs[ss], fs[sz(m_slot[sz(x.dam)])], x.phen};
        float self = 0, s = 0, d = 0;
        for (std::size_t k = 0; k < 6; ++k) {
            self += m_blup.self[k] * src[k];
            s += m_blup.sire[k] * src[k];
            d += m_blup.dam[k] * src[k];
        }
        x.ebv = self;
        sire.ebv2 = s;
        dam.ebv2 = d;
    }
}

// Maintains Z, where a row holds the gene shares of one selected animal and a column stands for
// one ancestor at one age of parenthood. Generation anc_gen only gets its columns; the next
// n_ageclass generations fill one block of m + f rows each; from then on the oldest block is
// replaced.
void Simulation::overwrite_newborn()
{
    const int anc = m_s.anc_gen;
    if (m_gen < anc)
        return;
    const int na = m_s.n_ageclass;
    const int block = m_s.m + m_s.f;
    auto zcol = [&](int id, int a) -> std::int32_t& {
        return m_zcol.at(sz(id - m_firstAnc) * sz(na) + sz(a - 1));
    };

    if (m_gen == anc) {
        // Z has to start from zero in every replicate: the in-place branch below writes nothing
        // for a parent older than the ancestors.
        std::fill(m_Z.begin(), m_Z.end(), 0.0f);
        std::fill(m_zrow.begin(), m_zrow.end(), 0);
        std::fill(m_zcol.begin(), m_zcol.end(), 0);
        m_firstAnc = first_id(anc);
        std::vector<int> males(sz(na) + 1, 0), females(sz(na) + 1, 0);
        for (int i = m_firstAnc; i <= m_nAnimals; ++i) {
            const animal_rec& x = m_animals[sz(i)];
            for (int a = 1; a <= na; ++a) {
                // Columns are numbered from 1, males first, and 0 means not a parent at that age.
                // With n_males = {3, 2} and n_females = {4, 1}, males of age 2 have columns 4 and
                // 5, females of age 1 columns 6 to 9, and the female of age 2 column 10. An animal
                // can have a column at several ages.
                if (x.sex == 'm' && x.rank <= m_s.n_males[sz(a - 1)])
                    zcol(i, a) = m_s.malesBefore(a) + ++males[sz(a)];
                else if (x.sex != 'm' && x.rank <= m_s.n_females[sz(a - 1)])
                    zcol(i, a) = m_s.M + m_s.femalesBefore(a) + ++females[sz(a)];
            }
        }
        return;
    }

    const auto columnOf = [&](int parent, int age) {
        const std::int32_t c = zcol(parent, age);
        if (c <= 0)
            throw PedflowStop("ERROR in calc_r, ancestor" + std::to_string(parent) + " should be in Z on age"
                              + std::to_string(age));
        return sz(c - 1);
    };
    const auto rowOf = [&](int id) {
        const std::int32_t row = m_zrow[sz(id)];
        if (row <= 0)
            throw PedflowStop("ERROR, number of newborn for overwrite incorrect");
        return zRow(row);
    };

    if (m_gen <= anc + na) {
        // A block not used yet in this replicate: rows are written in place.
        const int age = m_gen - anc;
        int k = 0;
        for (int i = first_id(m_gen); i <= m_nAnimals; ++i) {
            const animal_rec& x = m_animals[sz(i)];
            if (!selectedDescendant(x))
                continue;
            if (k >= block)
                throw PedflowStop("ERROR, number of newborn for overwrite incorrect");
            m_zrow[sz(i)] = (age - 1) * block + 1 + k++;
            float* row = zRow(m_zrow[sz(i)]);
            const animal_rec& s = m_animals[sz(x.sire)];
            if (s.gen == anc) {
                // An ancestor passes on half its genes through the column of the age at which it
                // became a parent: generation 5 with ancestors in generation 3 uses age 2.
                row[columnOf(s.id, age)] = 0.5f;
            } else if (s.gen > anc) {
                const float* sr = rowOf(s.id);
                for (std::size_t c = 0; c < m_cols; ++c)
                    row[c] = 0.5f * sr[c];
            }
            // The dam's half is added to what the sire left, so it must come second. The plain
            // assignment of 0.5 loses nothing, as no earlier generation can have used this age's
            // columns.
            const animal_rec& d = m_animals[sz(x.dam)];
            if (d.gen == anc) {
                row[columnOf(d.id, age)] = 0.5f;
            } else if (d.gen > anc) {
                const float* dr = rowOf(d.id);
                for (std::size_t c = 0; c < m_cols; ++c)
                    row[c] = row[c] + 0.5f * dr[c];
            }
        }
        return;
    }

    // The block of the oldest generation kept is overwritten; parents' rows may lie
    // in it, so every new row is computed before any is stored. A new value needs
    // only the same column of its parents' rows, so the block is replaced one band
    // of columns at a time through a small buffer.
    const int firstRow = ((m_gen - anc - 1) % na) * block + 1;
    // firstRow cycles through the blocks. With 2 age classes, ancestors in generation 1 and blocks
    // of 5, generations 2 and 3 fill rows 1 to 5 and 6 to 10, and generation 4 starts again at (2
    // % 2) x 5 + 1 = 1. Its parents come from generations 2 and 3, so their rows are still there.
    std::vector<std::int32_t> newborn, sireRow, damRow;
    for (int i = first_id(m_gen); i <= m_nAnimals; ++i) {
        const animal_rec& x = m_animals[sz(i)];
        if (!selectedDescendant(x))
            continue;
        if (static_cast<int>(newborn.size()) >= block)
            throw PedflowStop("ERROR, number of newborn for overwrite incorrect");
        // Called for their check alone: a parent without a row stops the run before anything is
        // overwritten.
        rowOf(x.dam);
        rowOf(x.sire);
        newborn.push_back(i);
        damRow.push_back(m_zrow[sz(x.dam)]);
        sireRow.push_back(m_zrow[sz(x.sire)]);
    }
    // The block must be replaced in full; a row left over would still hold an older animal and
    // count in the column sums of calc_r.
    if (static_cast<int>(newborn.size()) != block)
        throw PedflowStop("ERROR, number of newborn for overwrite incorrect");
    constexpr std::size_t Band = 256;
    obtain(m_Zwork, sz(block) * Band, "simp_main1a");
    for (std::size_t c0 = 0; c0 < m_cols; c0 += Band) {
        const std::size_t width = std::min(Band, m_cols - c0);
        for (std::size_t k = 0; k < newborn.size(); ++k) {
            const float* dr = zRow(damRow[k]) + c0;
            const float* sr = zRow(sireRow[k]) + c0;
            float* out = m_Zwork.data() + k * Band;
            for (std::size_t c = 0; c < width; ++c)
                out[c] = 0.5f * (dr[c] + sr[c]);
        }
        for (std::size_t k = 0; k < newborn.size(); ++k)
            std::copy_n(m_Zwork.data() + k * Band, width, zRow(firstRow + static_cast<int>(k)) + c0);
    }
    for (std::size_t j = 0; j < newborn.size(); ++j)
        m_zrow[sz(newborn[j])] = firstRow + static_cast<std::int32_t>(j);
}

// An ancestor's contribution at an age is the mean of its column over all rows of Z, empty ones
// included: a sum of 3 over 60 rows gives 0.05. alpha adds these up by sex and class, males first
// and females from place n_ageclass on.
void Simulation::calc_r(int irep)
{
    ReplicateResult& res = m_results.at(sz(irep - 1));
    const int na = m_s.n_ageclass;
    const std::size_t rows = sz(m_s.m + m_s.f) * sz(na);
    std::fill(m_r.begin(), m_r.end(), 0.0f);
    std::fill(res.alpha.begin(), res.alpha.end(), 0.0f);
    // Column sums row by row: the same sums in the same order as one column at a time.
    std::vector<double> colSum(m_cols, 0.0);
    for (std::size_t row = 0; row < rows; ++row) {
        const float* zr = m_Z.data() + row * m_cols;
        for (std::size_t c = 0; c < m_cols; ++c)
            colSum[c] += zr[c];
    }
    for (int i = m_firstAnc; i <= m_lastAnc; ++i) {
        const animal_rec& x = m_animals[sz(i)];
        for (int a = 1; a <= na; ++a) {
            const bool male = x.sex == 'm';
            if (male ? x.rank > m_s.n_males[sz(a - 1)] : x.rank > m_s.n_females[sz(a - 1)])
                continue;
            const std::int32_t c = m_zcol[sz(i - m_firstAnc) * sz(na) + sz(a - 1)];
            if (c == 0)
                throw PedflowStop("ERROR in calc_r, ancestor" + std::to_string(i) + " should be in Z on age"
                                  + std::to_string(a));
            const float r = static_cast<float>(colSum[sz(c - 1)] * (1.0 / static_cast<double>(rows)));
            m_r[sz(i - m_firstAnc) * sz(na) + sz(a - 1)] = r;
            res.alpha[sz(male ? a - 1 : na + a - 1)] += r;
        }
    }
}

// Takes two passes per age class: the first finds the mean breeding value of the selected
// ancestors of each sex, the second pairs each one's deviation from it with its contribution, so
// calc_r must have run. Ea, EaA and Era are averages built up term by term.
void Simulation::calc_beta(int irep)
{
    ReplicateResult& res = m_results.at(sz(irep - 1));
    const int na = m_s.n_ageclass;
    std::vector<float> xm, ym, xf, yf;
    try {
        xm.reserve(sz(m_s.m));
        ym.reserve(sz(m_s.m));
        xf.reserve(sz(m_s.f));
        yf.reserve(sz(m_s.f));
    } catch (const std::bad_alloc&) {
        throw PedflowStop("null_test fail:. .calc_beta1");
    }
    std::fill(res.beta.begin(), res.beta.end(), 0.0f);
    std::fill(res.Ea.begin(), res.Ea.end(), 0.0f);
    std::fill(res.EaA.begin(), res.EaA.end(), 0.0f);
    std::fill(res.Era.begin(), res.Era.end(), 0.0f);
    for (int a = 1; a <= na; ++a) {
        const int nm = m_s.n_males[sz(a - 1)];
        const int nf = m_s.n_females[sz(a - 1)];
        float meanM = 0.0f, meanF = 0.0f;
        for (int i = m_firstAnc; i <= m_lastAnc; ++i) {
            const animal_rec& x = m_animals[sz(i)];
            if (x.sex == 'm' && x.rank <= nm)
                meanM += x.bv / static_cast<float>(nm);
            else if (x.sex != 'm' && x.rank <= nf)
                meanF += x.bv / static_cast<float>(nf);
        }
        xm.clear();
        ym.clear();
        xf.clear();
        yf.clear();
        for (int i = m_firstAnc; i <= m_lastAnc; ++i) {
            const animal_rec& x = m_animals[sz(i)];
            const bool male = x.sex == 'm';
            if (male ? x.rank > nm : x.rank > nf)
                continue;
            const float n = static_cast<float>(male ? nm : nf);
            const std::size_t k = sz(male ? a - 1 : na + a - 1);
            // Mendelian sampling term; ancestors are bred animals with both parents recorded.
            const float ai = x.bv - 0.5f * (m_animals[sz(x.sire)].bv + m_animals[sz(x.dam)].bv);
            const float dev = x.bv - (male ? meanM : meanF);
            const float r = this->r(i, a);
            res.Ea[k] += ai / n;
            res.EaA[k] += dev * ai / n;
            res.Era[k] += r * ai / n;
            (male ? xm : xf).push_back(dev);
            (male ? ym : yf).push_back(r);
        }
        // A single point gives no slope; beta then keeps the 0 set above.
        if (nm >= 2)
            res.beta[sz(a - 1)] = real_reg_n(ym, xm, nm);
        if (nf >= 2)
            res.beta[sz(na + a - 1)] = real_reg_n(yf, xf, nf);
    }
}

// Relates the contributions to two variables per sex, the index ebv2 and its difference from the
// true breeding value, both as deviations from the mean of the selected. beta holds the males at
// places 0 and 1, the females at 2 and 3. blup_indx writes the ancestors' ebv2 while it evaluates
// their offspring.
void Simulation::calc_beta_blup(int irep)
{
    ReplicateResult& res = m_results.at(sz(irep - 1));
    const int M = m_s.M, F = m_s.F;
    float mx = 0, my = 0, fx = 0, fy = 0;
    for (int i = m_firstAnc; i <= m_lastAnc; ++i) {
        const animal_rec& x = m_animals[sz(i)];
        if (x.sex == 'm' && x.rank <= M) {
            mx += x.ebv2;
            my += x.ebv2 - x.bv;
        } else if (x.sex != 'm' && x.rank <= F) {
            fx += x.ebv2;
            fy += x.ebv2 - x.bv;
        }
    }
    mx /= static_cast<float>(M);
    my /= static_cast<float>(M);
    fx /= static_cast<float>(F);
    fy /= static_cast<float>(F);
    std::fill(res.beta.begin(), res.beta.end(), 0.0f);
    std::vector<float> xm, ym, rm, xf, yf, rf;
    for (int i = m_firstAnc; i <= m_lastAnc; ++i) {
        const animal_rec& x = m_animals[sz(i)];
        if (x.sex == 'm' && x.rank <= M) {
            xm.push_back(x.ebv2 - mx);
            ym.push_back((x.ebv2 - x.bv) - my);
            rm.push_back(r(i, 1));
        } else if (x.sex != 'm' && x.rank <= F) {
            xf.push_back(x.ebv2 - fx);
            yf.push_back((x.ebv2 - x.bv) - fy);
            rf.push_back(r(i, 1));
        }
    }
    if (M > 1) {
        res.beta[0] = real_reg_n(rm, xm, M);
        res.beta[1] = real_reg_n(rm, ym, M);
    }
    if (F > 1) {
        res.beta[2] = real_reg_n(rf, xf, F);
        res.beta[3] = real_reg_n(rf, yf, F);
    }
}

// calc_fcoef takes the parents of animal j at place j - 1 but returns its coefficient at place j,
// hence the different indices in the two loops.
void Simulation::inbreeding()
{
    BigVector<std::int32_t> sire, dam;
    obtain(sire, sz(m_nAnimals), "simp_main1a");
    obtain(dam, sz(m_nAnimals), "simp_main1a");
    for (int j = 1; j <= m_nAnimals; ++j) {
        sire[sz(j - 1)] = m_animals[sz(j)].sire;
        dam[sz(j - 1)] = m_animals[sz(j)].dam;
    }
    const BigVector<double> f = calc_fcoef(sire, dam);
    for (int j = 1; j <= m_nAnimals; ++j)
        m_animals[sz(j)].fcoef = f[sz(j)];
}

// Expected share of anc's genes in x, found by following both parents upwards. Parents have lower
// ids than their offspring, so an id below anc, the unknown parent 0 included, ends the path. A
// child of anc gets 0.5; if both parents of x are children of anc, x gets 0.25 + 0.25 = 0.5.
double calc_rval(std::span<const animal_rec> animals, int anc, int x)
{
    if (x < anc || x <= 0)
        return 0.0;
    if (x == anc)
        return 1.0;
    const animal_rec& r = animals[sz(x)];
    return 0.5 * calc_rval(animals, anc, r.sire) + 0.5 * calc_rval(animals, anc, r.dam);
}

// Gives for every animal the mean of calc_rval over the targets, in one pass down the ids. With a
// single target each parent gets 0.5 and each unrelated grandparent 0.25; a target listed twice
// counts twice. No targets gives all zeros, which avoids dividing by their number.
BigVector<double> meanGeneFlowTo(std::span<const animal_rec> animals, std::span<const int> targets)
{
    BigVector<double> w(animals.size(), 0.0);
    if (targets.empty())
        return w;
    for (int t : targets)
        w.at(sz(t)) += 1.0;
    // Offspring before parents: each animal passes half of its weight to each parent.
    for (std::size_t id = animals.size(); id-- > 1;) {
        if (w[id] == 0.0)
            continue;
        const animal_rec& x = animals[id];
        if (x.sire > 0)
            w[sz(x.sire)] += 0.5 * w[id];
        if (x.dam > 0)
            w[sz(x.dam)] += 0.5 * w[id];
    }
    const double scale = 1.0 / static_cast<double>(targets.size());
    for (double& v : w)
        v *= scale;
    return w;
}

} // namespace pedflow
