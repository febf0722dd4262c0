#pragma once
// Layout of a pedigree in generation rows, shared by the Loops and Contributions windows:
// parents above their progeny, short links, every row spread over the whole width.
// Animals are numbered 1..n; every per-animal table has an element 0 that stands for an
// unknown parent. The layout is in the drawing surface's units (twips at layout time).

#include <optional>
#include <vector>

namespace tavir {

class Random;

class PedigreeLayout {
public:
    // A new pedigree: sire and dam per animal, index 0..n (element 0 unused). Parents must
    // lie in 0..n; a parent that would make an animal its own ancestor is ignored.
    void setPedigree(const std::vector<int>& sires, const std::vector<int>& dams);

    // The whole layout for a surface of the given outer size (twips): locate, progeny lists,
    // drop, `SwapVertical(50)`, spacing from the size and `SpreadPedigree`. A second call on the
    // same pedigree starts from the rows the first one left. fixedSpacingUpTo: pedigrees of at
    // most this many animals keep the spacing 750 by 2200 (Contributions keeps it up to 8).
    void DrawPed(Random& random, double widthTwips, double heightTwips, int fixedSpacingUpTo = 0);

    // The steps of DrawPed, public so that tests can check each one.
    void locateAll();
    void FillProgeny();
    void drop();
    void SwapVertical(int rounds, Random& random);
    double LinkStretch(int i) const;
    void relocate();
    void SpreadPedigree();
    // New spacing for another surface size; rows and columns stay as they are.
    void fitTo(double widthTwips, double heightTwips, int fixedSpacingUpTo = 0);

    // The animal whose cell holds (x, y): the row from y, the column from x by inverting the
    // spread of that row. 0 for an empty cell or a point outside the grid.
    int animalAt(double x, double y) const;
    // Layouts of more animals than this sound the beep (and go on).
    static constexpr int LargePedigree = 5000;
    bool large() const { return m_n > LargePedigree; }
    // Label font size by the number of columns: fewer columns, larger labels.
    int fontSize() const;

    int count() const { return m_n; }
    int sire(int i) const { return m_sire.at(i); }
    int dam(int i) const { return m_dam.at(i); }
    int sex(int i) const { return m_sex.at(i); }             // 1 sire, 2 dam, 0 no progeny
    int row(int i) const { return m_row.at(i); }
    int column(int i) const { return m_column.at(i); }
    double x(int i) const { return m_x.at(i); }
    double y(int i) const { return m_row.at(i) * m_rowSpacing; }
    // Progeny of i by either role; an animal that is both parents of one offspring lists it twice.
    int progenyCount(int i) const { return m_progenyCount.at(i); }
    int progeny(int i, int k) const { return m_progenyList.at(m_progenyStart.at(i) + k); }
    int lastRow() const { return m_lastRow; }
    int maxColumn() const { return m_maxColumn; }
    int rowLast(int r) const { return m_rowLast.at(r); }
    int gridAt(int column, int row) const;                    // 0 outside the grid
    double colSpacing() const { return m_colSpacing; }
    double rowSpacing() const { return m_rowSpacing; }
    bool ready() const { return m_ready; }

    void setRow(int i, int r) { m_row.at(i) = r; }            // tests

private:
    void checkCycles();

    int m_n = 0;
    std::vector<int> m_sire{0}, m_dam{0};
    std::vector<int> m_sex{0}, m_located{0}, m_row{0}, m_progenyCount{0}, m_progenyStart{0}, m_column{0};
    std::vector<int> m_progenyList{0};
    std::vector<double> m_x{0.0};
    std::vector<int> m_rowCount, m_rowLast;
    std::vector<int> m_grid;           // column-major: (MaxColumn + 1) cells per row
    int m_lastRow = 1, m_maxColumn = 1;
    double m_colSpacing = 750, m_rowSpacing = 2200;
    bool m_ready = false;
};

} // namespace tavir
