#pragma once
// Two herds connected by common sires: the design (which of ten sires fathers each progeny
// slot of each set), the simulation of true breeding values and records, and the BLUP
// evaluation with the herd as a class factor and the herd-2 gene fraction as a covariate.
//
// Animals are numbered 1..n: sires 1..5 belong to herd 1 and 6..10 to herd 2; slot j
// (1..5) of set p (0..S-1) is animal 10 + 5p + j in herd 1 and 10 + 5S + 5p + j in herd 2.

#include "BlupEngine.h"

#include <optional>
#include <vector>

namespace tavir {

class Random;
class UiServices;

struct ConnectParams {
    double genetic = 10;          // genetic superiority of herd 2 over herd 1
    double environmental = -20;   // environmental superiority of herd 2 over herd 1
    double heritability = 0.25;   // 0..1
    double sdPhenotypic = 1;      // above 0
    // The superiorities and the standard deviation must be no larger than 1E+30 in size (the
    // sign and a 0 of the standard deviation, and the heritability, are the window's to
    // mend); nullopt when they are.
    std::optional<QString> problem() const;
};

struct ConnectEvaluation {
    BlupStatus status = BlupStatus::NotSolved;
    bool covariateFitted = false;  // some sire links the herds
    bool dependent = false;        // herd and genetic group confounded: not all effects estimable
    double estGenetic = 0;         // estimated superiorities of herd 2
    double estEnvironmental = 0;
    double heritability = 0;       // as the engine used it
};

class ConnectCore {
public:
    static constexpr int Sires = 10;
    static constexpr int Slots = 5;
    static constexpr int MaxSets = 10;
    static constexpr int Cleared = -1;   // a slot waiting for a sire

    explicit ConnectCore(int sets = 5);

    int setCount() const { return m_sets; }
    int animalCount() const { return Sires + 2 * Slots * m_sets; }
    // The animal of slot j (1..5) of herd (1, 2) in set p (0..S-1).
    int animalOf(int herd, int set, int slot) const;

    // --- Design ---
    int slotSire(int herd, int set, int slot) const { return m_slotSire.at(index(herd, set, slot)); }
    bool slotEdited(int herd, int set, int slot) const { return m_slotEdited.at(index(herd, set, slot)); }
    // Clears a slot for a new sire; the slot counts as edited from now on.
    void clearSlot(int herd, int set, int slot);
    void setSlotSire(int herd, int set, int slot, int sire);
    // True while no slot was ever cleared.
    bool isOriginal() const;
    // True when every slot holds a sire.
    bool isComplete() const;
    // Every herd-1 slot fathered by a herd-1 sire and every herd-2 slot by a herd-2 sire.
    void restoreOriginalDesign();

    // --- Simulation and evaluation ---
    // A new simulation of the current design: sires of each group average exactly -G/2 and
    // +G/2, the progeny of each herd have the mean of their herd's sires, records add the
    // herd environments -E/2 and +E/2. The parameters must be usable (0 <= h² <= 1, sd > 0,
    // no problem()).
    // Earlier results go with the old values.
    void simulate(const ConnectParams& params, Random& random);
    // Carries changes of sire into the progeny and evaluates every animal with BLUP. When the
    // engine refuses or fails, the core stays as it was before the changes of sire: the design
    // its values belong to, those values and the last results (the status says why). A core
    // never simulated evaluates nothing (NotSolved) and keeps its design.
    ConnectEvaluation evaluate(double heritability, UiServices& ui);
    const ConnectEvaluation& lastEvaluation() const { return m_eval; }
    // Whether the EBVs and estimates belong to the values held.
    bool evaluated() const { return m_evaluated; }
    // Whether true values and records have been simulated.
    bool simulated() const { return m_simulated; }
    // Whether an evaluation with this status gave results.
    static bool answered(BlupStatus status) { return status == BlupStatus::Solved || status == BlupStatus::NotConverged; }

    int animalSire(int k) const { return m_sire.at(k); }
    double trueBV(int k) const { return m_tbv.at(k); }
    double phenotype(int k) const { return m_phen.at(k); }
    double ebv(int k) const { return m_ebv.at(k); }
    double geneFraction(int k) const { return m_cov.at(k); }   // share of genes from herd-2 sires

private:
    int index(int herd, int set, int slot) const;
    void buildPedigree();

    int m_sets;
    std::vector<int> m_slotSire;      // herd-major, then set, then slot
    std::vector<bool> m_slotEdited;
    // The design the values were last simulated or evaluated with, which a failed evaluation
    // goes back to.
    std::vector<int> m_settledSlotSire;
    std::vector<bool> m_settledSlotEdited;
    bool m_evaluated = false;
    bool m_simulated = false;
    // Per animal, index 1..n (0 unused).
    std::vector<int> m_sire;
    std::vector<int> m_simulatedSire; // the sire the animal's values were last computed with
    std::vector<float> m_tbv, m_phen;    // true values and records are kept in single precision
    std::vector<double> m_ebv, m_cov;
    ConnectEvaluation m_eval;
};

} // namespace tavir
