/*
 * Derives column widths from the drawing area once, on construction, and places sires, progeny
 * slots, lower rows and means from them. The hit test runs the same measures backwards, from a
 * point to a slot, row or sire. No member changes afterwards, so a new size, set count or current
 * set needs a new object.
 */
#include "ConnectLayout.h"

#include <cmath>

namespace tavir {

// At least one set is kept, since setAtPosition divides by the count.
ConnectLayout::ConnectLayout(double width, double height, int sets, int currentSet)
    : m_w(width), m_h(height), m_sets(sets < 1 ? 1 : sets), m_current(currentSet)
{
    m_r = m_w - RightMargin;
    m_u = m_r / 10;                               // ten sire columns
    m_sireBox = m_u * 0.9;
    m_p = std::nearbyint(m_u * 0.85);             // progeny box, whole twips
    // Box plus gap is exactly R/10.5, so the gap absorbs the rounding of the box: a width of 9900
    // gives R = 9750, box 829 and gap about 99.6.
    m_g = m_r / 10.5 - m_p;                       // progeny gap
}

double ConnectLayout::sireLeft(int s) const { return m_u * (s - 0.9); }
double ConnectLayout::sireRight(int s) const { return m_u * (s - 0.1); }
double ConnectLayout::sireTextX(int s) const { return (m_u - m_sireBox) * s + m_sireBox * (s - 0.9); }
double ConnectLayout::anchorX(int s) const { return m_g * s + m_sireBox * (s - 0.5); }

double ConnectLayout::slotLeft(int herd, int j) const
{
    // Slot 1 of herd 2 is the rightmost. A drawn box is one gap narrower than m_p, which leaves
    // two gaps between neighbours.
    return herd == 1 ? m_g * j + m_p * (j - 1) : m_r - (m_g * (j - 1) + m_p * j);
}

double ConnectLayout::slotRight(int herd, int j) const
{
    return herd == 1 ? m_g * (j - 1) + m_p * j : m_r - (m_g * j + m_p * (j - 1));
}

double ConnectLayout::slotTextX(int herd, int j) const
{
    return herd == 1 ? m_g * j + m_p * (j - 0.85) : m_r - (m_g * j + m_p * (j - 0.3));
}

double ConnectLayout::lineStartX(int herd, int j, bool currentSet) const
{
    const double x = m_g * (currentSet ? j : j - 1) + m_p * (j - 0.55);
    return herd == 1 ? x : m_r - x;
}

double ConnectLayout::lowerRowTop(int k) const { return m_h * (1 + (k - 0.5) / (m_sets + 2) - 0.1) / 2; }

// With 5 sets and set 3 current, positions 1 and 2 hold sets 4 and 0.
int ConnectLayout::setAtPosition(int k) const { return (m_current + k) % m_sets; }

double ConnectLayout::meansRight(int herd) const
{
    return herd == 1 ? std::nearbyint(herdBlockWidth() - m_g * 0.5) : std::nearbyint(m_r - m_g);
}

ConnectHit ConnectLayout::hit(double x, double y, bool pending, bool showAllLinks) const
{
    ConnectHit h;
    // A NaN x would fail both herd block comparisons below and pass for a LowerRow.
    if (!std::isfinite(x) || !std::isfinite(y)) return h;
    const int s = m_sets;
    if (!pending && y > m_h / 2) {
        // The row bands of the lower half; the last one, r = S, is the current set itself.
        for (int r = 1; r <= s; ++r) {
            // The band starts at lowerRowTop(r) and covers 0.8 of the row pitch; a press between
            // bands hits nothing.
            if (!(y > m_h * (0.9 + (r - 0.5) / (s + 2)) / 2 && y < m_h * (0.9 + (r + 0.3) / (s + 2)) / 2)) continue;
            h.set = setAtPosition(r);
            if (x < herdBlockWidth() || x > m_r - herdBlockWidth()) {
                // A fresh result drops the set already stored in h.
                if (!showAllLinks) return {};
                h.kind = ConnectHit::Kind::HerdRow;
                h.herd = x < herdBlockWidth() ? 1 : 2;
            } else {
                h.kind = ConnectHit::Kind::LowerRow;
            }
            return h;
        }
        return h;
    }
    // The slots of the current set, with the band above it where its lines start: five
    // equal spans across each herd's block, herd 2's counted from the right.
    const double top = currentTop();
    const double w = std::nearbyint((3 * m_g + 5 * m_p) / 5);
    if (!pending && y > top - 2 * RowHeight && y < top + 3 * RowHeight) {
        if (x > m_g && x < 4 * m_g + 5 * m_p) {
            for (int j = 1; j <= 5; ++j)
                if (x > m_g + w * (j - 1) && x < m_g + w * j) return {ConnectHit::Kind::Slot, 1, 0, j};
            return h;
        }
        if (x > m_r - 4 * m_g - 5 * m_p && x < m_r - m_g) {
            for (int j = 1; j <= 5; ++j)
                if (x > m_r - m_g - w * j && x < m_r - m_g - w * (j - 1)) return {ConnectHit::Kind::Slot, 2, 0, j};
            return h;
        }
    }
    // The sire row, with the line anchors below the boxes.
    if (x > m_g && x < m_r - m_g && y > 3 * RowHeight && y < 6 * RowHeight) {
        // These spans are centred on anchorX and are slightly wider than the drawn boxes.
        for (int sire = 1; sire <= 10; ++sire)
            if (x > m_g * sire + m_sireBox * (sire - 1) && x < (m_g + m_sireBox) * sire)
                return {ConnectHit::Kind::Sire, 0, 0, sire};
    }
    return h;
}

} // namespace tavir
