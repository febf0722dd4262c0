#pragma once
// Where everything of the Connect diagram stands, in twips from the top left of the drawing
// area of width W and height H. Drawing and hit-testing both use this one layout, so a
// click always lands on what is drawn.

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
    static constexpr double LowerRowHeight = 100;  // each of a lower row's three bands, when there is room
    static constexpr double LowerRowGap = 40;      // the least space between two lower rows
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
    double anchorX(int sire) const;
    // Column of slot 1..5 of a herd; herd 2 mirrors herd 1 about the middle.
    double slotLeft(int herd, int slot) const;
    double slotRight(int herd, int slot) const;
    double herdBlockWidth() const { return 5 * m_g + 5 * m_p; }
    double currentTop() const { return m_h / 3; }
    // Top of the lower row at position k (1..S-1), which holds set (current + k) mod S. The
    // rows keep between the current set and the herd means' caption; with many sets they
    // come closer and their bands get thinner, never overlapping each other or the means.
    double lowerRowTop(int k) const;
    double lowerBandHeight() const;
    int setAtPosition(int k) const;
    // The herd means' boxes; their caption stands MeansCaptionHeight above them.
    double meansTop() const;
    static constexpr double MeansCaptionHeight = 250;
    // The legend's text line near the bottom.
    double legendTop() const { return 0.91 * m_h; }

    // What a press at (x, y) hits. With a slot or row pending only a sire counts; a herd's
    // row of a lower set counts only while all links are shown.
    ConnectHit hit(double x, double y, bool pending, bool showAllLinks) const;

private:
    void placeLowerRows();
    double m_w, m_h, m_r, m_u, m_sireBox, m_p, m_g;
    double m_firstRow = 0, m_rowStep = 0, m_band = LowerRowHeight;
    int m_sets, m_current;
};

} // namespace tavir
