/*
 * Gives each animal a row and a column and derives its position from them. DrawPed() runs the
 * steps in order of dependence: locateAll() finds rows and progeny counts, FillProgeny() turns the
 * counts into lists, and drop() and SwapVertical() use the lists to shorten links while parents
 * stay above their progeny. relocate() then rebuilds columns and grid from the rows, and fitTo()
 * sets the spacing and spreads each row. After a change of rows relocate() must run again, or
 * gridAt() and animalAt() answer for the old places.
 */
#include "PedigreeLayout.h"

#include "Random.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tavir {

void PedigreeLayout::setPedigree(const std::vector<int>& sires, const std::vector<int>& dams)
{
    // The shorter table decides the number of animals, so neither is read past its end; an empty
    // one gives 0 animals.
    m_n = static_cast<int>(std::min(sires.size(), dams.size())) - 1;
    if (m_n < 0) m_n = 0;
    m_sire.assign(m_n + 1, 0);
    m_dam.assign(m_n + 1, 0);
    for (int i = 1; i <= m_n; ++i) {
        const int s = sires[i], d = dams[i];
        m_sire[i] = s >= 0 && s <= m_n ? s : 0;
        m_dam[i] = d >= 0 && d <= m_n ? d : 0;
    }
    m_sex.assign(m_n + 1, 0);
    m_located.assign(m_n + 1, 0);
    m_row.assign(m_n + 1, 0);
    m_progenyCount.assign(m_n + 1, 0);
    m_progenyStart.assign(m_n + 1, 0);
    m_column.assign(m_n + 1, 0);
    m_x.assign(m_n + 1, 0.0);
    // Each animal is entered at most twice, once per parent, and the runs start at index 1.
    m_progenyList.assign(2 * m_n + 1, 0);
    m_ready = false;
    checkCycles();
}

// Drops any parent link that closes a cycle, so the layout always ends. The readers refuse
// such pedigrees; this only keeps a faulty caller from hanging the window.
void PedigreeLayout::checkCycles()
{
    std::vector<char> state(m_n + 1, 0);   // 0 new, 1 on the path, 2 done
    std::vector<std::pair<int, int>> stack;   // animal, next parent role to visit (0 sire, 1 dam, 2 done)
    for (int start = 1; start <= m_n; ++start) {
        if (state[start]) continue;
        stack.push_back({start, 0});
        state[start] = 1;
        while (!stack.empty()) {
            auto& [a, role] = stack.back();
            if (role == 2) {
                state[a] = 2;
                stack.pop_back();
                continue;
            }
            // This refers to the entry in the parent table itself, so setting it to 0 below cuts
            // the link. If 1 and 2 name each other as sire, the walk from 1 keeps 2 as the sire of
            // 1 and clears the sire of 2.
            int& parent = role == 0 ? m_sire[a] : m_dam[a];
            // Advance before the push below: a push can move the stack's storage and leave a and
            // role dangling.
            ++role;
            if (parent <= 0) continue;
            if (state[parent] == 1) parent = 0;
            else if (state[parent] == 0) {
                state[parent] = 1;
                stack.push_back({parent, 0});
            }
        }
    }
}

void PedigreeLayout::DrawPed(Random& random, double widthTwips, double heightTwips, int fixedSpacingUpTo)
{
    m_colSpacing = 750;
    m_rowSpacing = 2200;
    locateAll();
    FillProgeny();
    drop();
    SwapVertical(50, random);
    relocate();
    fitTo(widthTwips, heightTwips, fixedSpacingUpTo);
}

// Places every animal one row below its lower parent. Parents are placed first, with an
// explicit stack, so a deep pedigree cannot overflow the call stack.
void PedigreeLayout::locateAll()
{
    // The counts are rebuilt on every call, whereas rows already located are kept.
    std::fill(m_progenyCount.begin(), m_progenyCount.end(), 0);
    for (int j = 1; j <= m_n; ++j) {
        if (m_sire[j] > 0) {
            m_sex[m_sire[j]] = 1;
            ++m_progenyCount[m_sire[j]];
        }
        if (m_dam[j] > 0) {
            m_sex[m_dam[j]] = 2;
            ++m_progenyCount[m_dam[j]];
        }
    }
    std::vector<int> stack;
    for (int i = 1; i <= m_n; ++i) {
        if (m_located[i]) continue;
        stack.push_back(i);
        while (!stack.empty()) {
            const int a = stack.back();
            // An animal can be on the stack more than once, for instance when it is both parents
            // of one offspring; the later copies are dropped here.
            if (m_located[a]) {
                stack.pop_back();
                continue;
            }
            const int s = m_sire[a], d = m_dam[a];
            bool waiting = false;
            for (int p : {s, d})
                if (p > 0 && !m_located[p]) {
                    stack.push_back(p);
                    waiting = true;
                }
            if (waiting) continue;
            // With the sire in row 0 and the dam in row 2 the animal goes to row 3. An unknown
            // parent reads element 0, which is row 0.
            m_row[a] = (s > 0 || d > 0) ? std::max(m_row[s], m_row[d]) + 1 : 0;
            m_located[a] = 1;
            stack.pop_back();
        }
    }
    m_row[0] = 0;
}

// Progeny of each parent in one contiguous run, by either role, in increasing number.
void PedigreeLayout::FillProgeny()
{
    int p = 1;
    for (int i = 1; i <= m_n; ++i) {
        // Running sums of the counts: 2, 0 and 3 progeny give starts 1, 3 and 3. The counts must
        // come from locateAll() on the same pedigree.
        m_progenyStart[i] = p;
        p += m_progenyCount[i];
    }
    std::vector<int> next(m_progenyStart);
    for (int j = 1; j <= m_n; ++j) {
        if (m_sire[j] > 0) m_progenyList.at(next[m_sire[j]]++) = j;
        if (m_dam[j] > 0) m_progenyList.at(next[m_dam[j]]++) = j;
    }
}

// Each parent sinks to the row just above its highest offspring.
void PedigreeLayout::drop()
{
    // An animal that sinks may make room for its own parents, so passes repeat until nothing
    // moves. A parent in row 0 whose highest offspring is in row 3 goes to row 2.
    bool changed = true;
    for (int pass = 0; changed && pass <= m_n + 1; ++pass) {
        changed = false;
        for (int i = 1; i <= m_n; ++i) {
            const int count = m_progenyCount[i];
            if (count == 0) continue;
            int m = INT_MAX;
            for (int k = 0; k < count; ++k) m = std::min(m, m_row[progeny(i, k)]);
            if (m - 1 > m_row[i]) {
                changed = true;
                m_row[i] = m - 1;
            }
        }
    }
}

double PedigreeLayout::LinkStretch(int i) const
{
    double cost = 0;
    const int start = m_progenyStart[i];
    for (int k = 0; k < m_progenyCount[i]; ++k) {
        const double g = m_row[m_progenyList[start + k]] - m_row[i];
        // Squaring favours even gaps: 1 and 3 cost 10, while 2 and 2 cost 8.
        cost += g * g;
    }
    for (int p : {m_sire[i], m_dam[i]})
        if (p > 0) {
            const double g = m_row[i] - m_row[p];
            cost += g * g;
        }
    return cost;
}

// Randomised moves of single animals one row up or down, kept when they shorten the
// animal's links. The bottom row stays the bottom row.
void PedigreeLayout::SwapVertical(int rounds, Random& random)
{
    int bottom = 0;
    for (int i = 1; i <= m_n; ++i) bottom = std::max(bottom, m_row[i]);
    std::vector<char> mark(m_progenyList.size(), 0);
    auto gap = [&](int i, int parent) { return m_row[i] - m_row[parent]; };   // parent 0 stands in row 0

    // Moving up needs both parents at least two rows above. If one is too close and the other
    // three or more rows away, the close one is lifted first, provided it has room below its own
    // parents. With i in row 5, sire in row 4 and dam in row 1, the sire goes to 3 and i to 4, and
    // their cost falls from 20 to 10.
    auto moveUp = [&](int i) {
        if (m_row[i] < 1) return;
        const int s = m_sire[i], d = m_dam[i];
        bool liftS = false, liftD = false;
        auto undoLifts = [&] {
            if (liftS) ++m_row[s];
            if (liftD) ++m_row[d];
        };
        if (gap(i, d) >= 3 && gap(i, s) <= 1) {
            if (s > 0 && gap(s, m_sire[s]) >= 2 && gap(s, m_dam[s]) >= 2) {
                --m_row[s];
                liftS = true;
            } else return;
        }
        if (!liftS && gap(i, s) <= 1) return;
        if (gap(i, d) <= 1 && gap(i, s) >= 3) {
            if (d > 0 && gap(d, m_sire[d]) >= 2 && gap(d, m_dam[d]) >= 2) {
                --m_row[d];
                liftD = true;
            } else {
                undoLifts();
                return;
            }
        }
        if (!liftD && gap(i, d) <= 1) {
            undoLifts();
            return;
        }
        const double before = LinkStretch(i);
        // A zero cost means the animal has no links, so a move would gain nothing.
        if (before == 0) {
            undoLifts();
            return;
        }
        --m_row[i];
        if (LinkStretch(i) > before) {
            ++m_row[i];
            undoLifts();
        }
    };

    // Moving down first pushes progeny that stand directly below, each only if its own progeny
    // leave it room, so that the parent still ends above them.
    auto moveDown = [&](int i) {
        if (m_row[i] >= bottom) return;
        int maxGap = 0;
        bool pushed = false;
        const int start = m_progenyStart[i];
        for (int k = start; k < start + m_progenyCount[i]; ++k) {
            const int c = m_progenyList[k];
            mark[k] = 0;
            if (m_row[c] >= bottom) return;
            const int g = m_row[c] - m_row[i];
            maxGap = std::max(maxGap, g);
            // Offspring listed twice are pushed once, because the gap is already 2 at the second
            // entry.
            if (g <= 1) {
                for (int kk = 0; kk < m_progenyCount[c]; ++kk)
                    if (m_row[progeny(c, kk)] <= m_row[c] + 1) return;
                ++m_row[c];
                mark[k] = 1;
                pushed = true;
            }
        }
        const double before = LinkStretch(i);
        if (before == 0) return;
        ++m_row[i];
        // The cost before was taken after the push, so a family moving as a whole looks like a
        // gain: one offspring at gap 1 gives 4, then 1, though the link is no shorter. The second
        // test rejects that case.
        if (LinkStretch(i) > before || (maxGap < 2 && pushed)) {
            --m_row[i];
            for (int k = start; k < start + m_progenyCount[i]; ++k)
                if (mark[k]) --m_row[m_progenyList[k]];
        }
    };

    for (int r = 0; r < std::max(rounds, 1); ++r)
        for (int i = 1; i <= m_n; ++i) {
            if (random.uniform() < 0.5) moveDown(i);
            else moveUp(i);
        }
    relocate();
    SpreadPedigree();
}

void PedigreeLayout::relocate()
{
    m_lastRow = 0;
    for (int i = 1; i <= m_n; ++i) m_lastRow = std::max(m_lastRow, m_row[i]);
    std::vector<int> rowCount(m_lastRow + 1, 0);
    for (int i = 1; i <= m_n; ++i) {
        m_column[i] = rowCount[m_row[i]]++;
        m_x[i] = m_column[i] * m_colSpacing;
    }
    m_maxColumn = 0;
    for (int c : rowCount) m_maxColumn = std::max(m_maxColumn, c - 1);
    // Both limits are at least 1 because fitTo() and animalAt() divide by the column limit and
    // fitTo() by the row limit.
    m_maxColumn = std::max(m_maxColumn, 1);
    m_lastRow = std::max(m_lastRow, 1);
    rowCount.resize(m_lastRow + 1, 0);
    m_rowCount = rowCount;
    m_rowLast.assign(m_lastRow + 1, 0);
    for (int r = 0; r <= m_lastRow; ++r) m_rowLast[r] = rowCount[r] - 1;
    m_grid.assign(static_cast<std::size_t>(m_maxColumn + 1) * (m_lastRow + 1), 0);
    for (int i = 1; i <= m_n; ++i) m_grid[static_cast<std::size_t>(m_row[i]) * (m_maxColumn + 1) + m_column[i]] = i;
    m_ready = true;
}

void PedigreeLayout::SpreadPedigree()
{
    for (int i = 1; i <= m_n; ++i) {
        const int r = m_row[i];
        const int last = r < static_cast<int>(m_rowLast.size()) ? m_rowLast[r] : 0;
        // With m_maxColumn 6 and three animals in the row, the factor is about 3 and they stand at
        // 0, 3 and 6 spacings. The small addend avoids dividing by zero for a single animal, which
        // stays at x = 0.
        m_x[i] = m_column[i] * (m_maxColumn / (last + 0.00001)) * m_colSpacing;
    }
}

void PedigreeLayout::fitTo(double widthTwips, double heightTwips, int fixedSpacingUpTo)
{
    if (m_n > fixedSpacingUpTo) {
        // 500 twips stay free: width 6855 with m_maxColumn 5 gives a spacing of 1271. The x values
        // must then be spread again, while y() reads the row spacing directly.
        m_colSpacing = std::max(widthTwips - 500, 100.0) / m_maxColumn;
        m_rowSpacing = std::max(heightTwips - 500, 100.0) / m_lastRow;
    } else {
        m_colSpacing = 750;
        m_rowSpacing = 2200;
    }
    SpreadPedigree();
}

int PedigreeLayout::gridAt(int column, int row) const
{
    if (!m_ready || column < 0 || column > m_maxColumn || row < 0 || row > m_lastRow) return 0;
    return m_grid[static_cast<std::size_t>(row) * (m_maxColumn + 1) + column];
}

int PedigreeLayout::animalAt(double x, double y) const
{
    if (!m_ready || !std::isfinite(x) || !std::isfinite(y)) return 0;
    // Rounds to the nearest row; the range is checked before the conversion to int, which is
    // undefined for values that do not fit.
    const double r = std::floor(y / m_rowSpacing + 0.5);
    if (r < 0 || r > m_lastRow) return 0;
    const int row = static_cast<int>(r);
    // Undo the row's spread: its cells are MaxColumn / RowLast column spacings wide, each
    // starting at its animal's node.
    const double c = std::floor(x / m_colSpacing * (static_cast<double>(m_rowLast[row]) / m_maxColumn));
    if (!(c >= 0 && c <= m_maxColumn)) return 0;
    return gridAt(static_cast<int>(c), row);
}

int PedigreeLayout::fontSize() const
{
    // The limit is a column index, so a widest row of 11 animals still gets 14 and one of 12 gets
    // 12.
    if (m_maxColumn < 11) return 14;
    if (m_maxColumn < 15) return 12;
    if (m_maxColumn < 20) return 10;
    return 8;
}

} // namespace tavir
