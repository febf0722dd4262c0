#pragma once
// Drawing of a laid-out pedigree on a Canvas, shared by the Loops and Contributions
// windows: nodes (labels or contribution gauges), links to parents (straight, or arcs over
// several rows), and the ancestors or descendants of one animal.

#include "PedigreeLayout.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <vector>

namespace tavir {

class Canvas;

class PedigreeDrawing {
public:
    PedigreeDrawing(Canvas& canvas, const PedigreeLayout& layout) : m_canvas(canvas), m_layout(layout) {}

    // Curvature of arcs from the scroll-bar value 0..50: 50 bends strongly (0.15), 0 is
    // nearly straight (about 7.5).
    static double arcK(int curve);

    // Label offsets that keep their size on the screen under zoom (`offxy`): f × 15 and
    // f × 20 + 75 (f the font size in points) in the units the canvas had when the layout was
    // made. Without a layout scale those are the canvas's present units.
    void offxy();
    void setLayoutScale(double width, double height)
    {
        m_layoutWidth = width;
        m_layoutHeight = height;
    }
    double labelDX() const { return m_dx; }
    double labelDY() const { return m_dy; }
    // Whether animal i's node lies in the area the canvas shows.
    bool Printable(int i) const;
    QPointF node(int i) const { return {m_layout.x(i), m_layout.y(i)}; }
    QPointF topAnchor(int i) const { return {m_layout.x(i) + m_dx, m_layout.y(i) - 5}; }
    QPointF bottomAnchor(int i) const { return {m_layout.x(i) + m_dx, m_layout.y(i) + m_dy}; }

    // A circular arc from (x2, y2) to (x1, y1); the chord's midpoint lies k chord lengths
    // from the centre. Computed on the screen, so both ends meet their anchors exactly.
    void ArcDraw(QPointF from1, QPointF to2, const QColor& colour, double k);
    // The label of animal i at its node, in the canvas's fore colour.
    void label(int i, const QString& text);

    // Loops: every label and every link; links over more than one row are arcs.
    void displayLoops(const std::vector<QString>& labels, const QColor& linkColour, double k);

    // Contributions: labels on the picked animal's side, gauges of values beyond it
    // (direction 1: rows below, -1: rows above); sire links light red, dam links yellow.
    struct Values {
        int picked = 0;
        int direction = 1;
        const std::vector<double>* values = nullptr;   // per animal, 0..n
    };
    void displayContributions(const Values& v);
    void Plonk(int i, const Values& v);
    // The picked animal's ancestors or descendants with their links, drawn in the order of
    // the walks below: a relative reached along several paths is drawn once per path.
    void DisplayAncestors(int a, const Values& v);
    void DisplayDescendants(int a, const Values& v);
    // The links of those drawings in drawing order; the node drawn after each is its upper
    // end for ancestors, its lower end for descendants.
    struct Link {
        int upper, lower, colour;   // colour: palette 12 for a sire's link, 14 for a dam's
        bool operator==(const Link&) const = default;
    };
    std::vector<Link> ancestorLinks(int a) const;
    std::vector<Link> descendantLinks(int a) const;

private:
    Canvas& m_canvas;
    const PedigreeLayout& m_layout;
    double m_dx = 0, m_dy = 0;
    double m_layoutWidth = 0, m_layoutHeight = 0;
};

} // namespace tavir
