/*
 * Holds a pedigree on a grid, lets the caller place animals, link them and switch links off, and
 * evaluates the result. Each animal keeps its drawn parents apart from those used in the
 * evaluation: switching links changes only the latter, and evaluate reads only them. A pedigree of
 * one's own goes through startCustom, placeAnimal, startLinking, linkAnimals and finishCustom in
 * that order; the last step makes the drawn links count.
 */
#include "RelativesCore.h"

#include "BlupEngine.h"
#include "Inbreeding.h"

#include <cmath>

namespace tavir {
namespace {

// animal: sire, dam, column, row
constexpr int kPedigree9[][4] = {
    {0, 0, 3, 1}, {0, 0, 5, 1}, {1, 2, 3, 3}, {1, 2, 5, 3}, {4, 3, 4, 5},
    {4, 2, 6, 5}, {5, 6, 4, 7}, {5, 6, 6, 7}, {7, 8, 5, 9},
};

// An animal's number is its place in the table, from 1, and parents stand before their offspring:
// the ninth entry, {5, 6, 3, 7}, is animal 9 with sire 5 and dam 6 in column 3, row 7.
constexpr int kPedigree16[][4] = {
    {0, 0, 2, 1}, {0, 0, 4, 1}, {0, 0, 6, 1}, {0, 0, 8, 1},
    {0, 0, 2, 4}, {1, 2, 4, 4}, {3, 4, 6, 4}, {0, 0, 8, 4},
    {5, 6, 3, 7}, {7, 6, 5, 7}, {7, 8, 7, 7},
    {10, 0, 3, 10}, {10, 0, 4, 10}, {10, 0, 5, 10}, {10, 0, 6, 10}, {10, 0, 7, 10},
};

constexpr double kLinkTolerance = 0.2;

} // namespace

RelativesCore::RelativesCore() { loadPedigree16(); }

void RelativesCore::load(const int (*table)[4], int count)
{
    m_animals.assign(count, {});
    for (int i = 0; i < count; ++i) {
        RelativesAnimal& a = m_animals[i];
        a.sire = table[i][0];
        a.dam = table[i][1];
        a.col = table[i][2];
        a.row = table[i][3];
    }
    m_heritability = 0.25;
    // The common phenotype must be set before resetLayout, which copies it to the animals.
    m_defaultPhen = 1;
    m_phenStep = 1;
    m_edit = EditState::Normal;
    resetLayout();
}

void RelativesCore::loadPedigree9()
{
    load(kPedigree9, std::size(kPedigree9));
    m_display = Display::Inbreeding;
}

void RelativesCore::loadPedigree16()
{
    load(kPedigree16, std::size(kPedigree16));
    m_display = Display::Ebv;
}

void RelativesCore::resetLayout()
{
    for (RelativesAnimal& a : m_animals) a.phenotype = m_defaultPhen;
    setAllLinks(true);
}

int RelativesCore::cellOf(double v)
{
    // NaN and infinities have no int value, so they leave first with -1, which lies outside the
    // grid. A cell includes its lower edge: 3.0 and 3.9 both give 4, while -0.5 gives 0, also
    // outside.
    if (!std::isfinite(v)) return -1;
    return static_cast<int>(std::floor(v + 1.0));
}

int RelativesCore::animalAt(int col, int row) const
{
    if (col < 1 || col > GridSize || row < 1 || row > GridSize) return 0;
    // The last animal placed in a cell names it (placing refuses a second one anyway).
    for (int k = animalCount(); k >= 1; --k)
        if (m_animals[k - 1].col == col && m_animals[k - 1].row == row) return k;
    return 0;
}

int RelativesCore::animalAtPoint(double x, double y) const { return animalAt(cellOf(x), cellOf(y)); }

int RelativesCore::evalSire(int k) const { return animal(k).evalSire; }

int RelativesCore::evalDam(int k) const { return animal(k).evalDam; }

RelativesLink RelativesCore::link(int k, bool sire) const
{
    const RelativesAnimal& c = animal(k);
    const int p = sire ? c.sire : c.dam;
    RelativesLink l;
    if (p == 0) return l;
    const RelativesAnimal& par = animal(p);
    // From the child's top centre to the parent's bottom centre.
    if (par.col == c.col) {
        l.vertical = true;
        l.x = c.col - 0.5;
        return l;
    }
    // For a child in column 4, row 4 and a parent in column 2, row 1 the slope is -2 / -2 = 1 and
    // the intercept 3 - 3.5 = -0.5, so the line meets the parent at x = 1.5, y = 1.
    l.slope = double(par.row - c.row + 1) / double(par.col - c.col);
    l.intercept = (c.row - 1) - l.slope * (c.col - 0.5);
    return l;
}

std::optional<RelativesCore::LinkRef> RelativesCore::linkAt(double x, double y) const
{
    for (int k = 1; k <= animalCount(); ++k) {
        const RelativesAnimal& c = animal(k);
        for (bool sire : {true, false}) {
            const int p = sire ? c.sire : c.dam;
            // The press must lie below the parent's cell and not below the child's. The drawn
            // parents are tested, not the evaluated ones, so a link switched off can be found and
            // switched on again.
            if (p <= 0 || !(c.row >= y) || !(animal(p).row < y)) continue;
            const RelativesLink l = link(k, sire);
            // Parents stand at least two rows above their offspring, so the slope is never 0 here.
            const double lx = l.vertical ? l.x : (y - l.intercept) / l.slope;
            if (std::fabs(x - lx) < kLinkTolerance) return LinkRef{k, sire};
        }
    }
    return std::nullopt;
}

void RelativesCore::toggleLink(const LinkRef& ref)
{
    RelativesAnimal& a = m_animals.at(ref.animal - 1);
    if (ref.sire) {
        a.sireLinkOn = !a.sireLinkOn;
        a.evalSire = a.sireLinkOn ? a.sire : 0;
    } else {
        a.damLinkOn = !a.damLinkOn;
        a.evalDam = a.damLinkOn ? a.dam : 0;
    }
}

void RelativesCore::setAllLinks(bool on)
{
    for (RelativesAnimal& a : m_animals) {
        a.sireLinkOn = a.damLinkOn = on;
        a.evalSire = on ? a.sire : 0;
        a.evalDam = on ? a.dam : 0;
    }
}

void RelativesCore::setFitMean(bool on)
{
    // NoRecordInputs does not hold the mean setting, so a change of it has to forget the refusal
    // here.
    if (on != m_fitMean) m_noRecordTold.reset();
    m_fitMean = on;
}

void RelativesCore::applyDefaultPhenotype()
{
    for (RelativesAnimal& a : m_animals) a.phenotype = m_defaultPhen;
}

void RelativesCore::startCustom()
{
    m_animals.clear();
    m_sex.clear();
    // The two extra rows, 0 and 11, let placeAnimal look at both neighbours of rows 1 and 10
    // without leaving the vector.
    m_rowUsed.assign(GridSize + 2, false);
    m_edit = EditState::Placing;
}

void RelativesCore::startLinking() { m_edit = EditState::Linking; }

void RelativesCore::finishCustom()
{
    m_edit = EditState::Normal;
    // Sexes and used rows serve drawing alone; with them gone, placing or linking again needs
    // startCustom first.
    m_sex.clear();
    m_rowUsed.clear();
    resetLayout();
}

RelativesCore::PlaceResult RelativesCore::placeAnimal(double x, double y)
{
    const int c = cellOf(x), r = cellOf(y);
    if (c < 1 || c > GridSize || r < 1 || r > GridSize) return PlaceResult::OutsideGrid;
    if (animalCount() >= MaxAnimals) return PlaceResult::Full;
    if (animalAt(c, r) != 0) return PlaceResult::Occupied;
    // Generations stand at least two rows apart, which leaves room for the links.
    if (m_rowUsed.at(r - 1) || m_rowUsed.at(r + 1)) return PlaceResult::NextToUsedRow;
    // With row 4 in use, rows 3 and 5 are refused, while 4 itself and 6 stay open.
    m_rowUsed.at(r) = true;
    RelativesAnimal a;
    a.col = c;
    a.row = r;
    a.phenotype = m_defaultPhen;
    a.sireLinkOn = a.damLinkOn = false;   // until the pedigree is finished
    m_animals.push_back(a);
    m_sex.push_back(0);
    return PlaceResult::Placed;
}

RelativesCore::LinkResult RelativesCore::linkAnimals(int child, int parent)
{
    if (child < 1 || child > animalCount() || parent < 1 || parent > animalCount()) return LinkResult::NoAnimal;
    RelativesAnimal& k = m_animals[child - 1];
    const RelativesAnimal& p = m_animals[parent - 1];
    if (!(k.row > p.row)) return LinkResult::NotHigherRow;
    // Numbers follow the order of placing, and the evaluation needs parents numbered below their
    // offspring.
    if (child < parent) return LinkResult::PlacedAfterChild;
    if (k.sire != 0 && k.dam != 0) return LinkResult::HasBothParents;
    // Taken by reference because the default case sets it. Since the first link fixes the sex, the
    // same parent cannot become both sire and dam of a child.
    int& sex = m_sex.at(parent - 1);
    switch (sex) {
    case 1:
        if (k.sire != 0) return LinkResult::HasSire;
        k.sire = parent;
        return LinkResult::SireLinked;
    case 2:
        if (k.dam != 0) return LinkResult::HasDam;
        k.dam = parent;
        return LinkResult::DamLinked;
    default:
        // The first parent linked to a child becomes its sire, the second its dam.
        if (k.sire == 0) {
            sex = 1;
            k.sire = parent;
            return k.dam == 0 ? LinkResult::NewSire : LinkResult::NewSireAfterDam;
        }
        sex = 2;
        k.dam = parent;
        return LinkResult::NewDam;
    }
}

RelativesCore::Results RelativesCore::evaluate(UiServices& ui)
{
    Results out;
    const int n = animalCount();
    std::vector<int> sires(n), dams(n);
    for (int k = 1; k <= n; ++k) {
        sires[k - 1] = evalSire(k);
        dams[k - 1] = evalDam(k);
    }
    // This branch leaves m_noRecordTold as it is, so a visit to the inbreeding display does not
    // cause the refusal to be told again.
    if (m_display == Display::Inbreeding) {
        out.values = CalcInbreeding(sires, dams);
        out.ok = static_cast<int>(out.values.size()) == n;
        if (!out.ok) out.values.assign(n, 0.0);
        return out;
    }
    if (n == 0) {
        m_noRecordTold.reset();
        out.ok = true;
        return out;
    }
    NoRecordInputs inputs{{}, std::move(sires), std::move(dams)};
    for (const RelativesAnimal& a : m_animals) inputs.phenotypes.push_back(a.phenotype);
    if (m_noRecordTold && *m_noRecordTold == inputs) {
        // Refused and told for these very phenotypes and parents: the EBVs stay 0, unsaid.
        out.noRecord = true;
        out.values.assign(n, 0.0);
        return out;
    }
    BlupRequest rq;
    rq.sires = inputs.sires;
    rq.dams = inputs.dams;
    rq.phenotypes = inputs.phenotypes;
    rq.recorded = BlupRequest::recordsUnless(rq.phenotypes, 0);
    rq.heritability = m_heritability;
    rq.fitMean = m_fitMean;
    rq.fitAnimal = true;
    rq.route = BlupRoute::SparseIteration;
    const BlupResult r = BlupEvaluate(rq, ui);
    out.ok = r.solved();
    out.noRecord = r.status == BlupStatus::NoRecord;
    // The request took copies, so inputs is still whole and can be moved; any other outcome
    // forgets the refusal, and a later one is told again.
    if (out.noRecord) m_noRecordTold = std::move(inputs);
    else m_noRecordTold.reset();
    out.values = r.values;
    // Without a record the animal effects are 0 all the same: only the mean has no estimate.
    if (static_cast<int>(out.values.size()) != n) out.values.assign(n, 0.0);
    // The mean is the first fixed solution; when none came back, out.mean stays empty.
    if (m_fitMean && !r.solutions.empty()) out.mean = r.solutions.front();
    return out;
}

} // namespace tavir
