/*
 * Computes inbreeding coefficients for a pedigree in any order, lists the loops through common
 * ancestors that cause an animal's inbreeding, and holds the grid editor's rules for placing and
 * linking animals. LoopsCore needs setPedigree first, since paths reads the coefficients stored
 * there. The editor goes from start through place and startLinking to link, and pedigree() then
 * gives the result. Animals are numbered from 1 throughout, and 0 stands for an unknown parent.
 */
#include "LoopsCore.h"

#include "Inbreeding.h"
#include "LangTexts.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tavir {

std::vector<double> inbreedingOf(const Pedigree& pedigree)
{
    const int n = pedigree.count();
    // Renumber so that parents come first (Kahn's order), compute, and map back.
    std::vector<int> waiting(n + 1, 0), order;
    std::vector<std::vector<int>> children(n + 1);
    for (int i = 1; i <= n; ++i)
        for (int p : {pedigree.sire[i], pedigree.dam[i]})
            if (p > 0) {
                // A parent that is both sire and dam is counted twice here and listed twice in
                // children, so the countdown below still ends at zero.
                ++waiting[i];
                children[p].push_back(i);
            }
    std::vector<int> ready;
    // Filled from the highest number down, because the list is taken from its end: the lowest
    // founder comes out first.
    for (int i = n; i >= 1; --i)
        if (waiting[i] == 0) ready.push_back(i);
    while (!ready.empty()) {
        const int a = ready.back();
        ready.pop_back();
        order.push_back(a);
        for (int c : children[a])
            if (--waiting[c] == 0) ready.push_back(c);
    }
    std::vector<double> f(n + 1, 0.0);
    // Animals in a cycle, such as two that are each other's parent, never reach zero and are
    // missing from the order. The result is then all zeros.
    if (static_cast<int>(order.size()) != n) return f;   // not a usable pedigree
    std::vector<int> newNumber(n + 1, 0);
    for (int k = 0; k < n; ++k) newNumber[order[k]] = k + 1;
    std::vector<int> sires(n), dams(n);
    for (int k = 0; k < n; ++k) {
        // newNumber[0] stays 0, so an unknown parent remains unknown. If animal 1 has sire 2 and 2
        // is a founder, the order is 2, 1 and the new sires are 0, 1.
        sires[k] = newNumber[pedigree.sire[order[k]]];
        dams[k] = newNumber[pedigree.dam[order[k]]];
    }
    const std::vector<double> ordered = CalcInbreeding(sires, dams);
    if (static_cast<int>(ordered.size()) != n) return f;
    for (int k = 0; k < n; ++k) f[order[k]] = ordered[k];
    return f;
}

void LoopsCore::setPedigree(Pedigree pedigree)
{
    m_pedigree = std::move(pedigree);
    // Computed from the member, because the argument has been moved from.
    m_f = inbreedingOf(m_pedigree);
}

std::vector<InbreedingPath> LoopsCore::paths(int animal, int generations) const
{
    std::vector<InbreedingPath> out;
    if (animal < 1 || animal > count()) return out;

    // Every ancestor met, with the chain of animals from the parent up to it (the code of
    // the path: each step to a sire or a dam), in depth-first order, the sire's branch first.
    struct Meeting { int ancestor; std::vector<int> chain; };
    std::vector<Meeting> meetings;
    std::vector<int> chain;
    std::function<void(int, int)> walk = [&](int a, int depth) {
        // Depth 0 adds the parents, so `generations` is also the longest possible chain. An
        // ancestor reached by several routes is recorded once for each.
        if (depth >= generations) return;
        for (int p : {m_pedigree.sire.at(a), m_pedigree.dam.at(a)}) {
            if (p <= 0) continue;
            chain.push_back(p);
            meetings.push_back({p, chain});
            walk(p, depth + 1);
            chain.pop_back();
        }
    };
    walk(animal, 0);

    // Common ancestors in the order they are met for the second time.
    std::vector<int> common;
    std::vector<int> seen(count() + 1, 0);
    // Testing for exactly 2 lists an ancestor once, even if it is met three times or more.
    for (const Meeting& m : meetings)
        if (++seen[m.ancestor] == 2) common.push_back(m.ancestor);

    for (int a : common) {
        std::vector<const std::vector<int>*> codes;
        for (const Meeting& m : meetings)
            if (m.ancestor == a) codes.push_back(&m.chain);
        for (std::size_t j = 0; j < codes.size(); ++j)
            for (std::size_t k = j + 1; k < codes.size(); ++k) {
                const std::vector<int>& up = *codes[j];
                const std::vector<int>& down = *codes[k];
                // A path meets the ancestor only once: the two chains share no animal below it.
                bool shared = false;
                // The last element of each chain is the ancestor itself and is left out of the
                // comparison. Two chains that both pass through the sire below the ancestor share
                // it and are dropped.
                for (std::size_t u = 0; u + 1 < up.size() && !shared; ++u)
                    for (std::size_t d = 0; d + 1 < down.size() && !shared; ++d)
                        shared = up[u] == down[d];
                if (shared) continue;
                InbreedingPath path;
                path.ancestor = a;
                // The ancestor ends both chains and is counted once. If animal 5 has parents 3 and
                // 4, both by sire 1, the chains are 3, 1 and 4, 1: n = 2 + 2 - 1 = 3, the
                // contribution is 0.125 when F(1) = 0, and the loop reads 5, 3, 1, 4, 5.
                path.n = static_cast<int>(up.size() + down.size()) - 1;
                path.contribution = (1.0 + m_f.at(a)) * std::pow(0.5, path.n);
                path.loop.push_back(animal);
                path.loop.insert(path.loop.end(), up.begin(), up.end());
                // Starts one past the reversed chain's first element, the ancestor, which the
                // upward chain has already added.
                for (auto it = down.rbegin() + 1; it != down.rend(); ++it) path.loop.push_back(*it);
                path.loop.push_back(animal);
                out.push_back(std::move(path));
            }
    }
    return out;
}

// --- Editor ---------------------------------------------------------------------------

namespace {

QString signed_(int v) { return printNumber(v).chopped(1); }   // a sign position, no trailing blank
QString plain(int v) { return QString::number(v); }

} // namespace

void PedigreeEditor::start()
{
    m_cells.clear();
    // The parent lists keep an unused element 0 so that they are indexed by animal number, while
    // m_cells starts at 0 for animal 1.
    m_sire.assign(1, 0);
    m_dam.assign(1, 0);
}

int PedigreeEditor::animalIn(int column, int row) const
{
    for (int a = 1; a <= count(); ++a)
        if (m_cells[a - 1].column == column && m_cells[a - 1].row == row) return a;
    return 0;
}

bool PedigreeEditor::place(int column, int row)
{
    if (full() || column < 0 || column >= GridSize || row < 0 || row >= GridSize) return false;   // cells 0..9
    if (animalIn(column, row)) return false;
    // Generations stay at least one empty row apart.
    for (const Cell& c : m_cells)
        if (c.row == row + 1 || c.row == row - 1) return false;
    // The three lists grow together; the new animal's number is the new count.
    m_cells.push_back({column, row});
    m_sire.push_back(0);
    m_dam.push_back(0);
    return true;
}

void PedigreeEditor::startLinking()
{
    std::fill(m_sire.begin(), m_sire.end(), 0);
    std::fill(m_dam.begin(), m_dam.end(), 0);
}

// An empty outcome means the press is accepted or the number is out of range; only a child with
// both parents gets a refusal.
PedigreeEditor::Outcome PedigreeEditor::selectChild(int child) const
{
    Outcome o;
    if (child < 1 || child > count()) return o;
    if (m_sire[child] > 0 && m_dam[child] > 0)
        o.refusal = LT("MV018_0072") + plain(child) + LT("MV018_0073") + plain(m_sire[child]) + LT("MV018_0074")
                    + plain(m_dam[child]) + u')';
    return o;
}

// Links parent p to child c, or says why not. Requiring p to be lower than c rules out cycles. A
// parent already used elsewhere goes into the same role if that place is free; a new one becomes
// the sire first and then the dam, so linking 1 and then 2 to animal 3 makes 1 its sire and 2 its
// dam.
PedigreeEditor::Outcome PedigreeEditor::link(int c, int p)
{
    Outcome o;
    if (c < 1 || c > count()) return o;
    if (p < 1 || p > count()) {
        o.refusal = LT("MV018_0044");
        return o;
    }
    if (p > c) {
        o.refusal = LT("MV018_0045") + signed_(p) + LT("MV018_0046") + plain(c) + u')';
        return o;
    }
    if (p == c) {
        o.refusal = LT("MV018_0047") + plain(c) + LT("MV018_0048");
        return o;
    }
    auto made = [&](const char* key) {
        o.linked = true;
        o.log = signed_(p) + LT(key) + plain(c);
        return o;
    };
    // A parent that another animal already uses keeps its role.
    int role = 0;
    for (int k = 1; k <= count(); ++k) {
        if (k == c) continue;
        if (m_sire[k] == p) {
            role = 1;
            if (m_sire[c] == 0) {
                m_sire[c] = p;
                return made("MV018_0049");
            }
        }
        if (m_dam[k] == p) {
            role = 2;
            if (m_dam[c] == 0) {
                m_dam[c] = p;
                return made("MV018_0050");
            }
        }
    }
    if (m_sire[c] == 0) {
        // With the sire's place free, a parent used as a sire elsewhere has already been linked
        // above. What is left is this child's own dam, a dam whose place here is taken, or a new
        // parent. The child's own dam is tested first to get the more exact message.
        if (m_dam[c] == p) o.refusal = LT("MV018_0054") + signed_(p) + LT("MV018_0055") + plain(c) + LT("MV018_0056");
        else if (role == 2) o.refusal = LT("MV018_0052") + signed_(p) + LT("MV018_0053") + plain(c);
        else {
            m_sire[c] = p;
            return made("MV018_0051");
        }
    } else if (m_dam[c] == 0) {
        if (m_sire[c] == p) o.refusal = LT("MV018_0060") + signed_(p) + LT("MV018_0061") + plain(c) + LT("MV018_0062");
        else if (role == 1) o.refusal = LT("MV018_0058") + signed_(p) + LT("MV018_0059") + plain(c);
        else {
            m_dam[c] = p;
            return made("MV018_0057");
        }
    } else {
        o.refusal = LT("MV018_0063") + plain(c) + LT("MV018_0064") + plain(m_sire[c]) + LT("MV018_0065")
                    + plain(m_dam[c]) + u')';
    }
    return o;
}

Pedigree PedigreeEditor::pedigree() const
{
    Pedigree p;
    // Added in number order, so the animals keep their numbers in the new pedigree.
    for (int a = 1; a <= count(); ++a) p.add(m_sire[a], m_dam[a]);
    return p;
}

} // namespace tavir
