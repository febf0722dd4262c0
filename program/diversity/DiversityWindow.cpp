#include "DiversityWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "DiversityFile.h"
#include "LangTexts.h"
#include "NumberText.h"
#include "Palette.h"
#include "ScrollFocus.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"
#include "WindowState.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

// Layout, in twips.
constexpr int kRowPitch = 453;
constexpr int kRowsTop = 1360;
constexpr int kTitleHeight = 600;
constexpr int kLowerHeight = 3135;
constexpr int kGap = 70;          // between the rows and the lower boxes
constexpr int kBottom = 45;       // below the lower boxes
constexpr int kWindowBase = 5280; // the window's height without its rows
constexpr int kLocusLeft = 5500;  // over the last 35 of the population frames
constexpr int kFrameWidth = 5415;
constexpr int kVwWidth = 1100;
constexpr int kVwOverlap = 50;    // the within-variance frames over the locus frames' edge
constexpr int kScrollBarRoom = 300;

int px(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }
QRect tw(double left, double top, double width, double height)
{
    return QRect(px(left), px(top), std::max(1, px(width)), std::max(1, px(height)));
}

// A number as the boxes show it: a blank before a value of 0 or more.
QString signedText(double v) { return (v >= 0 ? QStringLiteral(" ") : QString()) + numberText(v, 7); }
QString plainText(int v) { return QString::number(v); }

// A typed number that goes into a whole-number field: nearest, halves to even.
int wholeNumber(double v)
{
    const double r = std::nearbyint(v);
    return static_cast<int>(std::clamp(r, -32768.0, 32767.0));
}

QString divStrN(int width, double v) { return strNWithMarks(width, v, LT("MV010_0023"), LT("MV010_0024")); }

double locusPitch(int loci) { return loci < 10 ? 4540.0 / loci : 4540.0 / 9; }
constexpr double kMinPitch = 390;   // a frequency box still shows ".25"

QFrame* panel(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

QLabel* label(QWidget* parent, const char* name, QRect r, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setAlignment(align);
    return l;
}

} // namespace

DiversityWindow::DiversityWindow(UiServices& ui, int number, QWidget* parent)
    : QWidget(parent), m_ui(ui), m_number(number), m_random(Random::global()), m_optimiser(m_model, m_random)
{
    setObjectName(QString::fromLatin1(Key));
    QFont f = font();
    f.setPointSizeF(8);
    setFont(f);
    buildControls();
    SetCaptionsDiversity(this);
    setWindowTitle(QStringLiteral("Opening"));

    m_breeds->setText(plainText(6));
    m_total->setText(plainText(100));
    m_loci->setText(plainText(5));
    m_weight->setText(plainText(1));
    {
        BusyCursor busy(m_ui);
        generateParas();
        buildRows();
    }
    Calculate();
    m_model.graph.varAxisMin = m_model.graph.varAxisMax = m_model.measureSaved().weighted;
    CalcVarWithin();
    DrawGraphAxes();
    Calculate();
    InitialOptimise();
    // The caption says "Opening" until the opening searches have ended.
    queue({0, DiversityObjective::MaxVariance, 0, 0, [this, number] {
               QString title = LT("MV010_0004");
               if (number > 1) title += u'(' + QString::number(number) + u')';
               setWindowTitle(title);
               m_loading = false;
           }});
}

DiversityWindow::~DiversityWindow()
{
    m_jobs.clear();
    m_afterIdle.clear();
    m_afterSearch.clear();
}

// --- Building --------------------------------------------------------------------------

void DiversityWindow::buildControls()
{
    const auto edit = [](QWidget* parent, const char* name, QRect r) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(r);
        return e;
    };
    const auto button = [](QWidget* parent, const char* name, QRect r) {
        auto* b = new QPushButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        return b;
    };
    // Every control sits on one sheet of the size the rows and columns need; where the window
    // is smaller (a small main window, many loci), the sheet scrolls.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_sheetScroll = new QScrollArea(this);
    m_sheetScroll->setObjectName(QStringLiteral("SheetArea"));
    m_sheetScroll->setFrameShape(QFrame::NoFrame);
    m_sheetScroll->setWidgetResizable(true);
    scrollWithFocus(m_sheetScroll);
    m_sheetScroll->installEventFilter(this);
    m_sheet = new QWidget;
    m_sheet->setObjectName(QStringLiteral("Sheet"));
    m_sheet->installEventFilter(this);
    m_sheetScroll->setWidget(m_sheet);
    outer->addWidget(m_sheetScroll);

    label(m_sheet, "Label1", tw(2700, 110, 2760, 255), Qt::AlignRight | Qt::AlignVCenter);
    m_breeds = edit(m_sheet, "BreedsText", tw(5520, 75, 495, 285));
    label(m_sheet, "Label3", tw(2700, 470, 2760, 255), Qt::AlignRight | Qt::AlignVCenter);
    m_total = edit(m_sheet, "TotalSavedText", tw(5520, 435, 495, 285));
    label(m_sheet, "Label5", tw(6060, 110, 2040, 255), Qt::AlignRight | Qt::AlignVCenter);
    m_loci = edit(m_sheet, "LociText", tw(8160, 75, 375, 285));
    label(m_sheet, "Label4", tw(6060, 470, 2040, 255), Qt::AlignRight | Qt::AlignVCenter);
    m_alleles = edit(m_sheet, "Text1", tw(8160, 435, 375, 285));
    // Every locus has two alleles: a typed count would stand beside results that ignore it.
    m_alleles->setReadOnly(true);
    // The upper buttons end where the lower ones begin, rather than a pixel over them.
    m_open = button(m_sheet, "OpenButton", tw(540, 40, 1500, 360));
    m_save = button(m_sheet, "SaveButton", tw(540, 400, 1500, 375));
    m_reset = button(m_sheet, "resetButton", tw(9240, 40, 1500, 360));
    m_update = button(m_sheet, "updateButton", tw(9240, 400, 1500, 375));

    m_titleFrame = panel(m_sheet, "TitleFrame");
    m_titleFrame->setGeometry(tw(120, 760, kFrameWidth, kTitleHeight));
    label(m_titleFrame, "TitleLabel", tw(120, 30, 3000, 255));
    label(m_titleFrame, "Label2", tw(120, 300, 5200, 255));
    m_locusTitleFrame = panel(m_sheet, "LocusTitleFrame");
    m_locusTitle = label(m_locusTitleFrame, "LocusTitle", tw(45, 30, 4400, 255), Qt::AlignCenter);
    m_vwTitleFrame = panel(m_sheet, "VWTitleFrame");
    auto* vwTitle = label(m_vwTitleFrame, "Label6", tw(45, 30, kVwWidth - 90, kTitleHeight - 60), Qt::AlignCenter);
    vwTitle->setWordWrap(true);

    m_rowsScroll = new QScrollArea(m_sheet);
    m_rowsScroll->setObjectName(QStringLiteral("RowsArea"));
    m_rowsScroll->setFrameShape(QFrame::NoFrame);
    m_rowsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollWithFocus(m_rowsScroll);
    m_rowsHost = new QWidget;
    m_rowsScroll->setWidget(m_rowsHost);
    m_controlFrame = panel(m_rowsHost, "ControlFrame");
    m_locusFrame = panel(m_rowsHost, "LocusFrame");
    m_vwFrame = panel(m_rowsHost, "VWFrame");
    // Where the within-variance frames overlap the locus frames, the locus frames lie on top:
    // with many loci the last frequency boxes reach into the overlap.
    m_locusFrame->raise();
    m_locusTitleFrame->raise();

    m_distanceBox = new Canvas(m_sheet);
    m_distanceBox->setObjectName(QStringLiteral("DistanceBox"));
    m_distanceButton = button(m_distanceBox, "DistanceButton", tw(120, 2640, 2535, 375));
    m_moreFit = button(m_distanceBox, "MoreFit", tw(1920, 2700, 735, 255));
    m_moreFit->hide();

    m_results = new QGroupBox(m_sheet);
    m_results->setObjectName(QStringLiteral("ResultsFrame"));
    struct Result { const char* caption; const char* value; int top; };
    for (const Result& r : {Result{"LabelBetween", "LabelBetween1", 480}, Result{"LabelWithin", "LabelWithin1", 840},
                            Result{"LabelTotal", "LabelTotal1", 1200}, Result{"LabelWeighted", "LabelWeighted1", 2280},
                            Result{"LabelMerit", "LabelMerit1", 2640}}) {
        label(m_results, r.caption, tw(45, r.top, 2340, 255), Qt::AlignRight | Qt::AlignVCenter);
        label(m_results, r.value, tw(2400, r.top, 660, 255), Qt::AlignRight | Qt::AlignVCenter);
    }
    // The longest caption takes a second line, upwards into the room under the frame's title.
    auto* between = m_results->findChild<QLabel*>(QStringLiteral("LabelBetween"));
    between->setGeometry(tw(45, 480 + 255 - 420, 2340, 420));
    between->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    between->setWordWrap(true);
    // The weight box holds its whole range, " -1000000" included, ending where the values end.
    label(m_results, "LabelWeight", tw(120, 1710, 1920, 255), Qt::AlignRight | Qt::AlignVCenter);
    m_weight = edit(m_results, "WeightText", tw(2100, 1680, 960, 285));

    m_graph = new Canvas(m_sheet);
    m_graph->setObjectName(QStringLiteral("Graph"));
    m_graph->setFocusPolicy(Qt::ClickFocus);   // a click commits the box being edited first
    QFont small = font();
    small.setPointSizeF(7);
    m_maxMerit = button(m_graph, "MaxMeritButton", tw(0, 1480, 480, 180));
    m_maxVar = button(m_graph, "MaxVarButton", tw(4230, 2895, 480, 180));
    m_wipe = button(m_graph, "Wipe", tw(20, 2820, 540, 255));
    for (QPushButton* b : {m_maxMerit, m_maxVar, m_wipe}) b->setFont(small);
    m_graph->setDrawFont(small);

    connect(m_open, &QPushButton::clicked, this, &DiversityWindow::clickOpen);
    connect(m_save, &QPushButton::clicked, this, &DiversityWindow::clickSave);
    connect(m_reset, &QPushButton::clicked, this, &DiversityWindow::clickNewSimulation);
    connect(m_maxMerit, &QPushButton::clicked, this, &DiversityWindow::clickMaxMerit);
    connect(m_maxVar, &QPushButton::clicked, this, &DiversityWindow::clickMaxVar);
    connect(m_wipe, &QPushButton::clicked, this, &DiversityWindow::clickWipe);
    connect(m_distanceButton, &QPushButton::clicked, this, &DiversityWindow::clickDistanceButton);
    connect(m_moreFit, &QPushButton::clicked, this, &DiversityWindow::clickMoreFit);
    // The update button only takes the focus, so the box being edited commits its value.
    connect(m_graph, &Canvas::mousePressed, this, [this](double x, double y) { clickGraph(x, y); });
    onLeave(m_breeds, [this] { breedsLeft(); });
    onLeave(m_loci, [this] { lociLeft(); });
    onLeave(m_total, [this] { totalLeft(); });
    connect(m_weight, &QLineEdit::textChanged, this, [this] { weightChanged(); });
    setRowCount(1);
    setFreqBoxes(1, 1);   // element 1 of the locus labels and boxes, for the caption table
}

void DiversityWindow::onLeave(QLineEdit* box, std::function<void()> reaction)
{
    m_leave[box] = std::move(reaction);
    box->installEventFilter(this);
}

QLineEdit* DiversityWindow::box(const QString& name) const { return findChild<QLineEdit*>(name); }

QLabel* DiversityWindow::resultLabel(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }

QLineEdit* DiversityWindow::freqBox(int pop, int locus) const
{
    return m_freq.at(static_cast<size_t>(pop * m_model.numLoci() + locus));
}

void DiversityWindow::editBox(QLineEdit* box, const QString& text)
{
    box->setText(text);
    if (auto it = m_leave.find(box); it != m_leave.end()) {
        const auto reaction = it->second;   // a rebuild may take the box away
        reaction();
    }
}

// A control taken away: the click that took the focus from the box whose reaction rebuilds
// the rows may still be on its way to it, so it goes once that event has been delivered.
void DiversityWindow::retire(QWidget* w)
{
    m_leave.erase(static_cast<QLineEdit*>(qobject_cast<QLineEdit*>(w)));
    disconnect(w, nullptr, this, nullptr);
    w->removeEventFilter(this);
    w->hide();
    w->setObjectName(QString());
    w->deleteLater();
}

// Row controls: element 0 keeps the texts the caption table gave it; the others copy them.
void DiversityWindow::setRowCount(int n)
{
    while (static_cast<int>(m_rows.size()) > n) {
        Row& r = m_rows.back();
        for (QWidget* w : std::initializer_list<QWidget*>{r.number, r.merit, r.available, r.saved, r.bar, r.fix, r.varWithin})
            retire(w);
        m_rows.pop_back();
    }
    while (static_cast<int>(m_rows.size()) < n) {
        const int i = static_cast<int>(m_rows.size());
        const QString idx = QStringLiteral("(%1)").arg(i + 1);
        Row r;
        const int top = 300 + i * kRowPitch;
        r.number = new QLabel(m_controlFrame);
        r.number->setObjectName(QStringLiteral("LabelBreed") + idx);
        r.number->setGeometry(tw(120, top + 45, 255, 255));
        const auto edit = [&](const char* name, int left) {
            auto* e = new QLineEdit(m_controlFrame);
            e->setObjectName(QString::fromLatin1(name) + idx);
            e->setGeometry(tw(left, top, 720, 285));
            return e;
        };
        r.merit = edit("MeritText", 540);
        r.available = edit("AvailableText", 1380);
        r.saved = edit("SavedText", 2220);
        r.bar = new QScrollBar(Qt::Horizontal, m_controlFrame);
        r.bar->setObjectName(QStringLiteral("ChangeSaved") + idx);
        r.bar->setFocusPolicy(Qt::StrongFocus);   // a click commits the box being edited first
        r.bar->setGeometry(tw(3050, top + 15, 1575, 255));
        r.fix = new QCheckBox(m_controlFrame);
        r.fix->setObjectName(QStringLiteral("FixSaved") + idx);
        r.fix->setGeometry(tw(4800, top, 580, 255));   // "Fix" needs more than 255; ends at the locus frame
        r.varWithin = new QLabel(m_vwFrame);
        r.varWithin->setObjectName(QStringLiteral("LabelVW") + idx);
        r.varWithin->setGeometry(tw(240, top + 60, 700, 255));
        r.varWithin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (i > 0) {
            r.fix->setText(m_rows[0].fix->text());
            r.fix->setToolTip(m_rows[0].fix->toolTip());
            r.number->setText(signedText(i + 1));
        }
        connect(r.bar, &QScrollBar::valueChanged, this, [this, i](int v) { barMoved(i, v); });
        connect(r.fix, &QCheckBox::toggled, this, [this, i](bool on) { fixClicked(i, on); });
        onLeave(r.merit, [this, i] { meritLeft(i); });
        onLeave(r.available, [this, i] { availableLeft(i); });
        onLeave(r.saved, [this, i] { savedLeft(i); });
        for (QWidget* w : std::initializer_list<QWidget*>{r.number, r.merit, r.available, r.saved, r.bar, r.fix, r.varWithin})
            w->show();
        m_rows.push_back(r);
    }
}

// Frequency boxes, population by population; each knows its own population and locus.
void DiversityWindow::setFreqBoxes(int pops, int loci)
{
    for (size_t k = 1; k < m_freq.size(); ++k) retire(m_freq[k]);
    if (m_freq.empty()) {
        auto* e = new QLineEdit(m_locusFrame);
        e->setObjectName(QStringLiteral("FreqText(1)"));
        onLeave(e, [this] { freqLeft(0, 0); });
        m_freq.push_back(e);
    }
    m_freq.resize(1);
    for (size_t j = 1; j < m_locusLabels.size(); ++j) retire(m_locusLabels[j]);
    if (m_locusLabels.empty()) {
        auto* l = new QLabel(m_locusTitleFrame);
        l->setObjectName(QStringLiteral("LabelLocus(1)"));
        m_locusLabels.push_back(l);
    }
    m_locusLabels.resize(1);

    const double w = m_pitch;
    const double first = loci == 1 ? 1800 : w / loci;
    const int boxWidth = static_cast<int>(std::min(w - 40, 480.0));
    for (int j = 0; j < loci; ++j) {
        QLabel* l = j == 0 ? m_locusLabels[0] : new QLabel(m_locusTitleFrame);
        if (j > 0) {
            l->setObjectName(QStringLiteral("LabelLocus(%1)").arg(j + 1));
            l->setText(signedText(j + 1));
            m_locusLabels.push_back(l);
        }
        l->setGeometry(tw(first + 40 + j * w, 300, boxWidth - 40, 255));   // 40 right of its box
        l->show();
    }
    for (int i = 0; i < pops; ++i)
        for (int j = 0; j < loci; ++j) {
            const int k = i * loci + j;
            QLineEdit* e = k == 0 ? m_freq[0] : new QLineEdit(m_locusFrame);
            if (k > 0) {
                e->setObjectName(QStringLiteral("FreqText(%1)").arg(k + 1));
                m_freq.push_back(e);
                onLeave(e, [this, i, j] { freqLeft(i, j); });
            }
            e->setGeometry(tw(first + j * w, 300 + i * kRowPitch, boxWidth, 285));
            e->show();
        }
}

void DiversityWindow::layoutRows()
{
    const int n = m_model.numPops(), loci = m_model.numLoci();
    const double w = m_pitch;
    const int frameHeight = kRowPitch * n + 250;
    const int locusWidth = static_cast<int>(std::lround(loci * w));
    const int vwLeft = kLocusLeft + locusWidth - kVwOverlap;
    m_controlFrame->setGeometry(tw(120, 0, kFrameWidth, frameHeight));
    m_locusFrame->setGeometry(tw(kLocusLeft, 0, locusWidth, frameHeight));
    m_vwFrame->setGeometry(tw(vwLeft, 0, kVwWidth, frameHeight));
    m_locusTitleFrame->setGeometry(tw(kLocusLeft, 760, locusWidth, kTitleHeight));
    m_locusTitle->setGeometry(tw(45, 30, locusWidth - 90, 255));
    m_vwTitleFrame->setGeometry(tw(vwLeft, 760, kVwWidth, kTitleHeight));
    const int contentWidth = vwLeft + kVwWidth + 120;
    m_rowsHost->resize(px(contentWidth), px(frameHeight));
    m_rowsHost->update();

    // The window: every row, the lower boxes beneath.
    const int fullHeight = kRowsTop + kRowPitch * n + 250 + kGap + kLowerHeight + kBottom;
    const int minHeight = kRowsTop + kRowPitch * std::min(n, 2) + 250 + kGap + kLowerHeight + kBottom;
    // Rows that the area cannot show scroll; their scroll bar gets room of its own.
    m_rowsBarRoom = rowsScroll(n);
    const int width = std::max(contentWidth + (m_rowsBarRoom ? kScrollBarRoom : 0), 11265);
    const QSize least(px(width), px(minHeight));
    m_sheetLeast = least;
    m_sheetFullHeight = px(fullHeight);
    fitSheet();
    // In its normal state the window is 453 twips a row over 5280 twips high (never less than
    // its controls need), as far as the main window's area holds it; the sheet scrolls what
    // the area cannot show.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    const QSize decoration = frame ? frame->size() - size() : QSize();
    setMinimumSize(area ? least.boundedTo(area->viewport()->size() - decoration).expandedTo(QSize(1, 1)) : least);
    keepMinimumInArea();
    QWidget* outer = frame ? static_cast<QWidget*>(frame) : this;
    if (!outer->isMaximized() && !outer->isMinimized()) {
        // Before it has a frame, the window leaves room for the frame it will get.
        const int decorationHeight = frame ? decoration.height()
                                           : style()->pixelMetric(QStyle::PM_TitleBarHeight)
                                                 + style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        const QSize wanted(px(width), std::max(px(fullHeight), px(kRowPitch * n + kWindowBase) - decorationHeight));
        if (area) placeInside(frame, wanted + decoration, area->viewport()->rect());
        else if (frame) frame->resize(wanted + decoration);
        else resize(wanted);
    }
    placeLowerBoxes();
}

void DiversityWindow::fitSheet()
{
    // The rows' own scroll bar stands at the sheet's right edge, out of sight where the sheet
    // scrolls across (and over the last column where the sheet left it no room): there the
    // sheet holds every row and scrolls down, its bar at the window's edge.
    const QSize room = m_sheetScroll->maximumViewportSize();
    const bool whole = room.width() >= m_sheetLeast.width() && room.height() >= m_sheetLeast.height();
    const int height = whole && m_rowsBarRoom ? m_sheetLeast.height() : std::max(m_sheetFullHeight, m_sheetLeast.height());
    m_sheet->setMinimumSize(m_sheetLeast.width(), height);
}

void DiversityWindow::keepMinimumInArea()
{
    // Lowered as the area shrinks, so Tile and Cascade never keep the window at a size an
    // area of another size allowed; raised again by the next rebuild.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area) return;
    if (m_areaViewport != area->viewport()) {
        if (m_areaViewport) m_areaViewport->removeEventFilter(this);
        m_areaViewport = area->viewport();
        m_areaViewport->installEventFilter(this);
    }
    if (!frame->isMaximized() && !frame->isMinimized()) m_frameDecoration = frame->size() - size();
    const QSize room = (area->viewport()->size() - m_frameDecoration).expandedTo(QSize(1, 1));
    if (minimumWidth() > room.width() || minimumHeight() > room.height()) setMinimumSize(minimumSize().boundedTo(room));
}

void DiversityWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    keepMinimumInArea();
}

bool DiversityWindow::rowsScroll(int pops) const
{
    const auto* frame = qobject_cast<const QMdiSubWindow*>(parentWidget());
    if (!frame || !frame->mdiArea()) return false;
    const int room = frame->mdiArea()->viewport()->height() - (frame->height() - height());
    return px(kRowsTop + kRowPitch * pops + 250 + kGap + kLowerHeight + kBottom) > room;
}

// The three lower boxes stay at the bottom; the rows take the height between.
void DiversityWindow::placeLowerBoxes()
{
    if (!m_graph) return;
    const int hTw = pixelsToTwips(m_sheet->height());
    const int minRowsHeight = kRowPitch * std::min(m_model.numPops(), 2) + 250;
    const int lowerTop = std::max(hTw - kLowerHeight - kBottom, kRowsTop + minRowsHeight + kGap);
    const int rowsHeight = std::min(kRowPitch * std::max(m_model.numPops(), 1) + 250, lowerTop - kGap - kRowsTop);
    m_rowsScroll->setGeometry(0, px(kRowsTop), m_sheet->width(), px(rowsHeight) + 2);
    m_distanceBox->setGeometry(tw(120, lowerTop, 2895, kLowerHeight));
    m_results->setGeometry(tw(3120, lowerTop, 3135, kLowerHeight));
    m_graph->setGeometry(tw(6360, lowerTop, 4750, kLowerHeight));
}

bool DiversityWindow::eventFilter(QObject* watched, QEvent* e)
{
    // A box's reaction runs when the focus moves on to another control of this window; not
    // on Return, nor when another window or a message box takes the focus.
    if (e->type() == QEvent::FocusOut) {
        auto it = m_leave.find(static_cast<QLineEdit*>(qobject_cast<QLineEdit*>(watched)));
        QWidget* now = QApplication::focusWidget();
        if (it != m_leave.end() && now && now != watched && isAncestorOf(now)) {
            const auto reaction = it->second;   // a rebuild may take the box away
            reaction();
        }
    }
    if (e->type() == QEvent::Resize && watched == m_sheetScroll) fitSheet();
    if (e->type() == QEvent::Resize && m_areaViewport && watched == m_areaViewport) keepMinimumInArea();
    if (watched == m_sheet && e->type() == QEvent::Resize) {
        placeLowerBoxes();
        refreshOverlay();
        m_sheet->update();   // the part a wider frame uncovers is otherwise left unpainted
    }
    return QWidget::eventFilter(watched, e);
}

void DiversityWindow::generateParas()
{
    DiversityScenario& s = m_model.s;
    s.numPops = std::clamp(wholeNumber(Val(m_breeds->text())), DiversityMinPops, DiversityMaxPops);
    s.numConserve = std::clamp(wholeNumber(Val(m_total->text())), 0, DiversityMaxCount);
    s.numLoci = std::clamp(wholeNumber(Val(m_loci->text())), DiversityMinLoci, DiversityMaxLoci);
    s.weight = Val(m_weight->text());
    if (!fitsSingle(s.weight)) s.weight = 1;   // the box refuses such a weight
    m_model.generate(m_random);
}

void DiversityWindow::buildRows()
{
    BusyCursor busy(m_ui);
    m_editsEnabled = false;
    const int n = m_model.numPops(), loci = m_model.numLoci();
    m_model.fixed.assign(static_cast<size_t>(n), 0);
    if (!m_rows.empty()) m_rows[0].fix->setChecked(false);
    setRowCount(n);
    for (Row& r : m_rows) {
        QSignalBlocker block(r.fix);
        r.fix->setChecked(false);
    }
    enableSavedRows();
    m_model.takeMeritRange();
    m_model.sumAvailable();
    for (int i = 0; i < n; ++i) {
        Row& r = m_rows[static_cast<size_t>(i)];
        r.merit->setText(signedText(m_model.s.merit[i]));
        r.available->setText(signedText(m_model.s.available[i]));
        {
            QSignalBlocker block(r.bar);
            r.bar->setRange(0, std::max(m_model.s.available[i], 0));
        }
        r.saved->setText(plainText(m_model.s.saved[i]));
    }
    m_locusTitle->setText(LT("MV010_0005"));
    // Many loci narrow the columns so the window stays inside the main window's area.
    m_pitch = locusPitch(loci);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->mdiArea()) {
        const int room = pixelsToTwips(frame->mdiArea()->viewport()->width() - (frame->width() - width()) - 4);
        const int scrollBar = rowsScroll(n) ? kScrollBarRoom : 0;
        const double fit = double(room - kLocusLeft + kVwOverlap - kVwWidth - 120 - scrollBar) / loci;
        if (fit < m_pitch) m_pitch = std::max(fit, kMinPitch);
    }
    setFreqBoxes(n, loci);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < loci; ++j) freqBox(i, j)->setText(signedText(m_model.s.freqAt(i, j)));
    layoutRows();
    m_distanceBox->clear();
    CalcVarWithin();
    showDistances();

    if (m_model.totalAvailable < m_model.s.numConserve) {
        m_ui.beep();
        m_ui.inform(LT("MV010_0006") + signedText(m_model.s.numConserve) + LT("MV010_0007")
                    + signedText(m_model.totalAvailable) + LT("MV010_0008"));
        m_model.s.numConserve = m_model.totalAvailable;
    }
    rebalanceSaved(-1);
    m_breeds->setText(signedText(n));
    m_total->setText(signedText(m_model.s.numConserve));
    m_loci->setText(signedText(loci));
    m_weight->setText(signedText(m_model.s.weight));
    m_editsEnabled = true;
}

void DiversityWindow::rebuild(bool newScenario)
{
    if (m_search.isRunning()) {   // refused: the search holds the rows it would take away
        m_ui.beep();
        m_ui.inform(LT("MV010_0015"));
        return;
    }
    if (m_fit.isRunning()) {   // a cluster fit gives way first
        whenIdle([this, newScenario] { rebuild(newScenario); });
        return;
    }
    if (newScenario) generateParas();
    buildRows();
    Calculate();
    m_model.graph.varAxisMin = m_model.graph.varAxisMax = m_model.measureSaved().weighted;
    CalcVarWithin();
    DrawGraphAxes();
    Calculate();
    if (m_distanceView == DistanceView::Diagram) {
        m_distanceView = DistanceView::Matrix;
        m_distanceButton->setGeometry(tw(120, 2640, 2535, 375));
        m_moreFit->hide();
        m_distanceButton->setText(LT("MV010_0017"));
    }
    showDistances();
    InitialOptimise();
}

// --- Measures and drawing --------------------------------------------------------------

bool DiversityWindow::savedShort() const { return m_model.savedSum() != m_model.s.numConserve; }

void DiversityWindow::Calculate()
{
    if (savedShort()) m_ui.inform(LT("MV010_0022"));
    showMeasures();
}

void DiversityWindow::showMeasures()
{
    const DiversityMeasures m = m_model.measureSaved();
    resultLabel("LabelMerit1")->setText(divStrN(6, m.meanMerit));
    resultLabel("LabelWithin1")->setText(divStrN(6, m.within));
    resultLabel("LabelTotal1")->setText(divStrN(6, m.total));
    resultLabel("LabelBetween1")->setText(divStrN(6, m.between));
    resultLabel("LabelWeighted1")->setText(divStrN(6, m.weighted));
    m_graph->point(m.weighted, m.meanMerit, qbColor(m_pointColour));
    m_markRing = QPointF(m.weighted, m.meanMerit);
    refreshOverlay();
}

void DiversityWindow::CalcVarWithin()
{
    const std::vector<double> v = m_model.varWithin();
    for (size_t i = 0; i < v.size() && i < m_rows.size(); ++i) m_rows[i].varWithin->setText(divStrN(6, v[i]));
}

void DiversityWindow::showDistances()
{
    m_distances = calcDistances(m_model.s);
    if (m_distanceView != DistanceView::Matrix) return;
    Canvas& c = *m_distanceBox;
    const int n = m_model.numPops();
    c.setBackColor(qbColor(11));
    c.setForeColor(qbColor(0));
    c.setScaleCorners(0, 0, 1.15 * n, 1.35 * n);
    c.setFontFamily(n < 7 ? LT("MV010_0031") : LT("MV010_0032"));
    c.setFontSize(n < 7 ? 8 : std::max(5.0, std::floor(55.0 / n)));
    // Each number has one unit of the box each way; with many populations the font shrinks
    // until a three-character number fits, so neighbouring numbers never run into each other.
    for (double size = c.drawFont().pointSizeF(); size > 3 && (c.textWidth(QStringLiteral("8.88")) > 1 || c.textHeight() > 1);) {
        size -= 0.5;
        c.setFontSize(size);
    }
    c.clear();
    for (int j = 1; j <= n; ++j) c.text(j, 0, printNumber(j), Canvas::TextEnd::SameLine);
    for (int i = 1; i <= n; ++i) {
        c.text(0, i, printNumber(i), Canvas::TextEnd::SameLine);
        for (int j = 1; j <= n; ++j)
            c.text(j, i, i == j ? QStringLiteral(" - ") : divStrN(3, m_distances.at(i - 1, j - 1)), Canvas::TextEnd::SameLine);
    }
}

void DiversityWindow::DrawGraphAxes()
{
    m_model.graph.boardWidthTwips = pixelsToTwips(std::max(m_graph->width(), 1));
    m_model.graph.boardHeightTwips = pixelsToTwips(std::max(m_graph->height(), 1));
    m_model.graphAxes();
    drawBoard();
}

// Draws the board with the scale of the last drawing, which a widening search has just made.
void DiversityWindow::drawBoard()
{
    const DiversityGraphAxes& g = *m_model.graph.drawn;
    const double ms = g.maxMerit - g.minMerit, vs = g.hi - g.lo;
    Canvas& c = *m_graph;
    c.setBackColor(qbColor(1));
    c.setForeColor(qbColor(15));
    c.setScaleCorners(g.left, g.top, g.right, g.bottom);
    c.clear();
    c.filledBox(g.lo - 0.05 * vs, g.minMerit - 0.05 * ms, g.hi + 0.025 * vs, g.maxMerit + 0.025 * ms, qbColor(0));
    c.box(g.lo - 0.05 * vs, g.minMerit - 0.05 * ms, g.hi + 0.025 * vs, g.maxMerit + 0.025 * ms, qbColor(7));
    const double quarter[5] = {0, 0.25, 0.5, 0.75, 1};
    const double meritF[5] = {0.2, 0.39625, 0.5925, 0.78875, 0.985};
    const double varF[5] = {0.095, 0.29, 0.5, 0.7, 0.91};
    const double w = g.right - g.left, h = g.top - g.bottom;
    // The Wipe button stands over the start of the first variance number: that number starts
    // right of the button, so its point is not hidden.
    const double afterWipe = c.pixelToUser(m_wipe->geometry().right() + 2, 0).x();
    for (int k = 0; k < 5; ++k) {
        const double m = g.minMerit + quarter[k] * ms, v = g.lo + quarter[k] * vs;
        c.line(g.lo - 0.05 * vs, m, g.lo - 0.065 * vs, m, qbColor(7));
        c.line(v, g.minMerit - 0.05 * ms, v, g.minMerit - 0.075 * ms, qbColor(7));
        c.setForeColor(qbColor(15));
        c.text(g.left + 0.005 * w, g.bottom + meritF[k] * h, divStrN(4, m));
        c.text(k == 0 ? std::max(g.left + varF[k] * w, afterWipe) : g.left + varF[k] * w, g.bottom + 0.12 * h, divStrN(5, v));
    }
    c.setForeColor(qbColor(14));
    c.text(g.left + 0.005 * w, g.bottom + 0.67 * h, LT("MV010_0028"));
    c.text(g.left + 0.4 * w, g.bottom + 0.07 * h, LT("MV010_0029"));
    c.setForeColor(qbColor(15));
    m_markRing.reset();
    m_targetRing.reset();
    refreshOverlay();
}

void DiversityWindow::overlayRing(double x, double y, double radius, const QColor& colour)
{
    Canvas& c = *m_graph;
    const QPointF centre = c.userToPixel(x, y);
    const double r = std::abs(c.userToPixel(x + radius, y).x() - centre.x());
    constexpr int segments = 24;
    QPointF prev = c.pixelToUser(centre + QPointF(r, 0));
    for (int s = 1; s <= segments; ++s) {
        const double a = 2 * M_PI * s / segments;
        const QPointF p = c.pixelToUser(centre + QPointF(r * std::cos(a), r * std::sin(a)));
        c.overlayLine(prev.x(), prev.y(), p.x(), p.y(), colour);
        prev = p;
    }
}

// The current point's white ring and the target's green ring sit on the overlay, so moving
// them never disturbs the dots beneath.
void DiversityWindow::refreshOverlay()
{
    if (!m_graph) return;
    m_graph->clearOverlay();
    if (!m_model.graph.drawn) return;
    const double radius = m_model.graph.drawn->markRadius;
    if (m_markRing) overlayRing(m_markRing->x(), m_markRing->y(), radius, qbColor(15));
    if (m_targetRing) overlayRing(m_targetRing->x(), m_targetRing->y(), 1.5 * radius, qbColor(10));
}

void DiversityWindow::nextTraceColour()
{
    ++m_pointColour;
    if (m_pointColour < 11 || m_pointColour == 15) m_pointColour = 11;
}

void DiversityWindow::rebalanceSaved(int changed)
{
    m_model.rebalanceSaved(changed, m_random);
    showSavedRows(false);
}

// Writes the numbers saved into the boxes and scroll bars without running their reactions.
void DiversityWindow::showSavedRows(bool freeOnly)
{
    const bool edits = m_editsEnabled;
    m_editsEnabled = false;
    for (int i = 0; i < m_model.numPops(); ++i) {
        if (freeOnly && m_model.fixed[i]) continue;
        Row& r = m_rows[static_cast<size_t>(i)];
        r.saved->setText(signedText(m_model.s.saved[i]));
        QSignalBlocker block(r.bar);
        r.bar->setValue(m_model.s.saved[i]);
    }
    m_editsEnabled = edits;
}

// --- Searches --------------------------------------------------------------------------

void DiversityWindow::InitialOptimise()
{
    // First towards low diversity, then up to high diversity (or on up in merit, when merit
    // was chosen during the first), then a clean board.
    queue({25, DiversityObjective::MinVariance, 0, 0, {}});
    Job second{50, DiversityObjective::MaxVariance, 0, 0, {}};
    second.keepMerit = true;
    queue(second);
    queue({0, DiversityObjective::MaxVariance, 0, 0, [this] { clickWipe(); }});
}

void DiversityWindow::OptimiseSaved(int generations, DiversityObjective objective, double targetVar, double targetMerit)
{
    m_objective = objective;
    Job job{generations, objective, targetVar, targetMerit, {}};
    if (m_search.isRunning()) {   // the running search restarts with it, for its own length
        job.generations = m_optimiser.generations();
        m_restart = job;
    } else {
        queue(job);
    }
}

void DiversityWindow::queue(Job job)
{
    m_jobs.push_back(std::move(job));
    if (!m_search.isRunning()) runNextJob();
}

void DiversityWindow::runNextJob()
{
    while (!m_jobs.empty() && !m_search.isRunning()) {
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        if (job.action) {
            job.action();
            continue;
        }
        if (job.keepMerit && m_objective == DiversityObjective::MaxMerit) job.objective = DiversityObjective::MaxMerit;
        m_objective = job.objective;
        setBusyControls(true);
        m_shortReported = false;
        m_optimiser.start(job.generations, job.objective, job.targetVar, job.targetMerit);
        m_search.start([this] { return searchStep(); }, [this] { searchEnded(); });
        enableSavedRows();
    }
    if (!m_search.isRunning()) {
        setBusyControls(m_fit.isRunning());
        enableSavedRows();
        runAfterSearch();
        runIdleActions();
    }
}

bool DiversityWindow::searchStep()
{
    if (m_inSearchStep) return true;   // a message box of this step lets the timer in
    m_inSearchStep = true;
    const bool more = m_optimiser.step();
    if (m_optimiser.takeAxesWidened()) drawBoard();
    const QColor colour = qbColor(m_pointColour);
    for (const DiversityOptimiser::Point& p : m_optimiser.takeScored()) m_graph->point(p.var, p.merit, colour);
    if (m_optimiser.improvedLastStep()) {
        // A short conserved set is told once per search, not at every improvement.
        if (savedShort() && !m_shortReported) {
            m_shortReported = true;
            m_ui.inform(LT("MV010_0022"));
        }
        showMeasures();
        showSavedRows(true);
    }
    m_inSearchStep = false;
    return more && !m_restart && !m_closeAfterWork;
}

void DiversityWindow::searchEnded()
{
    // The ring marks the allocation the search leaves saved.
    const DiversityMeasures m = m_model.measureSaved();
    m_markRing = QPointF(m.weighted, m.meanMerit);
    refreshOverlay();
    if (m_closeAfterWork) {
        m_jobs.clear();
        closeAfterWork();
        return;
    }
    if (m_restart) {
        m_jobs.push_front(*m_restart);
        m_restart.reset();
    }
    runNextJob();
}

void DiversityWindow::setBusyControls(bool busy)
{
    m_open->setEnabled(!busy);
    m_reset->setEnabled(!busy);
}

// A search owns the numbers saved: while it runs no bar or saved box takes input, so what
// they show is always what the search holds. A fixed row stays disabled.
void DiversityWindow::enableSavedRows()
{
    const bool searching = m_search.isRunning();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const bool on = !searching && !(i < m_model.fixed.size() && m_model.fixed[i]);
        m_rows[i].bar->setEnabled(on);
        m_rows[i].saved->setEnabled(on);
    }
}

void DiversityWindow::whenIdle(std::function<void()> action)
{
    if (!m_search.isRunning() && !m_fit.isRunning() && m_jobs.empty()) {
        action();
        return;
    }
    m_afterIdle.push_back(std::move(action));
    if (m_fit.isRunning()) m_fit.requestStop();   // a fit gives way; a search is waited for
}

void DiversityWindow::afterSearch(const QObject* box, std::function<void()> action)
{
    for (const auto& waiting : m_afterSearch)
        if (waiting.first == box) return;   // it reads the box again when it runs
    m_afterSearch.emplace_back(box, std::move(action));
    m_ui.inform(LT("MV010_0030"));
}

void DiversityWindow::runAfterSearch()
{
    while (!m_afterSearch.empty() && !m_search.isRunning() && m_jobs.empty()) {
        auto action = std::move(m_afterSearch.front().second);
        m_afterSearch.pop_front();
        action();
    }
}

void DiversityWindow::runIdleActions()
{
    while (!m_afterIdle.empty() && !m_search.isRunning() && !m_fit.isRunning() && m_jobs.empty()) {
        auto action = std::move(m_afterIdle.front());
        m_afterIdle.pop_front();
        action();
    }
}

void DiversityWindow::finishWork()
{
    for (int guard = 0; guard < 10000 && (m_search.isRunning() || m_fit.isRunning()); ++guard) {
        m_search.runToEnd();
        m_fit.runToEnd();
    }
}

void DiversityWindow::FitClusterDiagram()
{
    if (m_fit.isRunning()) {   // one fit at a time: the next starts when this one ends
        m_refitWanted = true;
        m_fit.requestStop();
        return;
    }
    m_clusterCoords.resize(static_cast<size_t>(2 * m_model.numPops()), 0);
    m_fitter.emplace(m_distances, m_clusterCoords, m_random);
    setBusyControls(true);
    m_ui.setBusy(true);
    m_fit.start([this] { return fitStep(); }, [this] { fitEnded(); });
}

bool DiversityWindow::fitStep()
{
    const bool more = m_fitter->step();
    if (m_distanceView == DistanceView::Diagram) drawDiagram(m_fitter->best(), m_fitter->bestScore());
    return more && !m_closeAfterWork;
}

void DiversityWindow::drawDiagram(const std::vector<double>& coords, double score)
{
    Canvas& c = *m_distanceBox;
    c.setScaleCorners(0, 0, 1100, 1450);
    c.setBackColor(qbColor(0));
    c.setForeColor(qbColor(15));
    c.setFontFamily(LT("MV010_0033"));
    c.setFontSize(8);
    c.clear();
    c.box(0, 0, 1080, 1100, qbColor(7));
    const int n = static_cast<int>(coords.size() / 2);
    for (int k = 1; k <= n; ++k) {
        c.setForeColor(qbColor(10 + k % 6));
        c.text(coords[static_cast<size_t>(k - 1)], coords[static_cast<size_t>(n + k - 1)], printNumber(k));
    }
    c.setForeColor(qbColor(15));
    c.text(300, 1125, LT("MV010_0034") + divStrN(6, 100 * score) + LT("MV010_0035"));
}

void DiversityWindow::fitEnded()
{
    m_ui.setBusy(false);
    if (m_fitter && m_fitter->generation() > 0) {
        m_clusterCoords = m_fitter->best();
        m_clusterScore = m_fitter->bestScore();
    }
    m_fitter.reset();
    if (m_closeAfterWork) {
        closeAfterWork();
        return;
    }
    setBusyControls(m_search.isRunning());
    // A frequency changed during the fit: the diagram is fitted again to the new distances,
    // after an action that waits for the fit unless that one returns to the matrix.
    const bool refit = m_refitWanted && m_distanceView == DistanceView::Diagram;
    m_refitWanted = false;
    if (refit) {
        if (m_afterIdle.empty()) {
            FitClusterDiagram();
            return;
        }
        m_afterIdle.push_back([this] {
            if (m_distanceView == DistanceView::Diagram) FitClusterDiagram();
        });
    }
    runIdleActions();
}

// --- Closing ---------------------------------------------------------------------------

void DiversityWindow::closeEvent(QCloseEvent* e)
{
    if (m_search.isRunning() || m_fit.isRunning()) {   // the generation in progress ends first
        m_closeAfterWork = true;
        m_jobs.clear();
        m_afterIdle.clear();
        m_afterSearch.clear();
        m_search.requestStop();
        m_fit.requestStop();
        e->ignore();
        return;
    }
    e->accept();
}

void DiversityWindow::closeAfterWork()
{
    if (m_search.isRunning() || m_fit.isRunning()) return;
    QMetaObject::invokeMethod(this, [this] {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->close();
        else close();
    }, Qt::QueuedConnection);
}

// --- Buttons and the graph ------------------------------------------------------------

void DiversityWindow::clickNewSimulation() { rebuild(true); }

void DiversityWindow::clickMaxMerit()
{
    m_targetRing.reset();
    refreshOverlay();
    nextTraceColour();
    OptimiseSaved(100, DiversityObjective::MaxMerit);
}

void DiversityWindow::clickMaxVar()
{
    m_targetRing.reset();
    refreshOverlay();
    nextTraceColour();
    OptimiseSaved(200, DiversityObjective::MaxVariance);
}

void DiversityWindow::clickWipe()
{
    DrawGraphAxes();
    Calculate();
}

void DiversityWindow::clickGraph(double var, double merit)
{
    nextTraceColour();
    m_targetVar = var;
    m_targetMerit = merit;
    m_targetRing = QPointF(var, merit);
    refreshOverlay();
    OptimiseSaved(250, DiversityObjective::Target, var, merit);
}

void DiversityWindow::clickDistanceButton()
{
    if (m_distanceView == DistanceView::Matrix) {
        m_distanceView = DistanceView::Diagram;
        m_distanceButton->setGeometry(tw(120, 2640, 1800, 375));
        m_moreFit->show();
        m_distanceButton->setText(LT("MV010_0002"));
        FitClusterDiagram();
    } else {
        if (m_fit.isRunning()) m_fit.requestStop();
        m_distanceView = DistanceView::Matrix;
        m_distanceButton->setGeometry(tw(120, 2640, 2535, 375));
        m_moreFit->hide();
        m_distanceButton->setText(LT("MV010_0003"));
        showDistances();
    }
}

void DiversityWindow::clickMoreFit() { FitClusterDiagram(); }

void DiversityWindow::clickSave()
{
    const FileDialogRequest req{QString(), QString(), LT("MV010_0018"), LT("MV010_0019"), LT("MV010_0020")};
    const QString path = m_ui.saveFileName(req);
    if (path.isEmpty()) {
        setWindowTitle(LT("MV010_0021"));
        return;
    }
    QString why;
    if (!writeDiversityFile(path, m_model.s, &why)) {   // the caption keeps the last file that was written
        m_ui.beep();
        m_ui.warn(QStringLiteral("%1 could not be written: %2\rA file already there is unchanged.")
                      .arg(QDir::toNativeSeparators(path), why));
        return;
    }
    setWindowTitle(LT("MV010_0021") + path);
}

void DiversityWindow::clickOpen()
{
    if (m_search.isRunning() || m_fit.isRunning()) {
        whenIdle([this] { clickOpen(); });
        return;
    }
    const FileDialogRequest req{QString(), QString(), LT("MV010_0011"), LT("MV010_0012"), LT("MV010_0013")};
    const QString path = m_ui.openFileName(req);
    if (path.isEmpty()) {
        setWindowTitle(LT("MV010_0014"));
        return;
    }
    DiversityReadError err;
    const std::optional<DiversityScenario> read = readDiversityFile(path, err);
    if (!read) {   // a damaged file changes nothing
        m_ui.beep();
        m_ui.warn(err.describe(path));
        return;
    }
    setWindowTitle(LT("MV010_0014") + path);
    const std::vector<int> fileSaved = read->saved;
    m_model.setScenario(*read);
    rebuild(false);
    // After the opening searches, the numbers saved are the file's again.
    queue({0, DiversityObjective::MaxVariance, 0, 0, [this, fileSaved] {
               m_model.s.saved = fileSaved;
               rebalanceSaved(-1);
               Calculate();
           }});
}

// --- Boxes -----------------------------------------------------------------------------

// A row's reaction may arrive from a box of a row that a rebuild is taking away.
bool DiversityWindow::hasRow(int i) const
{
    return i >= 0 && i < m_model.numPops() && i < static_cast<int>(m_rows.size());
}

void DiversityWindow::breedsLeft()
{
    int v = wholeNumber(Val(m_breeds->text()));
    if (v < DiversityMinPops || v > DiversityMaxPops) {
        m_ui.beep();
        v = std::clamp(v, DiversityMinPops, DiversityMaxPops);
        m_breeds->setText(plainText(v));
    }
    if (v != m_model.numPops()) rebuild(true);
}

void DiversityWindow::lociLeft()
{
    int v = wholeNumber(Val(m_loci->text()));
    if (v < DiversityMinLoci || v > DiversityMaxLoci) {
        m_ui.beep();
        v = std::clamp(v, DiversityMinLoci, DiversityMaxLoci);
        m_loci->setText(plainText(v));
    }
    if (v != m_model.numLoci()) rebuild(true);
}

void DiversityWindow::totalLeft()
{
    int v = wholeNumber(Val(m_total->text()));
    if (v < 0 || v > DiversityMaxCount) {
        m_ui.beep();
        v = std::clamp(v, 0, DiversityMaxCount);
        m_total->setText(signedText(v));
    }
    if (v == m_model.s.numConserve) return;
    if (m_search.isRunning()) {   // a cluster fit runs on with its own distances
        afterSearch(m_total, [this] { totalLeft(); });
        return;
    }
    m_model.s.numConserve = v;
    if (m_model.totalAvailable < v) {
        m_ui.beep();
        m_ui.inform(LT("MV010_0025") + signedText(v) + LT("MV010_0026") + signedText(m_model.totalAvailable)
                    + LT("MV010_0027"));
        m_model.s.numConserve = m_model.totalAvailable;
        m_total->setText(signedText(m_model.s.numConserve));
    }
    rebalanceSaved(-1);
    Calculate();
    InitialOptimise();
}

// A merit or weight beyond the single-precision range is refused and the box shows the value
// in use again.
bool DiversityWindow::refuseBeyondSingle(QLineEdit* box, double v, double inUse)
{
    if (fitsSingle(v)) return false;
    m_ui.beep();
    m_ui.warn(outOfRangeProblem(box->text().trimmed(), NumberField::Single));
    const QSignalBlocker block(box);
    box->setText(signedText(inUse));
    return true;
}

// Every change of the text, the window's own writes included; none while it opens.
void DiversityWindow::weightChanged()
{
    if (m_loading) return;
    const double v = Val(m_weight->text());
    if (refuseBeyondSingle(m_weight, v, m_model.s.weight)) return;
    if (m_search.isRunning()) {   // taken, as the box then reads, once the searches end
        afterSearch(m_weight, [this] { weightChanged(); });
        return;
    }
    m_model.s.weight = v;
    Calculate();
    InitialOptimise();
}

void DiversityWindow::meritLeft(int i)
{
    if (!hasRow(i)) return;
    QLineEdit* e = m_rows.at(static_cast<size_t>(i)).merit;
    const double v = Val(e->text());
    if (refuseBeyondSingle(e, v, m_model.s.merit.at(static_cast<size_t>(i)))) return;
    m_model.s.merit.at(static_cast<size_t>(i)) = v;
    m_model.takeMeritRange();
    DrawGraphAxes();
}

void DiversityWindow::availableLeft(int i)
{
    if (!hasRow(i)) return;
    Row& r = m_rows.at(static_cast<size_t>(i));
    int v = wholeNumber(Val(r.available->text()));
    if (v < 0 || v > DiversityMaxCount) {   // a negative number available cannot be conserved from
        m_ui.beep();
        v = std::clamp(v, 0, DiversityMaxCount);
        r.available->setText(signedText(v));
    }
    if (m_search.isRunning()) {   // the search reads the numbers available
        afterSearch(r.available, [this, i] { if (hasRow(i)) availableLeft(i); });
        return;
    }
    m_model.s.available.at(static_cast<size_t>(i)) = v;
    // The total available follows, so the total to conserve never exceeds it: a short
    // conserved set would show a mean merit and frequencies shrunk by the missing animals.
    m_model.sumAvailable();
    if (m_model.totalAvailable < m_model.s.numConserve) {
        m_ui.beep();
        m_ui.inform(LT("MV010_0025") + signedText(m_model.s.numConserve) + LT("MV010_0026")
                    + signedText(m_model.totalAvailable) + LT("MV010_0027"));
        m_model.s.numConserve = m_model.totalAvailable;
        m_total->setText(signedText(m_model.s.numConserve));
    }
    {
        const QSignalBlocker block(r.bar);   // the rebalance below settles every row at once
        r.bar->setMaximum(v);
    }
    rebalanceSaved(i);
    Calculate();
}

void DiversityWindow::savedLeft(int i)
{
    if (!hasRow(i)) return;
    const size_t row = static_cast<size_t>(i);
    Row& r = m_rows.at(row);
    if (m_search.isRunning()) {   // the search owns the numbers saved
        showSavedRows(false);
        return;
    }
    const int v = std::clamp(wholeNumber(Val(r.saved->text())), 0, std::max(m_model.s.available.at(row), 0));
    if (r.bar->value() != v) {
        r.bar->setValue(v);   // runs the scroll bar's reaction, which rebalances
    } else if (m_model.s.saved.at(row) != v) {
        m_model.s.saved[row] = v;
        rebalanceSaved(i);
        Calculate();
    }
    // The rebalance may have changed the typed number (the total to conserve caps it).
    r.saved->setText(signedText(m_model.s.saved.at(row)));
}

void DiversityWindow::barMoved(int i, int value)
{
    if (!hasRow(i)) return;
    if (m_search.isRunning()) {   // the search owns the numbers saved: the bar goes back
        showSavedRows(false);
        return;
    }
    m_rows.at(static_cast<size_t>(i)).saved->setText(signedText(value));
    if (!m_editsEnabled) return;   // the rows are being built
    m_model.s.saved.at(static_cast<size_t>(i)) = value;
    rebalanceSaved(i);
    Calculate();
}

void DiversityWindow::fixClicked(int i, bool on)
{
    if (!hasRow(i)) return;
    if (static_cast<size_t>(i) < m_model.fixed.size()) m_model.fixed[static_cast<size_t>(i)] = on;
    enableSavedRows();
}

void DiversityWindow::freqLeft(int i, int l)
{
    if (!hasRow(i) || l < 0 || l >= m_model.numLoci()) return;
    QLineEdit* e = freqBox(i, l);
    double v = Val(e->text());
    if (v < 0 || v > 1) {
        m_ui.beep();
        m_ui.inform(LT("MV010_0009"));
        v = v < 0 ? 0 : 1;
        e->setText(v < 1 ? QStringLiteral("0") : QStringLiteral("1"));
    }
    m_model.s.freqAt(i, l) = v;
    CalcVarWithin();
    showDistances();
    if (m_distanceView == DistanceView::Diagram) FitClusterDiagram();
    Calculate();
}

} // namespace tavir
