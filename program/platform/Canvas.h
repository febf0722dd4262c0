#pragma once
// The one drawing surface of every window and picture box. Drawing goes into a persistent
// image in user coordinates and stays until cleared; paintEvent copies the image and then
// draws a transient overlay (rubber bands, cursor read-outs) that never touches the image.
//
// Coordinates: pixels from the top left by default; twips from the top left; or user
// coordinates set by corners (a negative height makes y point up). A user scale keeps its
// numbers when the widget is resized, so the same range spans the new size.
//
// Bad coordinates are handled here, not by the caller: a primitive with a NaN or infinite
// coordinate is skipped, huge values are clipped before they reach the painter, and a
// scale of zero width or height is refused.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

namespace tavir {

// Liang-Barsky: clips the segment a-b to the rectangle r (user or pixel units alike);
// false when nothing of it lies inside.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& r);

class Canvas : public QWidget {
    Q_OBJECT
public:
    enum class ScaleMode { Pixels, Twips, User };
    enum class FillStyle { Solid, Transparent };
    enum class LineStyle { Solid, Dash, Dot, DashDot, DashDotDot, Invisible };
    // How a text ends: on a new line (the next text starts at the left edge, one line down)
    // or on the same line (the next text follows it).
    enum class TextEnd { NewLine, SameLine };
    // How lines, boxes, circles and points meet the image: Copy paints over it; Xor takes the
    // exclusive-or of the colour with what is there, so the same figure drawn twice restores
    // the image. Texts are always painted over.
    enum class DrawMode { Copy, Xor };

    explicit Canvas(QWidget* parent = nullptr);

    // --- Coordinates -------------------------------------------------------------------
    // User coordinates by the top left corner and extent; false (scale unchanged) when
    // width or height is zero or any value is not finite.
    bool setScale(double left, double top, double width, double height);
    // User coordinates by two corners: (x1, y1) top left, (x2, y2) bottom right.
    bool setScaleCorners(double x1, double y1, double x2, double y2);
    void setScaleMode(ScaleMode mode);   // Pixels or Twips; User is set by setScale
    ScaleMode scaleMode() const { return m_mode; }
    double scaleLeft() const;
    double scaleTop() const;
    double scaleWidth() const;
    double scaleHeight() const;          // negative when y points up

    QPointF userToPixel(QPointF user) const;
    QPointF pixelToUser(QPointF pixel) const;
    QPointF userToPixel(double x, double y) const { return userToPixel(QPointF(x, y)); }
    QPointF pixelToUser(double x, double y) const { return pixelToUser(QPointF(x, y)); }

    // The drawing position that lines and texts move (the old CurrentX / CurrentY).
    double currentX() const { return m_current.x(); }
    double currentY() const { return m_current.y(); }
    void setCurrentX(double x) { m_current.setX(x); }
    void setCurrentY(double y) { m_current.setY(y); }
    void setCurrent(double x, double y) { m_current = QPointF(x, y); }

    // --- Drawing state -----------------------------------------------------------------
    QColor foreColor() const { return m_fore; }
    void setForeColor(const QColor& c) { m_fore = c; }
    QColor backColor() const { return m_back; }
    // The colour that clear() and newly exposed areas take; the drawing is not erased.
    void setBackColor(const QColor& c) { m_back = c; }
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& c) { m_fill = c; }
    FillStyle fillStyle() const { return m_fillStyle; }
    void setFillStyle(FillStyle s) { m_fillStyle = s; }
    int lineWidth() const { return m_lineWidth; }
    void setLineWidth(int pixels);       // at least 1
    LineStyle lineStyle() const { return m_lineStyle; }
    void setLineStyle(LineStyle s) { m_lineStyle = s; }
    DrawMode drawMode() const { return m_drawMode; }
    void setDrawMode(DrawMode m) { m_drawMode = m; }

    QFont drawFont() const { return m_font; }
    void setDrawFont(const QFont& f) { m_font = f; }
    void setFontFamily(const QString& family) { m_font.setFamily(family); }
    void setFontSize(double points);
    void setFontBold(bool on) { m_font.setBold(on); }
    void setFontItalic(bool on) { m_font.setItalic(on); }
    void setFontUnderline(bool on) { m_font.setUnderline(on); }

    // --- Drawing (user coordinates; a colour left out is the fore colour) ---------------
    // Fills the image with the back colour and puts the drawing position at (0, 0).
    void clear();
    // Each moves the drawing position to the end point.
    void line(double x1, double y1, double x2, double y2, std::optional<QColor> colour = {});
    void lineTo(double x, double y, std::optional<QColor> colour = {});
    // Many segments, or a path through points, with one painter and one repaint: for curves and
    // tick marks of hundreds of pieces. The drawing position moves to the last end point.
    void lines(const std::vector<QLineF>& segments, std::optional<QColor> colour = {});
    void polyline(const std::vector<QPointF>& points, std::optional<QColor> colour = {});
    // Outline in the colour; the inside filled with the fill colour when the fill style is solid.
    void box(double x1, double y1, double x2, double y2, std::optional<QColor> colour = {});
    // Filled with the colour, outline included.
    void filledBox(double x1, double y1, double x2, double y2, std::optional<QColor> colour = {});
    // A round circle whose radius is in horizontal user units; filled as box() is.
    // The drawing position moves to the centre.
    void circle(double cx, double cy, double radius, std::optional<QColor> colour = {});
    // Part of the circle from startAngle to endAngle (radians, counter-clockwise on the
    // screen from three o'clock).
    void arc(double cx, double cy, double radius, double startAngle, double endAngle,
             std::optional<QColor> colour = {});
    // aspect = vertical / horizontal radius on the screen; radius is the larger of the two,
    // in horizontal user units.
    void ellipse(double cx, double cy, double radius, double aspect, std::optional<QColor> colour = {});
    // A dot as wide as the line width.
    void point(double x, double y, std::optional<QColor> colour = {});
    void pset(double x, double y, std::optional<QColor> colour = {}) { point(x, y, colour); }

    // Text in the fore colour with its top left at (x, y), then the drawing position moves
    // as `end` says.
    void text(double x, double y, const QString& str, TextEnd end = TextEnd::NewLine);
    // Text at the drawing position.
    void print(const QString& str, TextEnd end = TextEnd::NewLine);
    // Text turned by angle degrees counter-clockwise about its top left corner; the drawing
    // position does not move.
    void rotatedText(double x, double y, const QString& str, double angleDegrees,
                     std::optional<QColor> colour = {});
    // Extent of a text in the drawing font, in user units (both positive).
    double textWidth(const QString& str) const;
    double textHeight(const QString& str = QStringLiteral("X")) const;

    // --- Drawn texts: what each text covers, for layout checks -------------------------
    // A part of the drawing (a plot with its axis texts, a legend) whose texts belong inside it.
    struct Panel {
        QString name;
        QRectF rect;                     // pixels
    };
    struct DrawnText {
        QString text;                    // one line, as drawn
        QRectF rect;                     // pixels its visible characters cover (blanks at either end left out)
        int panel = -1;                  // index into panels(); -1: the whole canvas
        bool covered = false;            // a filled box drawn later lies on part of it
    };
    // Texts drawn from now on belong to the panel with the corners (x1, y1) and (x2, y2),
    // until endPanel() or clear(); a panel of a name already begun takes the new corners.
    void beginPanel(const QString& name, double x1, double y1, double x2, double y2);
    void endPanel() { m_panel = -1; }
    const std::vector<Panel>& panels() const { return m_panels; }
    // Every text drawn since the last clear() and still showing (a filled box drawn over the
    // whole of a text removes it). Overlay texts are not among them.
    const std::vector<DrawnText>& drawnTexts() const { return m_texts; }

    // Colour of the drawing at a point in user coordinates; invalid outside the image.
    QColor pixelAt(double x, double y) const;
    const QImage& image() const { return m_image; }

    // --- Overlay: drawn over the image at paint time only --------------------------------
    void overlayLine(double x1, double y1, double x2, double y2, const QColor& colour);
    void overlayBox(double x1, double y1, double x2, double y2, const QColor& colour);
    void overlayText(double x, double y, const QString& str, const QColor& colour);
    void clearOverlay();
    bool hasOverlay() const { return !m_overlay.empty(); }
    // The image with the overlay on top, as the screen shows it.
    QImage composed() const;

signals:
    // Pointer events in user coordinates; buttons are those held (for a press or release,
    // the button that changed).
    void mousePressed(double x, double y, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void mouseMoved(double x, double y, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void mouseReleased(double x, double y, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct OverlayItem {
        enum class Kind { Line, Box, Text } kind;
        QPointF a, b;
        QString text;
        QColor colour;
    };

    // Keeps the image the size of the widget, content kept where it still fits.
    void syncImageSize();
    double pixelsPerUnitX() const;
    double pixelsPerUnitY() const;
    QPen pen(const QColor& colour) const;
    // A painter on the image in the draw mode, for the figures it applies to.
    void applyDrawMode(QPainter& p) const;
    // Draws an ellipse (or an arc of it) given in pixels; fill only for a whole ellipse.
    void drawEllipsePixels(QPointF centre, double rx, double ry, const QColor& colour,
                           std::optional<std::pair<double, double>> arcAngles = {});
    void paintOverlay(QPainter& p) const;
    // Keeps the rectangle of one drawn line of text whose left end of the baseline box is at p.
    void recordText(const QString& line, QPointF topLeft, double angleDegrees = 0);
    // A filled rectangle (pixels) drawn over earlier texts.
    void coverTexts(const QRectF& filled);

    QImage m_image;
    ScaleMode m_mode = ScaleMode::Pixels;
    double m_left = 0, m_top = 0, m_width = 1, m_height = 1;   // user scale
    QPointF m_current;
    QColor m_fore = Qt::black;
    QColor m_back = Qt::white;
    QColor m_fill = Qt::black;
    FillStyle m_fillStyle = FillStyle::Transparent;
    int m_lineWidth = 1;
    LineStyle m_lineStyle = LineStyle::Solid;
    DrawMode m_drawMode = DrawMode::Copy;
    QFont m_font;
    std::vector<OverlayItem> m_overlay;
    std::vector<Panel> m_panels;
    std::vector<DrawnText> m_texts;
    int m_panel = -1;
};

} // namespace tavir
