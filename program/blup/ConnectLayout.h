#pragma once
// Where everything of the Connect diagram stands, in twips from the top left of the drawing
// area of width W and height H, and what a press there hits. Drawing and hit-testing both
// take their places from this one layout.

namespace tavir {

struct ConnectHit {
    enum class Kind { None, Slot, HerdRow, LowerRow, Sire };
    Kind kind = Kind::None;
    int herd = 0;    // Slot, HerdRow: 1 or 2
    int set = 0;     // HerdRow, LowerRow: the set (0..S-1)
    int index = 0;   // Slot: 1..5; Sire: 1..10
};

class ConnectLayout {
public:
    static constexpr double SireTop = 900;      // TBV boxes 900..1200, EBV boxes 1200..1500
    static constexpr double AnchorY = 1530;     // where the lines from the progeny end
    static constexpr double RowHeight = 300;    // bands of the current set
    static constexpr double LowerRowHeight = 100;  // each of a lower row's three bands
    static constexpr double RightMargin = 150;

    ConnectLayout(double width, double height, int sets, int currentSet);

    double width() const { return m_w; }
    double height() const { return m_h; }
    double right() const { return m_r; }
    double sireBoxWidth() const { return m_sireBox; }
    double progenyWidth() const { return m_p; }
    double progenyGap() const { return m_g; }

    double sireLeft(int sire) const;     // sire 1..10
    double sireRight(int sire) const;
    double sireTextX(int sire) const;
    // Where the lines from the progeny end under sire 1..10.
    double anchorX(int sire) const;
    // Column of slot 1..5 of a herd; herd 2 mirrors herd 1 about the middle.
    double slotLeft(int herd, int slot) const;
    double slotRight(int herd, int slot) const;
    // Where the values of a slot of the current set are written.
    double slotTextX(int herd, int slot) const;
    // Where a slot's line to its sire starts: the current set's lines one progeny gap further
    // in than those of the lower rows.
    double lineStartX(int herd, int slot, bool currentSet) const;
    double herdBlockWidth() const { return 5 * m_g + 5 * m_p; }
    double currentTop() const { return m_h / 3; }
    // Top of the lower row at position k (1..S-1), which holds set (current + k) mod S.
    double lowerRowTop(int k) const;
    int setAtPosition(int k) const;
    double meansTop() const { return (0.75 + 0.01 * m_sets) * m_h; }
    // The right end of a herd's three means boxes, a whole number of twips.
    double meansRight(int herd) const;
    double legendTop() const { return 0.91 * m_h; }

    // What a press at (x, y) hits. With a slot or row pending only a sire counts. In the
    // lower half the press picks a row band r (1..S) and so the set (current + r) mod S,
    // r = S being the current set itself; a herd's row counts only while all links are shown.
    ConnectHit hit(double x, double y, bool pending, bool showAllLinks) const;

private:
    double m_w, m_h, m_r, m_u, m_sireBox, m_p, m_g;
    int m_sets, m_current;
};

} // namespace tavir
