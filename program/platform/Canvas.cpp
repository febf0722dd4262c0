/*
 * Draws in the caller's own coordinates (user units, twips or pixels) into an off-screen image
 * that a Qt widget shows. A drawing call checks its numbers, converts them with userToPixel at the
 * scale then in force, clips or skips what lies far outside, paints into the image and asks for a
 * repaint; paintEvent then copies the image to the screen. Since the image holds pixels, a later
 * change of scale leaves what is already drawn as it is. The overlay is a second layer painted
 * over the image without changing it. The pen position m_current, kept in scale units, links
 * lineTo and print to the call before.
 */
#include "Canvas.h"

#include "Twips.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace tavir {

namespace {

// Everything further than this beyond the image is clipped away before it reaches the
// painter, whose fixed-point rasteriser overflows on very large numbers.
constexpr double ClipMargin = 4096;
// A circle or text anchored beyond this many pixels cannot show and is skipped.
constexpr double FarAway = 1e6;

// 96 dpi, so point sizes become the same pixel sizes on every screen.
constexpr int DotsPerMeter = 3780;

bool finite(double a) { return std::isfinite(a); }
bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }
// The limit applies on both sides of the origin and also keeps later conversions to int within
// range.
bool near(QPointF p) { return finite(p) && std::abs(p.x()) < FarAway && std::abs(p.y()) < FarAway; }


// Metrics at the image's 96 dpi, so text measures the same before and after the first paint.
QFontMetricsF metrics96(const QFont& font)
{
    // Built once, on the first call. One pixel is enough, because the metrics take only the
    // resolution from it.
    static const QImage probe = [] {
        QImage im(1, 1, QImage::Format_RGB32);
        im.setDotsPerMeterX(DotsPerMeter);
        im.setDotsPerMeterY(DotsPerMeter);
        return im;
    }();
    return QFontMetricsF(font, &probe);
}

// NaN fails both comparisons and comes back unchanged, so callers test for finite values first.
double clampTo(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

Qt::PenStyle qtStyle(Canvas::LineStyle s)
{
    switch (s) {
    case Canvas::LineStyle::Solid: return Qt::SolidLine;
    case Canvas::LineStyle::Dash: return Qt::DashLine;
    case Canvas::LineStyle::Dot: return Qt::DotLine;
    case Canvas::LineStyle::DashDot: return Qt::DashDotLine;
    case Canvas::LineStyle::DashDotDot: return Qt::DashDotDotLine;
    case Canvas::LineStyle::Invisible: return Qt::NoPen;
    }
    // Reached only by a value outside the enumerators; it falls back to a solid line.
    return Qt::SolidLine;
}

} // namespace

// Liang-Barsky: clips the segment a-b to the rectangle; false when nothing is left.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& r)
{
    // The segment is a + t * (dx, dy) with t from 0 to 1, and each rectangle edge narrows the
    // range t0 to t1. Example: from (-10, 5) to (10, 5) in a rectangle from (0, 0) to (8, 10), the
    // left edge raises t0 to 0.5 and the right edge lowers t1 to 0.9, which leaves (0, 5) to (8,
    // 5).
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is either wholly outside it, or the edge sets no
        // limit. The test also avoids a division by zero.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters across this edge, so it moves the start; a
        // positive one means it leaves, so it moves the end.
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Both new ends are computed from the old start, so it is copied before a is overwritten.
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

// Mouse tracking delivers moves with no button held. WA_OpaquePaintEvent tells Qt not to erase the
// background first, which obliges paintEvent to cover the whole exposed area. The starting font of
// 8.25 points is 11 pixels high at 96 dpi (8.25 * 96 / 72).
Canvas::Canvas(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font.setPointSizeF(8.25);
}

// --- Coordinates ------------------------------------------------------------------------

bool Canvas::setScale(double left, double top, double width, double height)
{
    // A refused scale leaves the old one and its mode in force. Zero sizes are refused because
    // pixelsPerUnitX and pixelsPerUnitY divide by them. Negative sizes are allowed and turn an
    // axis round: with top 10 and height -10 on a widget 300 pixels high, y = 10 falls on pixel 0
    // and y = 0 on pixel 300.
    if (!finite(left) || !finite(top) || !finite(width) || !finite(height) || width == 0 || height == 0)
        return false;
    m_mode = ScaleMode::User;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    return true;
}

// The first corner becomes the top left of the widget whatever the order of the values, so (0, 10)
// to (10, 0) gives a y axis that points up. Corners that share an x or a y give a zero size and
// return false.
bool Canvas::setScaleCorners(double x1, double y1, double x2, double y2)
{
    return setScale(x1, y1, x2 - x1, y2 - y1);
}

void Canvas::setScaleMode(ScaleMode mode)
{
    // User is ignored here, because that mode needs a window and setScale is what supplies one and
    // switches to it.
    if (mode != ScaleMode::User) m_mode = mode;
}

double Canvas::scaleLeft() const { return m_mode == ScaleMode::User ? m_left : 0; }
double Canvas::scaleTop() const { return m_mode == ScaleMode::User ? m_top : 0; }

// In pixels and twips the width follows the widget's present size; in user units it stays as set,
// so a resize changes the pixels per unit instead.
double Canvas::scaleWidth() const
{
    switch (m_mode) {
    case ScaleMode::Pixels: return width();
    case ScaleMode::Twips: return pixelsToTwips(width());
    case ScaleMode::User: return m_width;
    }
    return m_width;
}

double Canvas::scaleHeight() const
{
    switch (m_mode) {
    case ScaleMode::Pixels: return height();
    case ScaleMode::Twips: return pixelsToTwips(height());
    case ScaleMode::User: return m_height;
    }
    return m_height;
}

// Example: a widget 400 pixels wide showing 6000 user units has 1/15 pixel per unit. The result is
// negative when the scale runs right to left, and zero in user mode while the widget has no width;
// callers that divide by it test for zero.
double Canvas::pixelsPerUnitX() const
{
    switch (m_mode) {
    case ScaleMode::Pixels: return 1;
    case ScaleMode::Twips: return 1.0 / TwipsPerPixel;
    case ScaleMode::User: return width() / m_width;
    }
    return 1;
}

double Canvas::pixelsPerUnitY() const
{
    switch (m_mode) {
    case ScaleMode::Pixels: return 1;
    case ScaleMode::Twips: return 1.0 / TwipsPerPixel;
    case ScaleMode::User: return height() / m_height;
    }
    return 1;
}

QPointF Canvas::userToPixel(QPointF user) const
{
    return QPointF((user.x() - scaleLeft()) * pixelsPerUnitX(), (user.y() - scaleTop()) * pixelsPerUnitY());
}

// The inverse of userToPixel. On an axis where the widget has no extent, it gives the scale's left
// or top edge instead of dividing by zero.
QPointF Canvas::pixelToUser(QPointF pixel) const
{
    const double kx = pixelsPerUnitX(), ky = pixelsPerUnitY();
    return QPointF(scaleLeft() + (kx != 0 ? pixel.x() / kx : 0), scaleTop() + (ky != 0 ? pixel.y() / ky : 0));
}

// --- Drawing state ----------------------------------------------------------------------

void Canvas::setLineWidth(int pixels) { m_lineWidth = std::max(1, pixels); }

void Canvas::setFontSize(double points)
{
    // A size that is not a positive finite number is ignored and the present font stays.
    if (finite(points) && points > 0) m_font.setPointSizeF(points);
}

// With the Invisible style this pen draws nothing, so a box with a solid fill shows its fill
// without an outline.
QPen Canvas::pen(const QColor& colour) const
{
    QPen p(colour, m_lineWidth, qtStyle(m_lineStyle));
    return p;
}

void Canvas::applyDrawMode(QPainter& p) const
{
    // With Xor, drawing the same shape a second time restores the pixels beneath it. Every drawing
    // call opens its own painter, so the mode has to be set on each one.
    if (m_drawMode == DrawMode::Xor) p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
}

// Brings the image to the widget's size. The old picture keeps its pixels at the top left,
// unscaled: growth adds background on the right and below, shrinking cuts off. A widget with no
// width or height gives a null image, which is why the drawing methods test for one after this
// call.
void Canvas::syncImageSize()
{
    const QSize want(std::max(0, width()), std::max(0, height()));
    if (m_image.size() == want) return;
    QImage next(want, QImage::Format_RGB32);
    if (!next.isNull()) {
        next.setDotsPerMeterX(DotsPerMeter);
        next.setDotsPerMeterY(DotsPerMeter);
        next.fill(m_back);
        if (!m_image.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, m_image);
        }
    }
    m_image = next;
}

// --- Drawing ----------------------------------------------------------------------------

void Canvas::clear()
{
    // The size is settled before the fill, so the new background reaches the whole widget. The
    // text and panel lists go together, because texts refer to panels by index. The overlay, the
    // scale and the pens stay as they are.
    syncImageSize();
    m_image.fill(m_back);
    m_current = QPointF(0, 0);
    m_texts.clear();
    m_panels.clear();
    m_panel = -1;
    update();
}

void Canvas::beginPanel(const QString& name, double x1, double y1, double x2, double y2)
{
    // The rectangle is stored in pixels at the present scale, and normalized because a reversed
    // axis swaps its corners.
    const QRectF r = QRectF(userToPixel(x1, y1), userToPixel(x2, y2)).normalized();
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        if (m_panels[i].name == name) {
            // A known name keeps its index and only gets a new rectangle, so texts recorded
            // earlier under that index still belong to it. Texts recorded from here on carry
            // m_panel, which is -1 while no panel has been begun since the last clear.
            m_panels[i].rect = r;
            m_panel = static_cast<int>(i);
            return;
        }
    }
    m_panels.push_back({name, r});
    m_panel = static_cast<int>(m_panels.size()) - 1;
}

// Notes what was written and the pixel box it fills, without the blanks around it. For "  .25" the
// text kept is ".25" and its box starts two spaces to the right of topLeft.
void Canvas::recordText(const QString& line, QPointF topLeft, double angleDegrees)
{
    qsizetype first = 0, last = line.size();
    while (first < last && line[first].isSpace()) ++first;
    while (last > first && line[last - 1].isSpace()) --last;
    // A line of blanks only leaves no record.
    if (first == last) return;
    const QFontMetricsF fm = metrics96(m_font);
    const double left = fm.horizontalAdvance(line.left(first));
    const QRectF local(left, 0, fm.horizontalAdvance(line.mid(first, last - first)), fm.height());
    QRectF r = local.translated(topLeft);
    // The box is turned about topLeft exactly as rotatedText turns the painter, and mapRect
    // returns the upright rectangle around the result. The two must keep the same sign of angle,
    // or the record would not match the drawing.
    if (angleDegrees != 0) {
        QTransform t;
        t.translate(topLeft.x(), topLeft.y());
        t.rotate(-angleDegrees);
        r = t.mapRect(local);
    }
    const QString shown = line.mid(first, last - first);
    // The same text drawn again on the same spot (a part redrawn) replaces the earlier one.
    std::erase_if(m_texts, [&](const DrawnText& t) {
        // Half a pixel of tolerance absorbs rounding in the conversion from user units.
        return t.text == shown && std::abs(t.rect.left() - r.left()) < 0.5 && std::abs(t.rect.top() - r.top()) < 0.5;
    });
    m_texts.push_back({shown, r, m_panel, false});
}

// Keeps the text records in step with a fill given in pixels: texts wholly inside it are removed,
// and those partly under it are marked as covered.
void Canvas::coverTexts(const QRectF& filled)
{
    std::erase_if(m_texts, [&](const DrawnText& t) { return filled.contains(t.rect); });
    // A box that only grazes a text's line box (its leading, a pixel of its edge) hides nothing.
    for (DrawnText& t : m_texts) {
        const QRectF both = filled & t.rect;
        // The overlap must exceed 2 pixels both ways: a strip 50 wide and 2 high leaves the text
        // unmarked, one 50 by 3 marks it.
        if (both.width() > 2 && both.height() > 2) t.covered = true;
    }
}

void Canvas::line(double x1, double y1, double x2, double y2, std::optional<QColor> colour)
{
    if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return;
    // The pen position moves before the image and clipping tests, so a following lineTo starts
    // from the right place even when this line is out of sight. Coordinates that are not finite
    // leave it where it was.
    m_current = QPointF(x2, y2);
    syncImageSize();
    if (m_image.isNull()) return;
    QPointF a = userToPixel(x1, y1), b = userToPixel(x2, y2);
    const QRectF bounds = QRectF(m_image.rect()).adjusted(-ClipMargin, -ClipMargin, ClipMargin, ClipMargin);
    // Finite user values can still overflow in the conversion to pixels, hence the second test.
    if (!finite(a) || !finite(b) || !clipSegment(a, b, bounds)) return;
    QPainter p(&m_image);
    applyDrawMode(p);
    p.setPen(pen(colour.value_or(m_fore)));
    // A segment with no length becomes a dot.
    if (a == b) p.drawPoint(a);
    else p.drawLine(a, b);
    update();
}

void Canvas::lineTo(double x, double y, std::optional<QColor> colour)
{
    line(m_current.x(), m_current.y(), x, y, colour);
}

// Draws many segments with one painter and one repaint request, which is cheaper than calling line
// for each. A segment that is not finite or lies outside the bounds is left out and the rest are
// still drawn.
void Canvas::lines(const std::vector<QLineF>& segments, std::optional<QColor> colour)
{
    if (segments.empty()) return;
    m_current = segments.back().p2();
    syncImageSize();
    if (m_image.isNull()) return;
    const QRectF bounds = QRectF(m_image.rect()).adjusted(-ClipMargin, -ClipMargin, ClipMargin, ClipMargin);
    std::vector<QLineF> pixels;
    std::vector<QPointF> dots;
    pixels.reserve(segments.size());
    for (const QLineF& s : segments) {
        if (!finite(s.x1()) || !finite(s.y1()) || !finite(s.x2()) || !finite(s.y2())) continue;
        QPointF a = userToPixel(s.p1()), b = userToPixel(s.p2());
        if (!finite(a) || !finite(b) || !clipSegment(a, b, bounds)) continue;
        if (a == b) dots.push_back(a);
        else pixels.emplace_back(a, b);
    }
    QPainter p(&m_image);
    applyDrawMode(p);
    p.setPen(pen(colour.value_or(m_fore)));
    if (!pixels.empty()) p.drawLines(pixels.data(), static_cast<int>(pixels.size()));
    if (!dots.empty()) p.drawPoints(dots.data(), static_cast<int>(dots.size()));
    update();
}

void Canvas::polyline(const std::vector<QPointF>& points, std::optional<QColor> colour)
{
    // A single point makes no segment, so it is drawn as a dot; n points make n - 1 segments, and
    // an empty list draws nothing.
    if (points.size() == 1) {
        point(points.front().x(), points.front().y(), colour);
        return;
    }
    std::vector<QLineF> segments;
    segments.reserve(points.size());
    for (size_t k = 1; k < points.size(); ++k) segments.emplace_back(points[k - 1], points[k]);
    lines(segments, colour);
}

void Canvas::box(double x1, double y1, double x2, double y2, std::optional<QColor> colour)
{
    if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return;
    m_current = QPointF(x2, y2);
    syncImageSize();
    if (m_image.isNull()) return;
    const QPointF a = userToPixel(x1, y1), b = userToPixel(x2, y2);
    if (!finite(a) || !finite(b)) return;
    // A box is axis-parallel, so clamping its corners keeps the visible part exact.
    const double lo = -ClipMargin, hiX = m_image.width() + ClipMargin, hiY = m_image.height() + ClipMargin;
    const QRectF r = QRectF(QPointF(clampTo(a.x(), lo, hiX), clampTo(a.y(), lo, hiY)),
                            QPointF(clampTo(b.x(), lo, hiX), clampTo(b.y(), lo, hiY))).normalized();
    QPainter p(&m_image);
    applyDrawMode(p);
    // The fill comes first so that the outline stays on top. Texts beneath are updated only when
    // there is a fill, since an outline alone hides none.
    if (m_fillStyle == FillStyle::Solid) {
        p.fillRect(r, m_fill);
        coverTexts(r);
    }
    p.setPen(pen(colour.value_or(m_fore)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    update();
}

void Canvas::filledBox(double x1, double y1, double x2, double y2, std::optional<QColor> colour)
{
    if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return;
    m_current = QPointF(x2, y2);
    syncImageSize();
    if (m_image.isNull()) return;
    const QPointF a = userToPixel(x1, y1), b = userToPixel(x2, y2);
    if (!finite(a) || !finite(b)) return;
    const double lo = -ClipMargin, hiX = m_image.width() + ClipMargin, hiY = m_image.height() + ClipMargin;
    // Both corners' pixels are inside the box, as the outline of box() would cover them.
    const QPointF tl(std::floor(clampTo(std::min(a.x(), b.x()), lo, hiX)),
                     std::floor(clampTo(std::min(a.y(), b.y()), lo, hiY)));
    // Example: corners at 2.3 and 5.7 give a rectangle from 2 to 6, which is pixels 2 to 5. Two
    // equal corners still fill one pixel.
    const QPointF br(std::floor(clampTo(std::max(a.x(), b.x()), lo, hiX)) + 1,
                     std::floor(clampTo(std::max(a.y(), b.y()), lo, hiY)) + 1);
    QPainter p(&m_image);
    applyDrawMode(p);
    p.fillRect(QRectF(tl, br), colour.value_or(m_fore));
    coverTexts(QRectF(tl, br));
    update();
}

// Shared by circle, arc and ellipse, which pass the centre and radii in pixels and have already
// moved m_current. With arcAngles it draws an open arc and ignores the fill style; without them it
// draws a whole ellipse, filled when the style is Solid.
void Canvas::drawEllipsePixels(QPointF centre, double rx, double ry, const QColor& colour,
                               std::optional<std::pair<double, double>> arcAngles)
{
    if (!near(centre) || !finite(rx) || !finite(ry) || rx > FarAway || ry > FarAway) return;
    syncImageSize();
    if (m_image.isNull()) return;
    QPainter p(&m_image);
    applyDrawMode(p);
    p.setPen(pen(colour));
    const QRectF r(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
    if (arcAngles) {
        auto [start, end] = *arcAngles;
        double span = end - start;
        // Arcs run counter-clockwise from start to end, so an end at or before the start goes on
        // past zero. From 270 to 90 degrees the difference is -180 and the span becomes 180; equal
        // angles give a full turn.
        if (span <= 0) span += 2 * std::numbers::pi;
        // drawArc takes whole sixteenths of a degree, so 90 degrees is passed as 1440.
        const auto sixteenths = [](double rad) { return static_cast<int>(std::lround(rad * 180 / std::numbers::pi * 16)); };
        p.drawArc(r, sixteenths(start), sixteenths(span));
    } else {
        p.setBrush(m_fillStyle == FillStyle::Solid ? QBrush(m_fill) : QBrush(Qt::NoBrush));
        p.drawEllipse(r);
    }
    update();
}

void Canvas::circle(double cx, double cy, double radius, std::optional<QColor> colour)
{
    if (!finite(cx) || !finite(cy) || !finite(radius)) return;
    m_current = QPointF(cx, cy);
    // The radius is measured in x units only, so the circle stays round when the two axes have
    // different scales. The absolute value allows for a reversed x axis.
    const double r = std::abs(radius * pixelsPerUnitX());
    drawEllipsePixels(userToPixel(cx, cy), r, r, colour.value_or(m_fore));
}

void Canvas::arc(double cx, double cy, double radius, double startAngle, double endAngle,
                 std::optional<QColor> colour)
{
    if (!finite(cx) || !finite(cy) || !finite(radius) || !finite(startAngle) || !finite(endAngle)) return;
    m_current = QPointF(cx, cy);
    const double r = std::abs(radius * pixelsPerUnitX());
    // Only the size of each angle is used, in radians; its sign is dropped.
    drawEllipsePixels(userToPixel(cx, cy), r, r, colour.value_or(m_fore),
                      std::pair(std::abs(startAngle), std::abs(endAngle)));
}

void Canvas::ellipse(double cx, double cy, double radius, double aspect, std::optional<QColor> colour)
{
    if (!finite(cx) || !finite(cy) || !finite(radius) || !finite(aspect) || aspect <= 0) return;
    m_current = QPointF(cx, cy);
    const double r = std::abs(radius * pixelsPerUnitX());
    // The aspect is height over width, and the radius goes to the longer half-axis. With r = 100,
    // an aspect of 0.5 gives 100 by 50 and an aspect of 2 gives 50 by 100.
    const double rx = aspect <= 1 ? r : r / aspect;
    const double ry = aspect <= 1 ? r * aspect : r;
    drawEllipsePixels(userToPixel(cx, cy), rx, ry, colour.value_or(m_fore));
}

void Canvas::point(double x, double y, std::optional<QColor> colour)
{
    if (!finite(x) || !finite(y)) return;
    m_current = QPointF(x, y);
    syncImageSize();
    const QPointF p = userToPixel(x, y);
    if (m_image.isNull() || !near(p)) return;
    QPainter painter(&m_image);
    applyDrawMode(painter);
    // Uses a solid pen of its own, so a point shows whatever line style is set.
    painter.setPen(QPen(colour.value_or(m_fore), m_lineWidth));
    painter.drawPoint(p);
    update();
}

// Here (x, y) is the top left of the first line, and each further line starts at the same x. An
// empty line draws nothing but still takes up its height.
void Canvas::text(double x, double y, const QString& str, TextEnd end)
{
    if (!finite(x) || !finite(y)) return;
    syncImageSize();
    const QFontMetricsF fm = metrics96(m_font);
    // The pair is replaced before the single carriage return; the other way round, one Windows
    // line ending would count as two breaks.
    const QStringList lines = QString(str).replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                          .replace(u'\r', u'\n').split(u'\n');
    const double ky = pixelsPerUnitY();
    double lineY = y;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QPointF p = userToPixel(x, lineY);
        if (!m_image.isNull() && near(p) && !lines[i].isEmpty()) {
            QPainter painter(&m_image);
            painter.setFont(m_font);
            painter.setPen(m_fore);
            // drawText places the baseline, so the ascent is added to get there from the top of
            // the line.
            painter.drawText(QPointF(p.x(), p.y() + fm.ascent()), lines[i]);
            recordText(lines[i], p);
        }
        // Dividing by the signed ky moves down the screen on a y axis of either direction.
        if (i + 1 < lines.size()) lineY += ky != 0 ? fm.height() / ky : 0;
    }
    if (end == TextEnd::NewLine) {
        // The next print starts at the left edge of the scale, one line below the last one;
        // otherwise it goes on right after the last line's final character.
        m_current = QPointF(scaleLeft(), lineY + (ky != 0 ? fm.height() / ky : 0));
    } else {
        const double kx = pixelsPerUnitX();
        m_current = QPointF(x + (kx != 0 ? fm.horizontalAdvance(lines.last()) / kx : 0), lineY);
    }
    update();
}

void Canvas::print(const QString& str, TextEnd end) { text(m_current.x(), m_current.y(), str, end); }

// Writes the string as one line turned about its top left corner, and leaves the pen position
// alone.
void Canvas::rotatedText(double x, double y, const QString& str, double angleDegrees, std::optional<QColor> colour)
{
    if (!finite(x) || !finite(y) || !finite(angleDegrees)) return;
    syncImageSize();
    const QPointF p = userToPixel(x, y);
    if (m_image.isNull() || !near(p)) return;
    const QFontMetricsF fm = metrics96(m_font);
    QPainter painter(&m_image);
    painter.setFont(m_font);
    painter.setPen(colour.value_or(m_fore));
    painter.translate(p);
    // Qt turns clockwise for positive angles because its y axis points down; the minus sign makes
    // a positive angle turn the text counter-clockwise.
    painter.rotate(-angleDegrees);
    painter.drawText(QPointF(0, fm.ascent()), str);
    recordText(str, p, angleDegrees);
    update();
}

double Canvas::textWidth(const QString& str) const
{
    const double kx = pixelsPerUnitX();
    // The width is in scale units and not negative, even on a reversed axis. It is 0 when the
    // widget has no width.
    return kx != 0 ? metrics96(m_font).horizontalAdvance(str) / std::abs(kx) : 0;
}

double Canvas::textHeight(const QString& str) const
{
    const double ky = pixelsPerUnitY();
    const QFontMetricsF fm = metrics96(m_font);
    // An empty string counts as one line; two line feeds make three.
    const double lines = std::max<qsizetype>(1, str.count(u'\n') + 1);
    return ky != 0 ? lines * fm.height() / std::abs(ky) : 0;
}

// Reads the image alone, so overlay items do not show in the result. A place outside the image
// gives an invalid colour.
QColor Canvas::pixelAt(double x, double y) const
{
    if (!finite(x) || !finite(y)) return {};
    const QPointF p = userToPixel(x, y);
    if (!near(p)) return {};
    // Rounding down instead of towards zero sends -0.5 to pixel -1, which is then rejected, and
    // not to pixel 0.
    const int ix = static_cast<int>(std::floor(p.x())), iy = static_cast<int>(std::floor(p.y()));
    if (!m_image.valid(ix, iy)) return {};
    return m_image.pixelColor(ix, iy);
}

// --- Overlay ----------------------------------------------------------------------------

void Canvas::overlayLine(double x1, double y1, double x2, double y2, const QColor& colour)
{
    // Overlay items are stored in pixels at the scale in force now, so a later setScale does not
    // move them; they stay until clearOverlay.
    QPointF a = userToPixel(x1, y1), b = userToPixel(x2, y2);
    const QRectF bounds = QRectF(rect()).adjusted(-ClipMargin, -ClipMargin, ClipMargin, ClipMargin);
    if (!finite(a) || !finite(b) || !clipSegment(a, b, bounds)) return;
    m_overlay.push_back({OverlayItem::Kind::Line, a, b, {}, colour});
    update();
}

void Canvas::overlayBox(double x1, double y1, double x2, double y2, const QColor& colour)
{
    const QPointF a = userToPixel(x1, y1), b = userToPixel(x2, y2);
    // A box is skipped as a whole when either corner is too far off, unlike a line, which is
    // clipped.
    if (!near(a) || !near(b)) return;
    m_overlay.push_back({OverlayItem::Kind::Box, a, b, {}, colour});
    update();
}

void Canvas::overlayText(double x, double y, const QString& str, const QColor& colour)
{
    const QPointF a = userToPixel(x, y);
    if (!near(a)) return;
    m_overlay.push_back({OverlayItem::Kind::Text, a, a, str, colour});
    update();
}

void Canvas::clearOverlay()
{
    // With nothing to remove, no repaint is requested, so calling this on every mouse move costs
    // little.
    if (m_overlay.empty()) return;
    m_overlay.clear();
    update();
}

void Canvas::paintOverlay(QPainter& p) const
{
    for (const OverlayItem& item : m_overlay) {
        // Setting only a colour gives a solid pen one pixel wide, so the line width and style set
        // for the picture do not affect the overlay.
        p.setPen(item.colour);
        p.setBrush(Qt::NoBrush);
        switch (item.kind) {
        case OverlayItem::Kind::Line: p.drawLine(item.a, item.b); break;
        case OverlayItem::Kind::Box: p.drawRect(QRectF(item.a, item.b).normalized()); break;
        case OverlayItem::Kind::Text: {
            // Text takes the font set at the time of painting, not the one in use when the item
            // was added.
            p.setFont(m_font);
            const QFontMetricsF fm = metrics96(m_font);
            p.drawText(QPointF(item.a.x(), item.a.y() + fm.ascent()), item.text);
            break;
        }
        }
    }
}

QImage Canvas::composed() const
{
    // The copy shares its pixels with m_image until the painter writes to it, and Qt then gives it
    // pixels of its own; the picture itself stays free of the overlay.
    QImage out = m_image;
    if (!out.isNull() && !m_overlay.empty()) {
        QPainter p(&out);
        paintOverlay(p);
    }
    return out;
}

// --- Events -----------------------------------------------------------------------------

void Canvas::paintEvent(QPaintEvent* event)
{
    // The image must match the widget here, because nothing else paints the exposed area.
    syncImageSize();
    QPainter p(this);
    const QRect r = event->rect();
    p.drawImage(r, m_image, r);
    paintOverlay(p);
}

void Canvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The image gets its new size before the signal goes out, so a slot that redraws at once works
    // on the full new area.
    syncImageSize();
    emit resized();
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    const QPointF u = pixelToUser(event->position());
    emit mousePressed(u.x(), u.y(), event->button(), event->modifiers());
}

void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF u = pixelToUser(event->position());
    // A move has no button of its own, so the set of buttons held down is passed, where press and
    // release pass the one that changed.
    emit mouseMoved(u.x(), u.y(), event->buttons(), event->modifiers());
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF u = pixelToUser(event->position());
    emit mouseReleased(u.x(), u.y(), event->button(), event->modifiers());
}

} // namespace tavir
