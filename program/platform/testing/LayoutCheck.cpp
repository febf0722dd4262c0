#include "LayoutCheck.h"

#include "Canvas.h"
#include "MarkBox.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavir {
namespace {

bool isControl(const QWidget* w)
{
    // The editor inside a combo or spin box belongs to it.
    if (qobject_cast<const QLineEdit*>(w)
        && (qobject_cast<const QComboBox*>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(w->parentWidget())))
        return false;
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QGroupBox*>(w);
}

QString name(const QWidget* w)
{
    const QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    else if (auto* e = qobject_cast<const QLineEdit*>(w)) text = e->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    return text.isEmpty() ? n : QStringLiteral("%1 \"%2\"").arg(n, text);
}

// A caption as drawn: '&' marks the access key and takes no room ("&&" is one '&').
QString shown(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Trailing blanks take no visible room.
QString visible(QString text)
{
    while (text.endsWith(u' ')) text.chop(1);
    return text;
}

int widest(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(u'\n')) w = std::max(w, fm.horizontalAdvance(visible(line)));
    return w;
}

// The room a control's caption needs beside its text, as the style draws it.
std::optional<QString> captionProblem(const QWidget* w)
{
    const QFontMetrics fm = w->fontMetrics();
    const QStyle* style = w->style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    int need = 0, room = 0, lines = 1;
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return std::nullopt;
        const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->wordWrap() || Qt::mightBeRichText(l->text())) {
            if (l->heightForWidth(l->width()) > l->height())
                return QStringLiteral("needs %1 px of height, has %2").arg(l->heightForWidth(l->width())).arg(l->height());
            return std::nullopt;
        }
        need = widest(fm, shown(l->text()));
        room = r.width();
        lines = int(l->text().count(u'\n')) + 1;
        if (fm.height() * lines > r.height() + 2)
            return QStringLiteral("text %1 px high, room %2").arg(fm.height() * lines).arg(r.height());
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty() || qobject_cast<const MarkBox*>(w)) return std::nullopt;   // a mark draws no caption
        need = widest(fm, shown(b->text()));
        if (qobject_cast<const QCheckBox*>(w))
            need += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w)
                    + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        else if (qobject_cast<const QRadioButton*>(w))
            need += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w)
                    + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
        else
            need += 2 * frame + 4;   // the button's frame and a little air
        if (!b->icon().isNull()) need += b->iconSize().width() + 4;
        room = b->width();
        if (fm.height() > b->height()) return QStringLiteral("text %1 px high, button %2").arg(fm.height()).arg(b->height());
    } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return std::nullopt;
        const QMargins m = e->textMargins();
        need = fm.horizontalAdvance(visible(e->text())) + (e->hasFrame() ? 2 * frame : 0) + m.left() + m.right() + 4;
        room = e->width();
    } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
        if (c->currentText().isEmpty()) return std::nullopt;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        const QRect text = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        need = fm.horizontalAdvance(c->currentText()) + 2;
        room = text.width();
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty()) return std::nullopt;
        need = widest(fm, shown(g->title())) + 2 * fm.averageCharWidth();
        room = g->width();
    } else {
        return std::nullopt;
    }
    if (need > room) return QStringLiteral("caption needs %1 px, has %2").arg(need).arg(room);
    return std::nullopt;
}

// A check box's or option button's caption, which follows its mark: its left end is the mark's,
// its right end where the caption ends as the style draws it (in w's own pixels), and the gap
// the style leaves between mark and caption. Nothing for other controls, a mark box (it draws no
// caption) or an empty caption.
struct MarkedCaption {
    int left = 0, right = 0, spacing = 0;
};

std::optional<MarkedCaption> markedCaption(const QWidget* w)
{
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    const bool radio = qobject_cast<const QRadioButton*>(w) != nullptr;
    if (!b || (!radio && !qobject_cast<const QCheckBox*>(w)) || qobject_cast<const MarkBox*>(w) || b->text().isEmpty())
        return std::nullopt;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QStyle* style = b->style();
    const QRect mark = style->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, b);
    const QRect contents = style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
    MarkedCaption c;
    c.left = mark.left();
    c.right = std::min(contents.left() + widest(b->fontMetrics(), shown(b->text())), contents.right());
    c.spacing = style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    return c;
}

// Whether w is the contents of a scroll area, which the user scrolls to see whole.
bool isScrolledContents(const QWidget* w)
{
    const QWidget* viewport = w->parentWidget();
    const auto* area = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == w && !area->viewport()->size().isEmpty();
}

// Where w lies in its window: the part the window shows (its rectangle cut by every parent up
// to the window), and the part the user can scroll to (cut only up to the contents of the
// scroll area it lies in, which is named; none outside a scroll area).
struct Place {
    QRect shown, reached;
    const QWidget* scrolled = nullptr;
};

Place placeOf(const QWidget* w, const QWidget* window)
{
    Place place;
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        if (!place.scrolled && isScrolledContents(p)) {
            place.reached = r;
            place.scrolled = p;
        }
    }
    place.shown = r & window->rect();
    if (!place.scrolled) place.reached = place.shown;
    return place;
}

bool isAncestor(const QWidget* a, const QWidget* b)
{
    for (const QWidget* p = b->parentWidget(); p; p = p->parentWidget())
        if (p == a) return true;
    return false;
}

bool matches(const QString& pattern, const QString& text)
{
    return pattern.isEmpty()
           || QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

bool excepted(const DrawnTextOptions& options, DrawnTextException::Kind kind, const Canvas* canvas,
              const QString& text, const QString& other = {})
{
    for (const DrawnTextException& e : options.exceptions) {
        if (e.kind != kind || (!e.canvas.isEmpty() && e.canvas != canvas->objectName())) continue;
        if (kind != DrawnTextException::Kind::Overlap) {
            if (matches(e.text, text)) return true;
        } else if ((matches(e.text, text) && matches(e.other, other))
                   || (matches(e.text, other) && matches(e.other, text))) {
            return true;
        }
    }
    return false;
}

QString canvasName(const Canvas* c)
{
    return c->objectName().isEmpty() ? QStringLiteral("Canvas") : c->objectName();
}

// How far r reaches beyond room, as "left 3 px, bottom 5 px"; empty when it stays inside.
QString beyond(const QRectF& r, const QRectF& room, double slack)
{
    QStringList sides;
    const auto side = [&](const char* name, double by) {
        if (by > slack) sides << QStringLiteral("%1 %2 px").arg(QLatin1String(name)).arg(std::ceil(by));
    };
    side("left", room.left() - r.left());
    side("right", r.right() - room.right());
    side("top", room.top() - r.top());
    side("bottom", r.bottom() - room.bottom());
    return sides.join(QStringLiteral(", "));
}

} // namespace

QStringList drawnTextProblems(const QWidget* window, const DrawnTextsExpected& expected,
                              const DrawnTextOptions& options)
{
    using Kind = DrawnTextException::Kind;
    QStringList problems;
    QStringList seen;   // every text of a shown canvas
    for (const Canvas* c : window->findChildren<Canvas*>()) {
        if (!c->isVisibleTo(window)) continue;
        // The canvas as its window shows it or scrolls to it, in the canvas's own pixels.
        const QRect shownInWindow = placeOf(c, window).reached;
        if (shownInWindow.isEmpty()) continue;
        const QRectF shown(shownInWindow.translated(-c->mapTo(window, QPoint(0, 0))));
        const QString cn = canvasName(c);
        const auto& texts = c->drawnTexts();
        const auto& panels = c->panels();
        for (const Canvas::DrawnText& t : texts) {
            seen << t.text;
            QString out = beyond(t.rect, shown, options.slack);
            QString where = QStringLiteral("the canvas");
            if (out.isEmpty() && t.panel >= 0 && t.panel < static_cast<int>(panels.size())) {
                out = beyond(t.rect, panels[t.panel].rect, options.slack);
                where = QStringLiteral("panel %1").arg(panels[t.panel].name);
            }
            if (!out.isEmpty() && !excepted(options, Kind::Outside, c, t.text))
                problems << QStringLiteral("%1: \"%2\" runs outside %3 (%4)").arg(cn, t.text, where, out);
            if (t.covered && !excepted(options, Kind::Covered, c, t.text))
                problems << QStringLiteral("%1: \"%2\" is partly covered by a box drawn after it").arg(cn, t.text);
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const Canvas::DrawnText& a = texts[i];
                const Canvas::DrawnText& b = texts[j];
                const QRectF both = a.rect & b.rect;
                if (both.width() <= options.slack || both.height() <= options.lineSlack) continue;
                if (excepted(options, Kind::Overlap, c, a.text, b.text)) continue;
                problems << QStringLiteral("%1: \"%2\" overlaps \"%3\" by %4x%5 px")
                                .arg(cn, a.text, b.text)
                                .arg(std::ceil(both.width()))
                                .arg(std::ceil(both.height()));
            }
        }
    }
    for (const QString& text : expected.texts) {
        if (std::none_of(seen.cbegin(), seen.cend(), [&](const QString& s) { return matches(text, s); }))
            problems << QStringLiteral("\"%1\" is not drawn on a shown canvas").arg(text);
    }
    if (seen.size() < expected.atLeast)
        problems << QStringLiteral("expected at least %1 drawn texts, found %2").arg(expected.atLeast).arg(seen.size());
    return problems;
}

QStringList layoutProblems(const QWidget* window, const LayoutCheckOptions& options)
{
    QStringList problems;
    std::vector<std::pair<const QWidget*, Place>> controls;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!isControl(w) || !w->isVisibleTo(window)) continue;
        const Place place = placeOf(w, window);
        if (place.reached.isEmpty()) continue;
        if (!options.skipText.contains(w->objectName()))
            if (const auto why = captionProblem(w)) problems << QStringLiteral("%1: %2").arg(name(w), *why);
        controls.emplace_back(w, place);
    }
    // A caption after its mark must stand nearer its own mark than the next mark on its line: where
    // the next check box or option button begins no farther from the caption's end than the
    // caption from its own mark, the reader cannot tell which mark the caption belongs to, though
    // nothing overlaps and every caption fits its control.
    for (const auto& [a, pa] : controls) {
        const auto caption = markedCaption(a);
        if (!caption || options.mayOverlap.contains(a->objectName())) continue;
        const QPoint at = a->mapTo(window, QPoint(0, 0));
        const int end = at.x() + caption->right;
        for (const auto& [b, pb] : controls) {
            const auto next = markedCaption(b);
            if (!next || a == b || options.mayOverlap.contains(b->objectName())) continue;
            const QPoint bt = b->mapTo(window, QPoint(0, 0));
            const int mark = std::max(pb.shown.left(), bt.x() + next->left);
            const bool level = pb.shown.top() <= at.y() + a->height() - 1 && pb.shown.bottom() >= at.y();
            // A mark on the caption itself is an overlap, told below.
            if (!level || mark < end || mark - end > caption->spacing) continue;
            problems << QStringLiteral("%1: the caption ends %2 px before the mark of %3, no farther than from its own mark (%4 px)")
                            .arg(name(a))
                            .arg(mark - end)
                            .arg(name(b))
                            .arg(caption->spacing);
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const auto& [a, pa] = controls[i];
            const auto& [b, pb] = controls[j];
            if (isAncestor(a, b) || isAncestor(b, a)) continue;
            if (options.mayOverlap.contains(a->objectName()) || options.mayOverlap.contains(b->objectName())) continue;
            // Two controls of one scroll area's contents lie where scrolling shows them; a control
            // outside it meets only the part of the contents the area shows.
            const QRect both = pa.scrolled == pb.scrolled ? pa.reached & pb.reached : pa.shown & pb.shown;
            if (both.isEmpty()) continue;
            // Text boxes of a grid may share a border; nothing else may lie on a box.
            const bool grid = qobject_cast<const QLineEdit*>(a) && qobject_cast<const QLineEdit*>(b);
            if (!grid || (both.width() > options.sharedBorder && both.height() > options.sharedBorder))
                problems << QStringLiteral("%1 overlaps %2 by %3x%4 px").arg(name(a), name(b)).arg(both.width()).arg(both.height());
        }
    }
    return problems;
}

} // namespace tavir
