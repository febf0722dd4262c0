/*
 * Shows a pedigree on a ten by ten drawing area, lets the user change phenotypes, links and model
 * settings, and displays the value worked out for each animal. The pedigree and the calculation
 * live in m_core; the window turns clicks into calls on it, then redraws and calls
 * recomputeResults. The edit state in m_core decides what a mouse event or a redraw does: normal
 * viewing, placing animals, or linking them. Animals are numbered from 1 while labels and
 * m_shownPhen count from 0. m_shownPhen holds the phenotypes on screen, which may run ahead of
 * m_core until they are accepted.
 */
#include "RelativesWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "HelpContext.h"
#include "LangTexts.h"
#include "NumberText.h"
#include "Palette.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"
#include "WindowState.h"

#include <algorithm>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

namespace tavir {
namespace {

// Shared by the label pairs and the phenotype editor, so the editor is exactly as large as a label
// at the design size.
constexpr int kLabelWidth = 495;    // twips
constexpr int kLabelHeight = 255;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QString keyText(const char* key) { return LT(key); }

} // namespace

// The order matters: buildControls creates the widgets and the font that the later steps use, and
// loadPedigree16 fills m_core before showPedigree reads its animals. A window with number 2 gets
// "(2)" after its title; number 1 gets the bare title.
RelativesWindow::RelativesWindow(UiServices& ui, int number, QWidget* parent)
    : QWidget(parent), m_ui(ui)
{
    setObjectName(QString::fromLatin1(Key));
    buildControls();
    SetCaptionsRelatives(this);
    setHelpContext(this, HelpContext);
    QString title = LT("MV025_0010");
    if (number > 1) title += u'(' + QString::number(number) + u')';
    setWindowTitle(title);
    resize(twipsToPixels(8800), twipsToPixels(6600));
    setMovesUpWhenPlacedLow(this);

    drawPhenEditorFace();
    m_phenPic->hide();
    m_core.loadPedigree16();
    showPedigree();
}

// Creates the controls as children of the canvas, at positions given in twips for an 8800 by 6600
// design size. placeButtons later shifts them when the canvas has another size.
void RelativesWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_canvas = new Canvas(this);
    m_canvas->setObjectName(QStringLiteral("RelativesCanvas"));
    layout->addWidget(m_canvas);
    m_canvas->setBackColor(rgbColor(0, 0, 128));
    m_canvas->setForeColor(qbColor(1));
    // The window font is set before any label is made, because setLabelCount copies it to the
    // labels and fitCaption takes its size as the starting point.
    QFont f = font();
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);
    m_canvas->setDrawFont(f);
    // Gives the drawing ten units each way with the origin at the top left, so one unit is one
    // cell. The animal in column c and row r fills the cell from c - 1 to c and from r - 1 to r;
    // the offsets in the drawing methods count back from that lower right corner.
    m_canvas->setScaleCorners(0, 0, 10, 10);
    // Buttons and labels keep their places down to the design size; below it the main
    // window's area scrolls.
    m_canvas->setMinimumSize(twipsToPixels(8800), twipsToPixels(6600));

    auto button = [&](const char* name, QRect r) {
        auto* b = new QPushButton(m_canvas);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        QFont bf = b->font();
        bf.setBold(false);   // the long captions fit their narrow buttons
        b->setFont(bf);
        return b;
    };
    // Each control ends where the next one starts, so none lies over another.
    m_pedTen = button("PedTen", twipsRect(0, 5100, 1815, 360));
    m_pedSixteen = button("Pedsixteen", twipsRect(0, 5460, 1815, 360));
    m_pedCustom = button("PedCustom", twipsRect(0, 5820, 1815, 375));
    m_allLinks = button("AllLinks", twipsRect(6285, 5100, 2415, 270));
    m_fitMean = button("FitMeanButton", twipsRect(6285, 5370, 2415, 270));
    m_globPhen = button("GlobPhen", twipsRect(6285, 5640, 2415, 260));
    m_globHerit = button("GlobHerit", twipsRect(6285, 5900, 2415, 285));
    m_optInb = new QRadioButton(m_canvas);
    m_optInb->setObjectName(QStringLiteral("OptInb"));
    m_optInb->setGeometry(twipsRect(6285, 4860, 1320, 240));
    m_optEbv = new QRadioButton(m_canvas);
    m_optEbv->setObjectName(QStringLiteral("OptEbv"));
    m_optEbv->setGeometry(twipsRect(7605, 4860, 1100, 240));
    for (QRadioButton* r : {m_optInb, m_optEbv}) {
        QPalette p = r->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        r->setPalette(p);
    }

    m_phenPic = new Canvas(m_canvas);
    m_phenPic->setObjectName(QStringLiteral("PhenPic"));
    m_phenPic->setFixedSize(twipsToPixels(kLabelWidth), twipsToPixels(kLabelHeight));

    // Creates the first label pair now, since later pairs copy their tooltips from element 0.
    setLabelCount(1);

    connect(m_pedTen, &QPushButton::clicked, this, &RelativesWindow::PedTen_Click);
    connect(m_pedSixteen, &QPushButton::clicked, this, &RelativesWindow::Pedsixteen_Click);
    connect(m_pedCustom, &QPushButton::clicked, this, &RelativesWindow::PedCustom_Click);
    connect(m_allLinks, &QPushButton::clicked, this, &RelativesWindow::AllLinks_Click);
    connect(m_fitMean, &QPushButton::clicked, this, &RelativesWindow::FitMeanButton_Click);
    connect(m_globPhen, &QPushButton::clicked, this, &RelativesWindow::GlobPhen_Click);
    connect(m_globHerit, &QPushButton::clicked, this, &RelativesWindow::GlobHerit_Click);
    connect(m_optEbv, &QRadioButton::clicked, this, &RelativesWindow::OptEbv_Click);
    connect(m_optInb, &QRadioButton::clicked, this, &RelativesWindow::OptInb_Click);
    connect(m_canvas, &Canvas::mousePressed, this, [this](double x, double y) { Form_MouseDown(x, y); });
    connect(m_canvas, &Canvas::mouseMoved, this, [this](double x, double y) { Form_MouseMove(x, y); });
    connect(m_canvas, &Canvas::mouseReleased, this, [this](double x, double y) { Form_MouseUp(x, y); });
    // The controls move first, then the drawing is rebuilt from the stored state, which also puts
    // the labels back on their animals.
    connect(m_canvas, &Canvas::resized, this, [this] {
        placeButtons();
        redraw();
    });
    // Only x is passed on, because the editor is divided into vertical strips and the height of
    // the click makes no difference.
    connect(m_phenPic, &Canvas::mousePressed, this, [this](double x, double) { PhenPic_MouseDown(x); });
}

// Label arrays: element 0 always exists; the others are copies of it, created hidden.
// The buttons keep their distance from the bottom corners, so a larger window gives the
// pedigree the room and the buttons never cover it.
void RelativesWindow::placeButtons()
{
    // The differences from the design size are added to the design positions. A canvas 100 pixels
    // taller moves every control here down by 100 pixels, so its distance from the bottom edge
    // stays the same; max keeps a control from leaving at the top or left.
    const int dy = m_canvas->height() - twipsToPixels(6600);
    const int dx = m_canvas->width() - twipsToPixels(8800);
    for (auto [w, left, top] : {std::tuple<QWidget*, int, int>{m_pedTen, 0, 5100}, {m_pedSixteen, 0, 5460},
                                {m_pedCustom, 0, 5820}}) {
        w->move(twipsToPixels(left), std::max(0, twipsToPixels(top) + dy));
        fitCaption(w);
    }
    for (auto [w, left, top] : {std::tuple<QWidget*, int, int>{m_optInb, 6285, 4860}, {m_allLinks, 6285, 5100},
                                {m_fitMean, 6285, 5370}, {m_globPhen, 6285, 5640}, {m_globHerit, 6285, 5900}}) {
        // fitCaption is called for the radio button in this list too, but does nothing there, as
        // it only handles push buttons.
        w->move(std::max(0, twipsToPixels(left) + dx), std::max(0, twipsToPixels(top) + dy));
        fitCaption(w);
    }
    // The EBVs option ends where the buttons below end, as wide as its caption, and the
    // Inbreeding option takes the room before it: right after the Inbreeding caption, the EBVs
    // mark would read as the caption's own.
    const int ebvWidth = m_optEbv->sizeHint().width();
    // QRect::right() is the last pixel inside the rectangle, one less than left plus width, so 1
    // is added to get the true end before the width is taken off.
    m_optEbv->setGeometry(m_allLinks->geometry().right() + 1 - ebvWidth, m_optInb->y(), ebvWidth, m_optEbv->height());
    m_optInb->resize(m_optEbv->x() - m_optInb->x(), m_optInb->height());
}

// A caption longer than its button (a fitted mean, a custom-pedigree step) gets a smaller
// font rather than losing its ends.
void RelativesWindow::fitCaption(QWidget* w)
{
    auto* b = qobject_cast<QPushButton*>(w);
    if (!b) return;
    QFont f = b->font();
    // Starting again from the window's size lets a caption that became shorter grow back. From
    // 8.25 the size drops by 0.5 until the text fits or the size is no longer above 6, so the
    // smallest size reached is 5.75. Eight pixels of the width are kept free for the button's
    // edges.
    f.setPointSizeF(font().pointSizeF());
    const int room = b->width() - 8;
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(b->text()) > room) f.setPointSizeF(f.pointSizeF() - 0.5);
    b->setFont(f);
}

// Makes both label arrays exactly count long, with a minimum of one pair. They grow and shrink
// together, so index j means the same animal in both. Going from 16 to 9 deletes the last seven
// pairs and leaves the first nine as they are.
void RelativesWindow::setLabelCount(int count)
{
    count = std::max(count, 1);
    while (static_cast<int>(m_tphen.size()) > count) {
        delete m_tphen.back();
        delete m_tebv.back();
        m_tphen.pop_back();
        m_tebv.pop_back();
    }
    while (static_cast<int>(m_tphen.size()) < count) {
        const int j = static_cast<int>(m_tphen.size());
        // The first pass makes the green phenotype label, the second the yellow label for the
        // calculated value.
        for (int pass = 0; pass < 2; ++pass) {
            auto* l = new QLabel(m_canvas);
            const bool phen = pass == 0;
            l->setObjectName(QStringLiteral("%1(%2)").arg(phen ? QStringLiteral("Tphen") : QStringLiteral("Tebv")).arg(j));
            l->setFixedSize(twipsToPixels(kLabelWidth), twipsToPixels(kLabelHeight));
            l->setAutoFillBackground(true);
            QPalette p = l->palette();
            p.setColor(QPalette::Window, phen ? rgbColor(0, 255, 0) : rgbColor(255, 255, 0));
            p.setColor(QPalette::WindowText, Qt::black);
            l->setPalette(p);
            l->setFont(font());
            // Labels lie over the canvas, so a press on one is caught in eventFilter, which finds
            // the animal from the label's index.
            l->installEventFilter(this);
            if (j > 0) {
                l->setToolTip((phen ? m_tphen : m_tebv).front()->toolTip());
                l->hide();
            }
            (phen ? m_tphen : m_tebv).push_back(l);
        }
    }
}

// With no animals there is still one label pair; the test against animalCount keeps that pair
// hidden even when visible is true.
void RelativesWindow::showLabels(bool visible)
{
    for (int j = 0; j < labelCount(); ++j) {
        const bool on = visible && j < m_core.animalCount();
        m_tphen[j]->setVisible(on);
        m_tebv[j]->setVisible(on);
    }
}

// Sets size, font and position of the labels but not whether they are shown; that is left to
// showLabels. It runs at the end of every redraw.
void RelativesWindow::placeLabels()
{
    // The labels grow with the drawing as the links do, so each stays on its animal.
    const double sx = double(m_canvas->width()) / twipsToPixels(8800);
    const double sy = double(m_canvas->height()) / twipsToPixels(6600);
    // A label is never taller than the step between the two labels of an animal.
    const int step = int(std::floor(std::fabs(m_canvas->userToPixel(0, 0.52).y() - m_canvas->userToPixel(0, 0.9).y())));
    // At the design height a unit is 660 twips, so the 0.38 units between the two labels make
    // about 251 twips, a little less than the label height of 255. Without the min the upper label
    // would reach into the lower one.
    const QSize size(qRound(twipsToPixels(kLabelWidth) * std::max(sx, 1.0)),
                     std::min(step, qRound(twipsToPixels(kLabelHeight) * std::max(sy, 1.0))));
    QFont f = font();
    // The font follows the smaller of the two scales, so a window stretched in one direction only
    // does not get text too large for the other.
    f.setPointSizeF(font().pointSizeF() * std::max(1.0, std::min(sx, sy)));
    for (int j = 0; j < labelCount(); ++j) {
        for (QLabel* l : {m_tphen[j], m_tebv[j]}) {
            if (l->size() != size) l->setFixedSize(size);
            if (l->font() != f) l->setFont(f);
        }
    }
    for (int j = 0; j < labelCount() && j < m_core.animalCount(); ++j) {
        const RelativesAnimal& a = m_core.animal(j + 1);
        // The calculated value takes the upper half of the cell and the phenotype the lower half,
        // the same order as the boxes in drawCustom.
        m_tebv[j]->move(m_canvas->userToPixel(a.col - 0.8, a.row - 0.9).toPoint());
        m_tphen[j]->move(m_canvas->userToPixel(a.col - 0.8, a.row - 0.52).toPoint());
    }
    // An open editor moves along with its animal. isHidden is used because it tells whether the
    // editor itself was hidden, even while the window is not yet on screen.
    if (m_picked > 0 && m_picked <= m_core.animalCount() && !m_phenPic->isHidden()) showPhenEditor();
}

// The middle of the cell's upper edge, where a link leaves the child. For an animal in column 3,
// row 4 this is (2.5, 3); the link ends at the middle of the parent's lower edge, (col - 0.5,
// row).
QPointF RelativesWindow::topCentre(int k) const
{
    const RelativesAnimal& a = m_core.animal(k);
    return QPointF(a.col - 0.5, a.row - 1);
}

// Shows whatever pedigree m_core now holds, so it must be loaded or finished before the call. The
// built-in pedigrees and a finished custom one all come through here.
void RelativesWindow::showPedigree()
{
    m_phenPic->hide();
    // Every layout switches all links on; a button left offering to switch them on offers to
    // switch them off again.
    if (!m_allLinksOn) {
        m_allLinksOn = true;
        m_allLinks->setText(LT("MV025_0004"));
        fitCaption(m_allLinks);
    }
    // Any phenotype change that was shown but not accepted is dropped here, as the list is filled
    // again from m_core.
    m_shownPhen.clear();
    for (int k = 1; k <= m_core.animalCount(); ++k) m_shownPhen.push_back(m_core.animal(k).phenotype);
    // The label pairs must match the new animal count before redraw, because placeLabels can only
    // move labels that exist.
    setLabelCount(m_core.animalCount());
    redraw();
    for (int j = 0; j < m_core.animalCount(); ++j) m_tphen[j]->setText(numberText(m_shownPhen[j]));
    showLabels(true);
    // Selecting the option that was not selected runs its click handler.
    const bool ebv = m_core.display() == RelativesCore::Display::Ebv;
    QRadioButton* option = ebv ? m_optEbv : m_optInb;
    if (!option->isChecked()) {
        // setChecked does not emit clicked, so the handler connected to that signal has to be
        // called by hand.
        option->setChecked(true);
        if (ebv) OptEbv_Click();
        else OptInb_Click();
    }
    BusyCursor busy(m_ui);
    recomputeResults("MV025_0054");
}

// Draws everything from the window's state; a resize redraws at the new size.
void RelativesWindow::redraw()
{
    // The canvas is cleared first and the key goes beneath the links. In the normal state the
    // links are drawn; while a custom pedigree is being made, the grid, the boxes and the links
    // made so far are drawn instead.
    m_canvas->clear();
    if (m_keyShown) drawKey();
    if (m_core.editState() == RelativesCore::EditState::Normal) drawLinks();
    else drawCustom();
    placeLabels();
}

void RelativesWindow::drawKey()
{
    // One note of the key: a line pointing from the drawing to the note, up to three text keys
    // shown on separate lines, and the position of the text. Unused keys are null and skipped.
    struct Note { QColor colour; double x1, y1, x2, y2; const char* keys[3]; double tx, ty; };
    const Note notes[] = {
        {rgbColor(255, 255, 0), 6.8, 6.25, 7.25, 6.0, {"MV025_0056", "MV025_0057", nullptr}, 7.25, 5.8},
        {rgbColor(0, 255, 0), 6.8, 6.75, 7.25, 7.0, {"MV025_0058", nullptr, nullptr}, 7.25, 6.8},
        {qbColor(12), 6.6, 2.0, 7.25, 2.0, {"MV025_0059", "MV025_0060", nullptr}, 7.25, 1.8},
        {qbColor(7), 7.75, 3.45, 8.0, 3.45, {"MV025_0061", "MV025_0062", "MV025_0063"}, 8.0, 3.25},
    };
    // Canvas text takes the foreground colour, so it is changed for each note and put back
    // afterwards for whoever draws next.
    const QColor fore = m_canvas->foreColor();
    for (const Note& n : notes) {
        m_canvas->line(n.x1, n.y1, n.x2, n.y2, n.colour);
        QStringList lines;
        for (const char* k : n.keys)
            if (k) lines << keyText(k);
        m_canvas->setForeColor(n.colour);
        m_canvas->text(n.tx, n.ty, lines.join(u'\n'));
    }
    m_canvas->setForeColor(fore);
}

void RelativesWindow::drawLinks()
{
    for (int k = 1; k <= m_core.animalCount(); ++k) {
        drawLink(k, true);
        drawLink(k, false);
    }
}

// White while the link counts, light red when it is switched off; drawn over what was there.
void RelativesWindow::drawLink(int k, bool sire)
{
    const RelativesAnimal& a = m_core.animal(k);
    // Zero means the animal has no such parent in the pedigree. Since the line is drawn whole in
    // either colour, a link that was switched can be painted over in place without clearing the
    // canvas.
    const int p = sire ? a.sire : a.dam;
    if (p == 0) return;
    const bool on = sire ? a.sireLinkOn : a.damLinkOn;
    const RelativesAnimal& par = m_core.animal(p);
    const QPointF t = topCentre(k);
    m_canvas->line(t.x(), t.y(), par.col - 0.5, par.row, qbColor(on ? 15 : 12));
}

// Draws the unfinished pedigree. The label widgets are hidden during editing, so each animal is
// painted as a yellow and a green box with its number.
void RelativesWindow::drawCustom()
{
    // A redraw during linking starts with the canvas in exclusive-or mode; the grid and boxes need
    // plain copying to get their own colours.
    m_canvas->setDrawMode(Canvas::DrawMode::Copy);
    for (int k = 1; k <= 9; ++k) {
        m_canvas->line(0, k, 10, k, qbColor(3));
        m_canvas->line(k, 0, k, 10, qbColor(3));
    }
    const QColor fore = m_canvas->foreColor();
    m_canvas->setForeColor(Qt::black);
    for (int k = 1; k <= m_core.animalCount(); ++k) {
        const RelativesAnimal& a = m_core.animal(k);
        const double c = a.col, r = a.row;
        m_canvas->filledBox(c - 0.775, r - 0.9, c - 0.225, r - 0.5, rgbColor(255, 255, 0));
        m_canvas->filledBox(c - 0.775, r - 0.5, c - 0.225, r - 0.1, rgbColor(0, 255, 0));
        m_canvas->setFillStyle(Canvas::FillStyle::Transparent);
        m_canvas->box(c - 0.775, r - 0.9, c - 0.225, r - 0.5, Qt::black);
        m_canvas->box(c - 0.775, r - 0.5, c - 0.225, r - 0.1, Qt::black);
        m_canvas->text(c - 0.7, r - 0.45, QStringLiteral("# ") + numberText(k));
    }
    m_canvas->setForeColor(fore);
    // Links are drawn in exclusive-or mode while they are made: where two cross, or a link
    // crosses the grid or a box, the colours mix as they did then.
    for (const DrawnLink& link : m_drawnLinks) drawCustomLink(link);
    // After the clear the band has to be drawn once again, or the next drawBand, meant to remove
    // it, would put it on the drawing instead.
    if (m_bandEnd) drawBand(*m_bandEnd);
    // drawCustomLink and drawBand leave exclusive-or mode switched on, so the mode that suits the
    // edit state is set last.
    m_canvas->setDrawMode(m_core.editState() == RelativesCore::EditState::Linking ? Canvas::DrawMode::Xor
                                                                                  : Canvas::DrawMode::Copy);
}

// Every link writes its mark at its parent, over the marks of earlier links to that parent.
void RelativesWindow::drawCustomLink(const DrawnLink& link)
{
    // Used both for a link just made and for repeating the links from m_drawnLinks in a redraw, so
    // the two give the same mark and line.
    const RelativesAnimal& par = m_core.animal(link.parent);
    const QColor fore = m_canvas->foreColor();
    m_canvas->setForeColor(Qt::black);
    m_canvas->text(par.col - 0.7, par.row - 0.85, link.mark);
    m_canvas->setForeColor(fore);
    const QPointF t = topCentre(link.child);
    m_canvas->setDrawMode(Canvas::DrawMode::Xor);
    // White in exclusive-or mode inverts what lies beneath: over yellow, (255, 255, 0), the line
    // shows as blue, (0, 0, 255).
    m_canvas->line(t.x(), t.y(), par.col - 0.5, par.row, qbColor(15));
}

// The rubber band from the picked animal; drawn a second time it is gone.
void RelativesWindow::drawBand(QPointF end)
{
    // Starts at m_picked, so that must be a valid animal and must stay the same between drawing a
    // band and removing it.
    const QPointF t = topCentre(m_picked);
    m_canvas->setDrawMode(Canvas::DrawMode::Xor);
    m_canvas->line(t.x(), t.y(), end.x(), end.y(), qbColor(15));
}

void RelativesWindow::drawPhenEditorFace()
{
    // x from 0 to 100, y from 100 at the top to 0: minus below x = 30, plus to 60, accept beyond.
    m_phenPic->setBackColor(rgbColor(255, 0, 0));
    m_phenPic->setScaleCorners(0, 100, 100, 0);
    m_phenPic->clear();
    m_phenPic->setDrawFont(font());
    m_phenPic->setForeColor(Qt::black);
    m_phenPic->setFontSize(12);
    // With 100 at the top edge and y growing upwards, 120 starts the text a fifth of the height
    // above the editor, which moves the large minus sign up. The plus sign then follows on the
    // same line at its own height.
    m_phenPic->text(5, 120, QStringLiteral("-"), Canvas::TextEnd::SameLine);
    m_phenPic->setCurrentY(100);
    m_phenPic->setFontSize(8.25);
    m_phenPic->print(QStringLiteral("+"), Canvas::TextEnd::SameLine);
    m_phenPic->setForeColor(qbColor(15));
    m_phenPic->text(55, 100, LT("MV025_0011"));
}

// Evaluates m_core with its current settings and fills the upper label of each animal, with
// breeding values or inbreeding as the display option says. meanKey names the text put before the
// fitted mean; the mean goes on its button only when breeding values are shown and the mean is
// being fitted. An animal without a result shows zero.
void RelativesWindow::recomputeResults(const char* meanKey)
{
    const RelativesCore::Results r = m_core.evaluate(m_ui);
    if (m_core.display() == RelativesCore::Display::Ebv && m_core.fitMean()) {
        // A mean that could not be estimated shows no number, not the one of earlier data.
        m_fitMean->setText(r.mean ? keyText(meanKey) + strN(5, *r.mean).trimmed() : LT("MV025_0007"));
        fitCaption(m_fitMean);
    }
    for (int j = 0; j < m_core.animalCount() && j < labelCount(); ++j)
        m_tebv[j]->setText(strN(4, j < static_cast<int>(r.values.size()) ? r.values[j] : 0.0));
}

void RelativesWindow::refuse(const char* key)
{
    m_ui.beep();
    m_ui.message(LT(key));
}

// --- Pedigree buttons -----------------------------------------------------------------

void RelativesWindow::PedTen_Click()
{
    if (m_core.editState() != RelativesCore::EditState::Normal) return;
    m_keyShown = false;
    m_core.loadPedigree9();
    showPedigree();
}

// Ignored while a custom pedigree is being made. The key is switched off before showPedigree, as
// the redraw in there would still draw it.
void RelativesWindow::Pedsixteen_Click()
{
    if (m_core.editState() != RelativesCore::EditState::Normal) return;
    m_keyShown = false;
    m_core.loadPedigree16();
    showPedigree();
}

// One button leads through the making of a custom pedigree: the first click starts placing, the
// second starts linking, the third finishes and shows the result. The other two pedigree buttons
// are disabled in between, so the half-made pedigree can't be replaced.
void RelativesWindow::PedCustom_Click()
{
    switch (m_core.editState()) {
    case RelativesCore::EditState::Normal: {
        m_pedCustom->setText(LT("MV025_0035"));
        fitCaption(m_pedCustom);
        m_pedTen->setEnabled(false);
        m_pedSixteen->setEnabled(false);
        m_phenPic->hide();
        m_keyShown = false;
        // m_core enters the custom state before redraw, which chooses by that state between the
        // grid and the normal links.
        m_core.startCustom();
        m_drawnLinks.clear();
        m_bandEnd.reset();
        setLabelCount(1);
        showLabels(false);
        redraw();
        if (!m_instructionsOff) {
            const QString text = QStringList{LT("MV025_0036"), LT("MV025_0037"), LT("MV025_0038"), LT("MV025_0039"),
                                             LT("MV025_0040"), QString(), LT("MV025_0041")}.join(u'\r') + u'\r';
            // Cancel on either instruction message sets this flag, and both messages are skipped
            // from then on in this window.
            m_instructionsOff = m_ui.message(text, MsgButtons::OkCancel, MsgIcon::None, LT("MV025_0042")) == MsgAnswer::Cancel;
        }
        break;
    }
    case RelativesCore::EditState::Placing:
        if (!m_instructionsOff) {
            const QString text = QStringList{LT("MV025_0043"), LT("MV025_0044"), QString(), LT("MV025_0045"), LT("MV025_0046"),
                                             LT("MV025_0047"), LT("MV025_0048"), QString(), LT("MV025_0049")}.join(u'\r') + u'\r';
            m_instructionsOff = m_ui.message(text, MsgButtons::OkCancel, MsgIcon::None, LT("MV025_0050")) == MsgAnswer::Cancel;
        }
        recomputeResults("MV025_0051");
        m_core.startLinking();
        m_pedCustom->setText(LT("MV025_0052"));
        fitCaption(m_pedCustom);
        // No redraw follows here, so the mode for the links and the rubber band has to be set
        // directly.
        m_canvas->setDrawMode(Canvas::DrawMode::Xor);
        break;
    case RelativesCore::EditState::Linking:
        m_pedCustom->setText(LT("MV025_0053"));
        fitCaption(m_pedCustom);
        m_pedTen->setEnabled(true);
        m_pedSixteen->setEnabled(true);
        m_dragging = false;
        m_bandEnd.reset();
        // drawLink doesn't set a drawing mode, so copying must be back before showPedigree or the
        // link colours would mix with the background.
        m_canvas->setDrawMode(Canvas::DrawMode::Copy);
        m_core.finishCustom();
        // The stored links serve only to repeat the drawing during editing; from here on the links
        // are read from m_core.
        m_drawnLinks.clear();
        showPedigree();
        break;
    }
}

// --- Model buttons --------------------------------------------------------------------

void RelativesWindow::AllLinks_Click()
{
    // The button follows its own flag, not the state of the links. If all are on and one is
    // switched off with the mouse, the flag is still true and the next click switches all of them
    // off.
    m_allLinksOn = !m_allLinksOn;
    m_core.setAllLinks(m_allLinksOn);
    m_allLinks->setText(LT(m_allLinksOn ? "MV025_0004" : "MV025_0002"));
    fitCaption(m_allLinks);
    if (m_core.editState() == RelativesCore::EditState::Normal) drawLinks();
    BusyCursor busy(m_ui);
    recomputeResults("MV025_0005");
}

void RelativesWindow::FitMeanButton_Click()
{
    m_core.setFitMean(!m_core.fitMean());
    // This caption stays while inbreeding is shown; with breeding values and the mean fitted,
    // recomputeResults replaces it with the estimated mean.
    m_fitMean->setText(LT(m_core.fitMean() ? "MV025_0007" : "MV025_0008"));
    fitCaption(m_fitMean);
    BusyCursor busy(m_ui);
    recomputeResults("MV025_0009");
}

void RelativesWindow::GlobHerit_Click()
{
    // The values the engine takes for 0 and 1 are offered as 0 and 1.
    if (m_core.heritability() == 0.0001) m_core.setHeritability(0);
    else if (m_core.heritability() == 0.9999) m_core.setHeritability(1);
    // Offered in full, so that OK keeps the value in use.
    for (;;) {
        const std::optional<QString> answer =
            m_ui.inputBox(LT("MV025_0025"), LT("MV025_0026"), strForm(m_core.heritability(), 17));
        // Cancel or a blank answer leaves the loop without a new value. Both ends of the range are
        // allowed, so 0 and 1 are taken, while 1.5 is refused and the question comes again.
        if (!answer || answer->trimmed().isEmpty()) break;
        const double v = Val(*answer);
        if (v >= 0 && v <= 1) {
            m_core.setHeritability(v);
            break;
        }
        refuse("MV025_0027");
    }
    {
        // The calculation runs after Cancel too, since the value may have been set to 0 or 1
        // before the question. The inner block ends the busy cursor before the caption is updated.
        BusyCursor busy(m_ui);
        recomputeResults("MV025_0028");
    }
    // Read from m_core after the calculation, so the button shows the value held then and not the
    // text typed in.
    m_globHerit->setText(LT("MV025_0029") + strN(4, m_core.heritability()).trimmed() + u')');
    fitCaption(m_globHerit);
}

void RelativesWindow::GlobPhen_Click()
{
    const std::optional<QString> answer =
        m_ui.inputBox(LT("MV025_0030"), LT("MV025_0031"), strForm(m_core.defaultPhenotype()));
    if (answer && !answer->trimmed().isEmpty()) {
        const double v = std::nearbyint(Val(*answer));   // halves to the even neighbour
        // The range is that of a signed 16-bit integer and is tested after rounding: 2.5 becomes 2
        // and is taken, while 32767.5 becomes 32768 and only gives a beep, leaving the default as
        // it was.
        if (v >= -32768 && v <= 32767) m_core.setDefaultPhenotype(static_cast<int>(v));
        else m_ui.beep();
    }
    m_globPhen->setText(LT("MV025_0032") + strN(3, m_core.defaultPhenotype()).trimmed() + u')');
    fitCaption(m_globPhen);
    m_core.applyDefaultPhenotype();
    // The shown phenotypes are set together with those in m_core; otherwise the next accept in the
    // editor would write the older numbers back.
    m_shownPhen.assign(m_core.animalCount(), m_core.defaultPhenotype());
    for (int j = 0; j < m_core.animalCount() && j < labelCount(); ++j) m_tphen[j]->setText(numberText(m_shownPhen[j]));
    BusyCursor busy(m_ui);
    recomputeResults("MV025_0033");
}

// Runs on a click and also directly from showPedigree, when the option had to be selected there.
void RelativesWindow::OptEbv_Click()
{
    m_core.setDisplay(RelativesCore::Display::Ebv);
    recomputeResults("MV025_0034");
}

void RelativesWindow::OptInb_Click()
{
    m_core.setDisplay(RelativesCore::Display::Inbreeding);
    recomputeResults("MV025_0034");
}

// --- Mouse ----------------------------------------------------------------------------

void RelativesWindow::Form_MouseDown(double x, double y)
{
    // The coordinates are in cell units. Placing adds an animal, linking starts a drag from the
    // animal under the mouse, and the normal state opens the phenotype editor or switches a link.
    switch (m_core.editState()) {
    case RelativesCore::EditState::Placing: {
        switch (m_core.placeAnimal(x, y)) {
        case RelativesCore::PlaceResult::Placed:
            setLabelCount(m_core.animalCount());
            // Labels stay hidden until the pedigree is finished; the redraw that follows paints
            // the new animal as boxes.
            showLabels(false);
            redraw();
            break;
        case RelativesCore::PlaceResult::NextToUsedRow:
            refuse("MV025_0012");
            break;
        default:
            // A cell that holds an animal already, or no room left: one animal per cell.
            m_ui.beep();
            break;
        }
        return;
    }
    case RelativesCore::EditState::Linking:
        // The result is 0 over an empty cell; then no drag starts, and the release ends with a
        // beep.
        m_picked = m_core.animalAtPoint(x, y);
        m_dragging = m_picked != 0;
        return;
    case RelativesCore::EditState::Normal:
        break;
    }
    if (const int a = m_core.animalAtPoint(x, y)) {
        m_picked = a;
        showPhenEditor();
        return;
    }
    // Links are tried only when no animal was hit, so an animal wins over a link passing through
    // its cell.
    const auto link = m_core.linkAt(x, y);
    if (!link) return;
    // The link is switched before it is drawn, because drawLink takes the colour from the new
    // state.
    m_core.toggleLink(*link);
    drawLink(link->animal, link->sire);
    BusyCursor busy(m_ui);
    recomputeResults(link->sire ? "MV025_0013" : "MV025_0014");
}

void RelativesWindow::Form_MouseMove(double x, double y)
{
    if (m_core.editState() != RelativesCore::EditState::Linking) return;
    if (!m_dragging) {
        m_bandEnd.reset();
        return;
    }
    if (m_bandEnd) drawBand(*m_bandEnd);   // the band drawn last goes
    // The old band must be removed before its end point is overwritten, since it only disappears
    // when drawn again along the same line.
    m_bandEnd = QPointF(x, y);
    drawBand(*m_bandEnd);
}

// Completes a drag from child to parent. m_core decides whether the link is allowed; a refusal
// gives a beep or message and leaves the drawing unchanged, while an accepted link gets a mark
// that depends on the result.
void RelativesWindow::Form_MouseUp(double x, double y)
{
    if (m_core.editState() != RelativesCore::EditState::Linking) return;
    m_dragging = false;
    // Only the band drawn last is taken away: a line to the release point would stay on the
    // drawing when the release comes without a move, or away from the last one.
    if (m_bandEnd) drawBand(*m_bandEnd);
    m_bandEnd.reset();
    // Copied before m_picked is cleared; the band above still needed m_picked to find its starting
    // point.
    const int k = m_picked;
    const int p = m_core.animalAtPoint(x, y);
    m_picked = 0;
    if (k == 0 || p == 0) {
        m_ui.beep();
        return;
    }
    using L = RelativesCore::LinkResult;
    const L r = m_core.linkAnimals(k, p);
    const char* key = nullptr;
    switch (r) {
    case L::NoAnimal: m_ui.beep(); return;
    case L::NotHigherRow: refuse("MV025_0015"); return;
    case L::PlacedAfterChild: refuse("MV025_0016"); return;
    case L::HasBothParents: refuse("MV025_0017"); return;
    case L::HasSire: refuse("MV025_0021"); return;
    case L::HasDam: refuse("MV025_0023"); return;
    case L::SireLinked: key = "MV025_0022"; break;
    case L::DamLinked: key = "MV025_0024"; break;
    case L::NewSire: key = "MV025_0018"; break;
    case L::NewSireAfterDam: key = "MV025_0019"; break;
    case L::NewDam: key = "MV025_0020"; break;
    }
    // Stored with its mark already looked up, so that a later redraw can repeat the link without
    // asking m_core for the result again.
    m_drawnLinks.push_back({k, p, LT(key)});
    drawCustomLink(m_drawnLinks.back());
}

// --- Phenotype editor -----------------------------------------------------------------

void RelativesWindow::showPhenEditor()
{
    const RelativesAnimal& a = m_core.animal(m_picked);
    // Normally the editor sits just below the animal's labels, at 3.88 for row 4. In row 10 it
    // would run from 9.88 past the lower edge at 10, so it goes above the labels instead: from
    // 8.72 it is about 0.39 units high and ends near 9.1, where the upper label begins.
    const double top = a.row > 9.5 ? 8.72 : a.row - 0.12;
    m_phenPic->move(m_canvas->userToPixel(a.col - 0.8, top).toPoint());
    m_phenPic->show();
    // The labels are siblings created after the editor and would otherwise lie over it.
    m_phenPic->raise();
}

// Minus and plus change only the shown number; m_core and the results stay as they are until
// accept. If animal 3 is changed and the editor is then opened on animal 5, accepting there takes
// over both changes.
void RelativesWindow::PhenPic_MouseDown(double x)
{
    if (m_core.editState() != RelativesCore::EditState::Normal) return;
    const int k = m_picked;
    // Without a picked animal, or with a number beyond the current pedigree, the click is ignored,
    // which keeps the index into m_shownPhen within range.
    if (k < 1 || k > static_cast<int>(m_shownPhen.size())) return;
    const int step = m_core.phenotypeStep();
    if (x < 30 || (x > 30 && x < 60)) {
        double& v = m_shownPhen[k - 1];
        v += x < 30 ? -step : step;
        m_tphen[k - 1]->setText(strForm(v));
        return;
    }
    // Accept: every phenotype changed since the last accept counts now.
    for (int i = 1; i <= m_core.animalCount(); ++i) m_core.setPhenotype(i, m_shownPhen[i - 1]);
    m_phenPic->hide();
    BusyCursor busy(m_ui);
    recomputeResults("MV025_0055");
}

// Opens the phenotype editor for a press on either label of an animal in the normal state. In the
// other states, events take the usual route.
bool RelativesWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_core.editState() == RelativesCore::EditState::Normal) {
        for (int j = 0; j < labelCount(); ++j) {
            if (watched == m_tphen[j] || watched == m_tebv[j]) {
                if (j >= m_core.animalCount()) return false;
                m_picked = j + 1;
                showPhenEditor();
                // Returning true ends the event here; a QLabel would pass the press on to the
                // canvas, which would handle it a second time.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavir
