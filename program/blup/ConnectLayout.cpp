#include "ConnectLayout.h"

#include <cmath>

namespace tavir {

ConnectLayout::ConnectLayout(double width, double height, int sets, int currentSet)
    : m_w(width), m_h(height), m_sets(sets < 1 ? 1 : sets), m_current(currentSet)
{
    m_r = m_w - RightMargin;
    m_u = m_r / 10;                               // ten sire columns
    m_sireBox = m_u * 0.9;
    m_p = std::nearbyint(m_u * 0.85);             // progeny box, whole twips
    m_g = m_r / 10.5 - m_p;                       // progeny gap
    placeLowerRows();
}

void ConnectLayout::placeLowerRows()
{
    // The rows' usual places, spread over the lower half.
    const int rows = m_sets - 1;
    m_firstRow = m_h * (1 + 0.5 / (m_sets + 2) - 0.1) / 2;
    m_rowStep = m_h / (2.0 * (m_sets + 2));
    m_band = LowerRowHeight;
    if (rows < 1) return;
    // The room they have: below the current set, above the means' caption.
    const double top = std::fmax(m_firstRow, currentTop() + 3 * RowHeight + LowerRowGap);
    const double bottom = meansTop() - MeansCaptionHeight - LowerRowGap;
    const double room = bottom - top;
    if (m_firstRow >= top && (rows - 1) * m_rowStep + 3 * m_band <= room && m_rowStep >= 3 * m_band + LowerRowGap) return;
    m_firstRow = top;
    m_band = std::fmin(LowerRowHeight, (room - (rows - 1) * LowerRowGap) / (3.0 * rows));
    m_band = std::fmax(m_band, 20.0);
    m_rowStep = rows > 1 ? (room - 3 * m_band) / (rows - 1) : 0;
}

double ConnectLayout::sireLeft(int s) const { return m_u * (s - 0.9); }
double ConnectLayout::sireRight(int s) const { return m_u * (s - 0.1); }
double ConnectLayout::anchorX(int s) const { return (sireLeft(s) + sireRight(s)) / 2; }

double ConnectLayout::slotLeft(int herd, int j) const
{
    return herd == 1 ? m_g * j + m_p * (j - 1) : m_r - (m_g * (j - 1) + m_p * j);
}

double ConnectLayout::slotRight(int herd, int j) const
{
    return herd == 1 ? m_g * (j - 1) + m_p * j : m_r - (m_g * j + m_p * (j - 1));
}

double ConnectLayout::lowerRowTop(int k) const { return m_firstRow + (k - 1) * m_rowStep; }

double ConnectLayout::lowerBandHeight() const { return m_band; }

int ConnectLayout::setAtPosition(int k) const { return (m_current + k) % m_sets; }

double ConnectLayout::meansTop() const
{
    // Clear of the legend below it.
    return std::fmin((0.75 + 0.01 * m_sets) * m_h, legendTop() - 2 * LowerRowGap - 3 * LowerRowHeight);
}

ConnectHit ConnectLayout::hit(double x, double y, bool pending, bool showAllLinks) const
{
    ConnectHit h;
    if (!std::isfinite(x) || !std::isfinite(y)) return h;
    // The sire row, with its line anchors below the boxes.
    if (y > SireTop && y < 6 * RowHeight) {
        for (int s = 1; s <= 10; ++s) {
            if (x > sireLeft(s) && x < sireRight(s)) {
                h.kind = ConnectHit::Kind::Sire;
                h.index = s;
                return h;
            }
        }
        return h;
    }
    if (pending) return h;
    // The current set, with the band above it where its lines start.
    const double top = currentTop();
    if (y > top - 2 * RowHeight && y < top + 3 * RowHeight) {
        for (int herd = 1; herd <= 2; ++herd) {
            for (int j = 1; j <= 5; ++j) {
                const double a = std::fmin(slotLeft(herd, j), slotRight(herd, j));
                const double b = std::fmax(slotLeft(herd, j), slotRight(herd, j));
                if (x > a - m_g / 2 && x < b + m_g / 2) {
                    h.kind = ConnectHit::Kind::Slot;
                    h.herd = herd;
                    h.index = j;
                    return h;
                }
            }
        }
        return h;
    }
    // The lower rows: a herd's whole row (links shown), or between the herds the set itself.
    for (int k = 1; k < m_sets; ++k) {
        const double rowTop = lowerRowTop(k);
        if (!(y > rowTop && y < rowTop + 3 * m_band)) continue;
        const int set = setAtPosition(k);
        if (x < herdBlockWidth()) {
            if (!showAllLinks) return h;
            h.kind = ConnectHit::Kind::HerdRow;
            h.herd = 1;
        } else if (x > m_r - herdBlockWidth()) {
            if (!showAllLinks) return h;
            h.kind = ConnectHit::Kind::HerdRow;
            h.herd = 2;
        } else {
            h.kind = ConnectHit::Kind::LowerRow;
        }
        h.set = set;
        return h;
    }
    return h;
}

} // namespace tavir
