/*
 * Turns the rows and positions of a PedigreeLayout into lines, arcs, labels and gauges on the
 * canvas. Each display method starts with offxy(), because the anchors and gauges are placed with
 * m_dx and m_dy, which depend on the current font and zoom. The links come from a loop over all
 * animals or from the walks in ancestorLinks() and descendantLinks(), and the nodes go through
 * label() or Plonk(). The layout is only read here, so the rows and positions must be ready
 * beforehand.
 */
#include "PedigreeDrawing.h"

#include "Canvas.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace tavir {

double PedigreeDrawing::arcK(int curve)
{
    // A higher value gives a smaller k and a stronger bend: 25 gives exp(2.5) / 20 + 0.1, about
    // 0.71. The added 0.1 keeps k above zero, as ArcDraw() divides by it.
    return std::exp((50.0 - curve) / 10.0) / 20.0 + 0.1;
}

void PedigreeDrawing::offxy()
{
    // A QFont sized in pixels reports -1 points, so 12 is used for it.
    const double f = m_canvas.drawFont().pointSizeF() > 0 ? m_canvas.drawFont().pointSizeF() : 12.0;
    const double w = m_canvas.scaleWidth(), h = std::fabs(m_canvas.scaleHeight());
    // When the canvas shows half the layout width, the offset halves too: at 14 points 210 units
    // become 105, the same distance on the screen.
    m_dx = f * 15 * (m_layoutWidth > 0 ? w / m_layoutWidth : 1.0);
    m_dy = (f * 20 + 75) * (m_layoutHeight > 0 ? h / m_layoutHeight : 1.0);
}

bool PedigreeDrawing::Printable(int i) const
{
    const double l = m_canvas.scaleLeft(), t = m_canvas.scaleTop();
    const double w = m_canvas.scaleWidth(), h = m_canvas.scaleHeight();
    const double x = m_layout.x(i), y = m_layout.y(i);
    // The extents can be negative when an axis runs backwards, hence the min and max. Points on
    // the edge count as inside.
    return x >= std::min(l, l + w) && x <= std::max(l, l + w) && y >= std::min(t, t + h) && y <= std::max(t, t + h);
}

void PedigreeDrawing::ArcDraw(QPointF from1, QPointF to2, const QColor& colour, double k)
{
    const QPointF p1 = m_canvas.userToPixel(from1), p2 = m_canvas.userToPixel(to2);
    const double dx = p2.x() - p1.x(), dy = p2.y() - p1.y();
    const double chord = std::hypot(dx, dy);
    // Coinciding ends give no direction to bend in, and the negated test also catches NaN.
    if (!(chord > 0) || !std::isfinite(chord)) return;
    const double mx = (p1.x() + p2.x()) / 2, my = (p1.y() + p2.y()) / 2;
    // (-dy, dx) is the chord turned by a right angle, so exchanging the two ends would bend the
    // arc to the other side.
    const double cx = mx - k * dy, cy = my + k * dx;
    const double radius = chord * std::sqrt(0.25 + k * k);
    // Angles counter-clockwise on the screen (y grows downwards), from (x2, y2) to (x1, y1).
    const double a = std::atan2(cy - p2.y(), p2.x() - cx);
    const double sweep = 2 * std::atan(0.5 / k);
    // Segments are about 4 pixels long: a chord of 100 with k 0.5 gives radius 70.7, sweep 1.57
    // and 27 steps. The limits keep short arcs round and bound the work for huge ones.
    const int steps = std::clamp(static_cast<int>(radius * sweep / 4), 8, 96);
    QPointF last = to2;
    for (int s = 1; s <= steps; ++s) {
        const double t = a + sweep * s / steps;
        // The last point is from1 itself, so rounding in the conversion cannot leave a gap at the
        // anchor.
        const QPointF next = s == steps ? from1
                                        : m_canvas.pixelToUser(QPointF(cx + radius * std::cos(t), cy - radius * std::sin(t)));
        m_canvas.line(last.x(), last.y(), next.x(), next.y(), colour);
        last = next;
    }
}

void PedigreeDrawing::label(int i, const QString& text)
{
    m_canvas.text(m_layout.x(i), m_layout.y(i), text);
}

void PedigreeDrawing::displayLoops(const std::vector<QString>& labels, const QColor& linkColour, double k)
{
    offxy();
    m_canvas.clear();
    for (int i = 1; i <= m_layout.count(); ++i) {
        label(i, i < static_cast<int>(labels.size()) ? labels[i] : QString::number(i));
        for (int p : {m_layout.sire(i), m_layout.dam(i)}) {
            if (p <= 0) continue;
            const int g = m_layout.row(p) - m_layout.row(i);
            // A parent in row 1 and its offspring in row 4 give g = -3 and so an arc.
            if (g >= -1 && g <= 1) {
                const QPointF a = topAnchor(i), b = bottomAnchor(p);
                m_canvas.line(a.x(), a.y(), b.x(), b.y(), linkColour);
            } else {
                ArcDraw(bottomAnchor(p), topAnchor(i), linkColour, k);
            }
        }
    }
}

void PedigreeDrawing::displayContributions(const Values& v)
{
    offxy();
    m_canvas.clear();
    for (int i = 1; i <= m_layout.count(); ++i) {
        // Links are drawn even when the node is not, since a line can cross the shown area with an
        // end outside it.
        if (Printable(i)) Plonk(i, v);
        const QPointF top = topAnchor(i);
        if (const int s = m_layout.sire(i); s > 0) {
            const QPointF b = bottomAnchor(s);
            m_canvas.line(top.x(), top.y(), b.x(), b.y(), qbColor(12));
        }
        if (const int d = m_layout.dam(i); d > 0) {
            const QPointF b = bottomAnchor(d);
            m_canvas.line(top.x(), top.y(), b.x(), b.y(), qbColor(14));
        }
    }
}

void PedigreeDrawing::Plonk(int i, const Values& v)
{
    const int picked = std::clamp(v.picked, 0, m_layout.count());
    // Multiplying by the direction flips the comparison. With the picked animal in row 2,
    // direction 1 gives gauges from row 3 down, and -1 gives them in rows 1 and 0.
    if (m_layout.row(i) * v.direction <= m_layout.row(picked) * v.direction || !v.values) {
        label(i, QString::number(i));
        return;
    }
    const double value = i < static_cast<int>(v.values->size()) ? (*v.values)[i] : 0.0;
    const double x = m_layout.x(i), y = m_layout.y(i);
    m_canvas.filledBox(x + 0.75 * m_dx, y, x + 1.25 * m_dx, y + m_dy, qbColor(15));
    // The level rises from the bottom edge: a value of 0.25 starts three quarters of m_dy down and
    // fills the lowest quarter.
    m_canvas.filledBox(x + 0.75 * m_dx, y + (1 - value) * m_dy, x + 1.25 * m_dx, y + m_dy, qbColor(12));
    const auto fill = m_canvas.fillStyle();
    m_canvas.setFillStyle(Canvas::FillStyle::Transparent);
    m_canvas.box(x + 0.75 * m_dx, y, x + 1.25 * m_dx, y + m_dy, qbColor(0));
    m_canvas.setFillStyle(fill);
}

// Depth first from a: the sire's whole line before the dam's. A relative reached along
// several paths is met once per path (the depth is at most the number of rows).
std::vector<PedigreeDrawing::Link> PedigreeDrawing::ancestorLinks(int a) const
{
    std::vector<Link> links;
    // A lambda cannot name itself, so it receives itself as an argument. The recursion ends
    // because setPedigree() has cut every cycle.
    const auto walk = [&](const auto& self, int x) -> void {
        for (auto [p, colour] : {std::pair{m_layout.sire(x), 12}, std::pair{m_layout.dam(x), 14}}) {
            if (p <= 0) continue;
            links.push_back({p, x, colour});
            self(self, p);
        }
    };
    if (a > 0 && a <= m_layout.count()) walk(walk, a);
    return links;
}

// Depth first from a: each progeny's whole line, in the order of the progeny list, before
// the next progeny; a link takes the colour of its upper end's sex.
std::vector<PedigreeDrawing::Link> PedigreeDrawing::descendantLinks(int a) const
{
    std::vector<Link> links;
    const auto walk = [&](const auto& self, int x) -> void {
        const int colour = m_layout.sex(x) == 1 ? 12 : 14;
        for (int k = 0; k < m_layout.progenyCount(x); ++k) {
            const int c = m_layout.progeny(x, k);
            links.push_back({x, c, colour});
            self(self, c);
        }
    };
    if (a > 0 && a <= m_layout.count()) walk(walk, a);
    return links;
}

// Each link from the lower animal's top to the upper one's bottom, then the node it reached.
void PedigreeDrawing::DisplayAncestors(int a, const Values& v)
{
    offxy();
    // The canvas is not cleared, so this adds to the existing drawing; animal a itself gets no
    // node here.
    for (const Link& l : ancestorLinks(a)) {
        const QPointF top = topAnchor(l.lower), bottom = bottomAnchor(l.upper);
        m_canvas.line(top.x(), top.y(), bottom.x(), bottom.y(), qbColor(l.colour));
        if (Printable(l.upper)) Plonk(l.upper, v);
    }
}

void PedigreeDrawing::DisplayDescendants(int a, const Values& v)
{
    offxy();
    for (const Link& l : descendantLinks(a)) {
        const QPointF top = topAnchor(l.lower), bottom = bottomAnchor(l.upper);
        m_canvas.line(top.x(), top.y(), bottom.x(), bottom.y(), qbColor(l.colour));
        if (Printable(l.lower)) Plonk(l.lower, v);
    }
}

} // namespace tavir
