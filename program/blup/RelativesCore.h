#pragma once
// The pedigree of one Relatives window on its 10 x 10 grid: the two built-in pedigrees, the
// rules for drawing a pedigree of one's own, switchable links, phenotypes, and the
// evaluation (inbreeding coefficients or animal-model EBVs) of what is on screen.

#include <optional>
#include <vector>

namespace tavir {

class UiServices;

struct RelativesAnimal {
    int sire = 0;            // 0 unknown; else an animal numbered below this one
    int dam = 0;
    bool sireLinkOn = true;  // false: the user switched the link off, the engines see no parent
    bool damLinkOn = true;
    // The parents the engines see, taken when a pedigree is laid out and when links are
    // switched: a link switched off, or drawn into a pedigree of one's own after that, is
    // not among them.
    int evalSire = 0;
    int evalDam = 0;
    double phenotype = 1;    // 0 = no record
    int col = 0;             // grid cell, 1..10 each
    int row = 0;
};

// A straight link y = slope * x + intercept in grid units (y down); vertical when the
// child and the parent share a column.
struct RelativesLink {
    bool vertical = false;
    double slope = 0;
    double intercept = 0;
    double x = 0;            // the x of a vertical link
};

class RelativesCore {
public:
    static constexpr int MaxAnimals = 100;
    static constexpr int GridSize = 10;

    enum class Display { Ebv, Inbreeding };
    enum class EditState { Normal, Placing, Linking };

    enum class PlaceResult { Placed, OutsideGrid, Occupied, Full, NextToUsedRow };
    enum class LinkResult {
        NoAnimal,          // press or release outside any animal
        NotHigherRow,      // the parent must lie in a higher row
        PlacedAfterChild,  // the parent must have been placed before the child
        HasBothParents,
        HasSire,           // a male parent for a child that has a sire
        HasDam,            // a female parent for a child that has a dam
        SireLinked,        // the parent was male already
        DamLinked,         // the parent was female already
        NewSire,           // the parent became male: the child's first parent
        NewSireAfterDam,   // the parent became male: the child had a dam
        NewDam,            // the parent became female: the child's second parent
    };
    static bool linkMade(LinkResult r) { return r >= LinkResult::SireLinked; }

    struct LinkRef {
        int animal = 0;
        bool sire = true;    // the sire link, else the dam link
        bool operator==(const LinkRef&) const = default;
    };

    struct Results {
        std::vector<double> values;        // per animal (index k - 1): EBV or inbreeding coefficient
        std::optional<double> mean;        // the fitted mean, when EBVs were computed with one
        bool ok = false;
        bool noRecord = false;             // the mean is fitted but no animal has a record
    };

    RelativesCore();

    // --- Built-in pedigrees (every phenotype the common phenotype, every link on) ---
    void loadPedigree9();    // shows inbreeding
    void loadPedigree16();   // shows EBVs

    int animalCount() const { return static_cast<int>(m_animals.size()); }
    const RelativesAnimal& animal(int k) const { return m_animals.at(k - 1); }
    // The animal in a grid cell (1..10 each); 0 for an empty cell or one outside the grid.
    int animalAt(int col, int row) const;
    // The animal under a point in grid units.
    int animalAtPoint(double x, double y) const;
    static int cellOf(double v);

    // Parents as the engines see them: a switched-off link is an unknown parent, and so is
    // every link of a pedigree being drawn until it is finished or all links are switched on.
    int evalSire(int k) const;
    int evalDam(int k) const;

    // --- Links ---
    RelativesLink link(int k, bool sire) const;
    // The link under a press at (x, y) (within 0.2 across), sire links before dam links.
    std::optional<LinkRef> linkAt(double x, double y) const;
    void toggleLink(const LinkRef& link);
    void setAllLinks(bool on);

    // --- Phenotypes and settings ---
    void setPhenotype(int k, double value) { m_animals.at(k - 1).phenotype = value; }
    // Every animal gets the common phenotype.
    void applyDefaultPhenotype();
    int defaultPhenotype() const { return m_defaultPhen; }
    void setDefaultPhenotype(int v) { m_defaultPhen = v; }
    int phenotypeStep() const { return m_phenStep; }
    double heritability() const { return m_heritability; }
    void setHeritability(double h2) { m_heritability = h2; }
    bool fitMean() const { return m_fitMean; }
    void setFitMean(bool on);
    Display display() const { return m_display; }
    void setDisplay(Display d) { m_display = d; }

    // --- A pedigree of one's own ---
    EditState editState() const { return m_edit; }
    void startCustom();       // empty grid, placing animals
    void startLinking();      // placing done, links next
    void finishCustom();      // every phenotype the common one and every link on
    PlaceResult placeAnimal(double x, double y);
    // Links child to parent by the placement rules; the parent's sex, once set, decides
    // the slot it takes for every later child. The engines do not see the link yet.
    LinkResult linkAnimals(int child, int parent);
    int sexOf(int k) const { return m_sex.at(k - 1); }   // 0 unknown, 1 male, 2 female

    // The results of the current display for the pedigree, links and phenotypes as they
    // stand. Engine messages go to ui. Without a record every EBV is 0; with the mean fitted
    // as well the mean cannot be estimated, and the engine's refusal is told once, again only
    // when the phenotypes, the parents the engine sees or the mean setting have changed.
    Results evaluate(UiServices& ui);

private:
    void load(const int (*table)[4], int count);
    void resetLayout();

    // What the engine saw when it refused for want of a record and told the user.
    struct NoRecordInputs {
        std::vector<double> phenotypes;
        std::vector<int> sires, dams;
        bool operator==(const NoRecordInputs&) const = default;
    };
    std::optional<NoRecordInputs> m_noRecordTold;

    std::vector<RelativesAnimal> m_animals;
    std::vector<int> m_sex;           // custom pedigree: 0 unknown, 1 male, 2 female
    std::vector<bool> m_rowUsed;      // custom pedigree: rows 0..11
    int m_defaultPhen = 1;
    int m_phenStep = 1;
    double m_heritability = 0.25;     // 0..1
    bool m_fitMean = false;
    Display m_display = Display::Ebv;
    EditState m_edit = EditState::Normal;
};

} // namespace tavir
