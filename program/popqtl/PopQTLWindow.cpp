#include "PopQTLWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "LangTexts.h"
#include "ModuleWindows.h"
#include "NumberText.h"
#include "Palette.h"
#include "PopQTLResults.h"
#include "ShellHost.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"
#include "WindowState.h"

#include <QAction>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace tavir {
namespace {

QString boxText(double v, int digits) { return numberText(v, digits); }
QString signedText(long v) { return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v); }

QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

void setBold(QPushButton* b, bool on)
{
    QFont f = b->font();
    f.setBold(on);
    b->setFont(f);
}

// The message key table has no text for this check.
QString frequencyReason()
{
    return QStringLiteral("The QTL frequency is a proportion and must lie between 0 and 1 (15 % is .15).");
}

} // namespace

PopQTLWindow::PopQTLWindow(UiServices& ui, int windowNumber, QWidget* parent)
    : QMainWindow(parent), m_ui(ui), m_windowNumber(windowNumber), m_random(Random::global()), m_core(m_random, ui)
{
    setObjectName(QLatin1String(Key));
    setAttribute(Qt::WA_DeleteOnClose);
    m_core.progress = [this](const QString& caption) { showProgress(caption); };
    // Smaller circles than the other population graphs; a frequency axis may end at 1.
    m_view.pointRadiusDivisor = 400;
    m_view.topAtOne = true;
    buildUi();
    buildMenus();
    SetCaptionsPopQTL(this);
    // These keys read as the Next caption for the rest of the process.
    LangTexts& lt = LangTexts::instance();
    for (const char* k : {"MV022_0111", "MV022_0064", "MV022_0065"})
        lt.store(QLatin1String(k), lt.text(QStringLiteral("MV022_0061")));
    setNext(NextMode::Idle, LT("MV022_0061"));
    resize(twipsToPixels(9400), twipsToPixels(7000));
    loadInput();
    if (m_loadFailed) return;
    for (int k = 0; k < 3; ++k) m_inb[k]->setChecked(m_settings.InbreedingOption == k);
    const CoreData& d = tavir::core();
    m_settings.nSires = static_cast<int>(std::nearbyint(d.PopBreedingMales));
    m_settings.nDams = d.PopBreedingMales != 0 ? static_cast<int>(std::nearbyint(d.PopBreedingFemales / d.PopBreedingMales)) : 0;
    showParameters();
    const int breed = std::clamp<int>(d.ChosenBreeds[1], 1, 4);
    setWindowTitle(LT("MV022_0029") + QLatin1Char(' ') + QString::number(m_windowNumber) + QStringLiteral(" - ")
                   + d.SystemName.trimmed() + LT("MV022_0030") + d.BreedNames[breed].trimmed());
    // A narrow screen gets the window maximised once it is shown in its frame.
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_startMaximised = screen && pixelsToTwips(screen->geometry().width()) < 10000;
    resize(normalSize());
    const double u = m_random.uniform();
    if (m_windowNumber == 2 && u < 0.1)
        m_ui.message(QStringList{LT("MV022_0031"), LT("MV022_0032"), LT("MV022_0033"), QString(), LT("MV022_0034"),
                                 LT("MV022_0035")}.join(QLatin1Char('\r')),
                     MsgButtons::Ok, MsgIcon::Warning, LT("MV022_0036"));
    m_age->setScaleCorners(0, 1, 1, 0);
}

QSize PopQTLWindow::normalSize() const
{
    // The design size, grown to what the boxes and captions need so nothing is cut off.
    const QSize design(twipsToPixels(9750), twipsToPixels(7000));
    QSize content;
    for (int i = 0; i < m_stack->count(); ++i) content = content.expandedTo(m_stack->widget(i)->sizeHint());
    content.rheight() += menuBar()->sizeHint().height();
    return design.expandedTo(content);
}

void PopQTLWindow::setOuterSize(QSize inner)
{
    // Inside an MDI frame the frame is sized (and kept inside the area); else the window.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (frame->isMaximized() || frame->isMinimized()) return;
        frame->resize(inner + (frame->size() - size()));
        fitIntoArea();
        return;
    }
    if (!isMaximized() && !isMinimized()) resize(inner);
}

void PopQTLWindow::fitIntoArea()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area || frame->isMaximized() || frame->isMinimized()) return;
    const QSize room = area->viewport()->size();
    if (room.isEmpty()) return;
    const QSize size = frame->size().boundedTo(room);
    frame->resize(size);
    frame->move(std::clamp(frame->x(), 0, room.width() - size.width()), std::clamp(frame->y(), 0, room.height() - size.height()));
}

void PopQTLWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (m_placed) return;
    m_placed = true;
    // After the shell has sized the new frame: keep it inside the area, or maximise it.
    QTimer::singleShot(0, this, [this] {
        auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (m_startMaximised) {
            if (frame) frame->showMaximized();
            else if (isWindow()) showMaximized();
            return;
        }
        fitIntoArea();
    });
}

void PopQTLWindow::buildUi()
{
    // Everything lives in a scroll area: a window made smaller than its contents (the
    // graph-only size, a small screen) scrolls instead of squeezing boxes and captions.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("PopQTLScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_stack = new QStackedWidget;
    scroll->setWidget(m_stack);
    setCentralWidget(scroll);

    // Parameters page.
    auto* params = new QWidget;
    auto* pl = new QGridLayout(params);
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("-8888.888")) + 12;
    auto addBox = [&](QGridLayout* g, int row, int col, const char* label, const char* name, int minWidth) {
        if (label) {
            auto* l = new QLabel;
            l->setObjectName(QLatin1String(label));
            g->addWidget(l, row, col);
        }
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(minWidth);
        e->setMaximumWidth(2 * boxWidth);
        g->addWidget(e, row, label ? col + 1 : col);
        m_boxes[QLatin1String(name)] = e;
    };
    // Per-trait boxes under the traits' short names; the other trait parameters come from
    // the core data.
    auto* frame4 = new QGroupBox(params);
    frame4->setObjectName(QStringLiteral("Frame3d4"));
    auto* g4 = new QGridLayout(frame4);
    m_traitsLabel = new QLabel;
    m_traitsLabel->setObjectName(QStringLiteral("TraitsLabel"));
    g4->addWidget(m_traitsLabel, 0, 0);
    for (int t = 1; t <= 4; ++t) {
        auto* head = new QLabel;
        head->setObjectName(QStringLiteral("TraitName%1").arg(t));
        head->setAlignment(Qt::AlignCenter);
        g4->addWidget(head, 0, t);
    }
    const int traitBox = fontMetrics().horizontalAdvance(QStringLiteral("-888.88")) + 12;
    // The QTL effects (trait units) above the year and sex effects.
    const char* rowLabels[] = {"Label14", "Label15", "Label16", "Label17"};
    for (int row = 0; row < 4; ++row) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(rowLabels[row]));
        g4->addWidget(l, row + 1, 0);
    }
    for (int t = 1; t <= 4; ++t) {
        addBox(g4, 1, t, nullptr, qPrintable(QStringLiteral("QTLeff1%1").arg(t)), traitBox);
        addBox(g4, 2, t, nullptr, qPrintable(QStringLiteral("QTLeff2%1").arg(t)), traitBox);
        addBox(g4, 3, t, nullptr, qPrintable(QStringLiteral("YSD%1").arg(t)), traitBox);
        addBox(g4, 4, t, nullptr, qPrintable(QStringLiteral("SexEff%1").arg(t)), traitBox);
    }
    addBox(g4, 5, 0, "Label19", "QTLfreq", traitBox);
    addBox(g4, 6, 0, "QTLwt_label", "QTLprog_WT", traitBox);
    addBox(g4, 7, 0, "Label18", "Rseed", traitBox);
    auto* note = new QLabel;
    note->setObjectName(QStringLiteral("Label3"));
    note->setWordWrap(true);
    g4->addWidget(note, 8, 0, 1, 5);
    g4->setColumnStretch(5, 1);

    auto* frame3 = new QGroupBox(params);
    frame3->setObjectName(QStringLiteral("Frame3D3"));
    auto* g3 = new QGridLayout(frame3);
    const int smallBox = fontMetrics().horizontalAdvance(QStringLiteral("8888.8")) + 12;
    addBox(g3, 0, 0, "Label1", "nSires", smallBox);
    addBox(g3, 1, 0, "Label2", "nDams", smallBox);
    auto* sexes = new QLabel;
    sexes->setObjectName(QStringLiteral("Label4"));
    g3->addWidget(sexes, 2, 1, 1, 3);
    addBox(g3, 3, 0, "Label5", "FirstDropm", smallBox);
    addBox(g3, 3, 2, nullptr, "FirstDropf", smallBox);
    addBox(g3, 4, 0, "Label6", "LastDropm", smallBox);
    addBox(g3, 4, 2, nullptr, "LastDropf", smallBox);
    addBox(g3, 5, 0, "Label8", "SurvM", smallBox);
    addBox(g3, 6, 0, "Label9", "SurvF", smallBox);
    // The litter sizes head their own columns of probability boxes.
    m_label7 = new QLabel;
    m_label7->setObjectName(QStringLiteral("Label7"));
    g3->addWidget(m_label7, 7, 0);
    for (int k = 0; k < 5; ++k) {
        m_litterHeads[k] = new QLabel;
        m_litterHeads[k]->setObjectName(QStringLiteral("LitterSize%1").arg(k));
        m_litterHeads[k]->setAlignment(Qt::AlignCenter);
        g3->addWidget(m_litterHeads[k], 7, 1 + k);
    }
    auto* l10 = new QLabel;
    l10->setObjectName(QStringLiteral("Label10"));
    g3->addWidget(l10, 8, 0);
    auto* l11 = new QLabel;
    l11->setObjectName(QStringLiteral("Label11"));
    g3->addWidget(l11, 9, 0);
    for (int k = 0; k < 5; ++k) {
        addBox(g3, 8, 1 + k, nullptr, qPrintable(QStringLiteral("Pr%1m").arg(k)), smallBox);
        addBox(g3, 9, 1 + k, nullptr, qPrintable(QStringLiteral("Pr%1a").arg(k)), smallBox);
    }
    addBox(g3, 10, 0, "Label12", "YearGo", smallBox);
    addBox(g3, 11, 0, "Label13", "NumYears", smallBox);
    g3->setColumnStretch(6, 1);
    g3->setRowStretch(12, 1);

    auto options = [&](const char* frameName, std::initializer_list<std::pair<int, const char*>> items,
                       std::map<int, QRadioButton*>& into, int PopQTLSettings::*field) {
        auto* f = new QGroupBox(params);
        f->setObjectName(QLatin1String(frameName));
        auto* v = new QVBoxLayout(f);
        for (auto [code, name] : items) {
            auto* r = new QRadioButton(f);
            r->setObjectName(QLatin1String(name));
            v->addWidget(r);
            into[code] = r;
            connect(r, &QRadioButton::clicked, this, [this, field, code = code] {
                m_settings.*field = code;
                m_core.s.*field = code;   // read by the next simulated year
            });
        }
        return f;
    };
    auto* left = new QVBoxLayout;
    left->addWidget(frame4);
    left->addWidget(options("SelCrit", {{1, "RandomSel"}, {2, "PhenSel"}, {4, "BLUPSel"}}, m_criterion,
                            &PopQTLSettings::CriterionCode));
    // Read by the selection and BLUP of every year from the next one on.
    m_qtlKnown = new QCheckBox(params);
    m_qtlKnown->setObjectName(QStringLiteral("QTLknown"));
    connect(m_qtlKnown, &QCheckBox::toggled, this, [this](bool on) { m_settings.QtlKnown = m_core.s.QtlKnown = on; });
    left->addWidget(m_qtlKnown);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(frame3, 1);
    auto* mating = new QHBoxLayout;
    mating->addWidget(options("Frame3D1", {{1, "RandMate"}, {2, "AssortMate"}}, m_mating, &PopQTLSettings::MatingCode));
    mating->addWidget(options("Frame3d2", {{1, "ProgSel"}, {2, "ParentSel"}}, m_policy, &PopQTLSettings::ReplacementPolicy));
    right->addLayout(mating);
    pl->addLayout(left, 0, 0);
    pl->addLayout(right, 0, 1);
    pl->setColumnStretch(1, 1);
    pl->setRowStretch(0, 1);
    m_run = button(params, "Run");
    connect(m_run, &QPushButton::clicked, this, &PopQTLWindow::clickRun);
    pl->addWidget(m_run, 1, 0, 1, 2);
    m_stack->addWidget(params);

    // Run view: the graph takes the free space; the buttons and the two tables keep their
    // natural sizes below it.
    auto* runView = new QWidget;
    auto* rl = new QGridLayout(runView);
    m_frameGraph = new QGroupBox(runView);
    m_frameGraph->setObjectName(QStringLiteral("FrameGraph"));
    auto* gl = new QHBoxLayout(m_frameGraph);
    m_graph = new Canvas(m_frameGraph);
    m_graph->setObjectName(QStringLiteral("PicGraph"));
    m_graph->setMinimumSize(300, 200);
    m_graph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_graph->setBackColor(qbColor(1));
    m_graph->setFontFamily(QStringLiteral("Times New Roman"));
    m_graph->setFontSize(8.25);
    m_graph->setFontBold(true);
    m_graph->setMouseTracking(true);
    connect(m_graph, &Canvas::mouseMoved, this, [this](double x, double y, Qt::MouseButtons, Qt::KeyboardModifiers) { graphMouseMove(QPointF(x, y)); });
    gl->addWidget(m_graph, 1);
    auto* axes = new QGroupBox(m_frameGraph);
    axes->setObjectName(QStringLiteral("GraphAxes"));
    axes->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* al = new QGridLayout(axes);
    const char* xNames[] = {"xx1", "xx2", "X3", "X4", "X5", "X6"};
    const char* yNames[] = {"yy1", "yy2", "Y3", "Y4", "Y5", "Y6", "Y7", "Y8", "Y9"};
    for (int k = 0; k < 9; ++k) {
        if (k < 6) {
            auto* xb = button(axes, xNames[k]);
            al->addWidget(xb, k, 1);
            m_xButtons[k + 1] = xb;
            connect(xb, &QPushButton::clicked, this, [this, k] { setAxis(true, k + 1); });
        }
        auto* yb = button(axes, yNames[k]);
        al->addWidget(yb, k, 0);
        if (k == 1) {
            m_yy2 = yb;
            connect(yb, &QPushButton::clicked, this, [this] {
                if (m_view.type == 0) { m_view.type = 2; m_yy2->setText(LT("MV022_0122")); m_graph->setToolTip({}); }
                else if (m_view.type == 2) { m_view.type = 1; m_yy2->setText(LT("MV022_0123")); if (m_view.xAxis == 1) m_graph->setToolTip(LT("MV022_0124")); }
                else { m_view.type = 0; m_yy2->setText(LT("MV022_0125")); m_graph->setToolTip({}); }
                drawGraph();
            });
        } else {
            m_yButtons[k + 1] = yb;
            connect(yb, &QPushButton::clicked, this, [this, k] { setAxis(false, k + 1); });
        }
    }
    m_xTraitButton = button(axes, "Xtrait");
    m_yTraitButton = button(axes, "Ytrait");
    al->addWidget(m_yTraitButton, 9, 0);
    al->addWidget(m_xTraitButton, 9, 1);
    connect(m_xTraitButton, &QPushButton::clicked, this, [this] { clickTrait(true); });
    connect(m_yTraitButton, &QPushButton::clicked, this, [this] { clickTrait(false); });
    al->setRowStretch(10, 1);
    gl->addWidget(axes);
    rl->addWidget(m_frameGraph, 0, 0, 1, 2);
    rl->setRowStretch(0, 1);
    rl->setColumnStretch(0, 1);

    // Two rows of buttons: the run and window buttons, then the graph filters.
    auto* buttons = new QWidget(runView);
    auto* bl = new QGridLayout(buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    m_next = button(buttons, "GraphNext");
    m_zipShow = button(buttons, "GraphZipShow");
    m_zip = button(buttons, "GraphZip");
    m_exit = button(buttons, "GraphExit");
    connect(m_next, &QPushButton::clicked, this, &PopQTLWindow::clickNext);
    connect(m_zipShow, &QPushButton::clicked, this, [this] { clickZip(true); });
    connect(m_zip, &QPushButton::clicked, this, [this] { clickZip(false); });
    connect(m_exit, &QPushButton::clicked, this, &PopQTLWindow::clickExit);
    int col = 0;
    for (QPushButton* b : {m_next, m_zipShow, m_zip, m_exit}) bl->addWidget(b, 0, col++);
    struct Filter { const char* name; int survivors; int sex; };
    const Filter filters[] = {{"GraphAll", 0, -1}, {"GraphSurv", 1, -1}, {"GraphBoth", -1, 1}, {"Graphmales", -1, 2}, {"Graphfmales", -1, 3}};
    col = 0;
    for (const Filter& f : filters) {
        auto* b = button(buttons, f.name);
        bl->addWidget(b, 1, col++);
        connect(b, &QPushButton::clicked, this, [this, f] {
            if (f.survivors >= 0) m_view.survivorsOnly = f.survivors;
            if (f.sex >= 0) m_view.sexFilter = f.sex;
            redrawGraph();
        });
    }
    auto* only = button(buttons, "GraphOnly");
    connect(only, &QPushButton::clicked, this, &PopQTLWindow::clickGraphOnly);
    auto* help = button(buttons, "GraphHelp");
    connect(help, &QPushButton::clicked, this, [this] { m_ui.showHelp(QString(), HelpContext); });
    auto* toggle = button(buttons, "ViewToggle");
    connect(toggle, &QPushButton::clicked, this, [this] {
        setGraphOnly(false);
        showRunView(false);
    });
    bl->addWidget(help, 0, 6);
    bl->addWidget(only, 0, 7);
    bl->addWidget(toggle, 1, 7);
    bl->setColumnStretch(5, 1);
    rl->addWidget(buttons, 1, 0, 1, 2);

    m_frameAge = new QGroupBox(runView);
    m_frameAge->setObjectName(QStringLiteral("FrameAge"));
    auto* agl = new QVBoxLayout(m_frameAge);
    m_age = new Canvas(m_frameAge);
    m_age->setObjectName(QStringLiteral("PicAge"));
    // Room for the row titles left of x = 0.16 and eleven year columns 0.08 apart.
    const QFontMetrics ageFont(m_age->drawFont());
    int titleWidth = 0;
    for (const char* k : {"MV022_0006", "MV022_0007", "MV022_0008", "MV022_0010", "MV022_0011"})
        titleWidth = std::max(titleWidth, ageFont.horizontalAdvance(LT(k)));
    const int yearWidth = ageFont.horizontalAdvance(QStringLiteral("888888 "));
    m_age->setMinimumSize(std::max({480, (titleWidth + 8) * 100 / 16, yearWidth * 100 / 8}), std::max(130, ageFont.height() * 8));
    m_age->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    agl->addWidget(m_age);
    rl->addWidget(m_frameAge, 2, 0);
    // Every year of the run stays in the list; it scrolls when it is longer than the box.
    m_means = new YearMeansBox(QStringLiteral("8888 888888 888888 888888 888888"), m_age->minimumHeight(), runView);
    m_means->setObjectName(QStringLiteral("FrameMeans"));
    rl->addWidget(m_means, 2, 1);
    m_stack->addWidget(runView);
    showRunView(false);

    // A new size redraws the graph and the age table from the run's data.
    redrawOnResize(m_graph, nullptr, [this] { if (m_graphDrawn) redrawGraph(); });
    redrawOnResize(m_age, nullptr, [this] { if (m_graphDrawn) drawAgeTable(); });
}

void PopQTLWindow::buildMenus()
{
    auto action = [this](QMenu* m, const char* name, std::function<void()> f) {
        QAction* a = m->addAction(QString());
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(f));
        return a;
    };
    QMenu* file = menuBar()->addMenu(QString());
    file->setObjectName(QStringLiteral("mnuFile"));
    action(file, "ReadResults", [this] { readResults(); });
    m_dump = action(file, "DumpResults", [this] { saveResults(); });
    m_dump->setEnabled(false);
    // Another window of this module, numbered and kept by the registry as from the Modules menu.
    action(file, "mnuFileRun", [] { OpenModuleWindow(Module::PopQTL); });
    action(file, "mnuFileExit", [this] { exitProgram(); });
    QMenu* edit = menuBar()->addMenu(QString());
    edit->setObjectName(QStringLiteral("mnuEdit"));
    action(edit, "mnuEditCore", [this] {
        // The editor opens in every case; the note only says when its changes arrive here.
        // Decided by which text the Run button shows (its key), never by comparing captions.
        if (m_core.hasRun()) m_ui.inform(LT("MV022_0072"));
        BusyCursor busy(m_ui);
        ShowEditCore();
    });
    action(edit, "mnuEditPop", [this] {
        const QString input = QStringLiteral("PopQTL.inp");
        if (!m_ui.editTextFile(input)) m_ui.inform(QStringLiteral("No plain-text editor could be started for %1.").arg(input));
    });
    QMenu* opt = menuBar()->addMenu(QString());
    opt->setObjectName(QStringLiteral("mnuOpt"));
    QMenu* inb = opt->addMenu(QString());
    inb->setObjectName(QStringLiteral("mnuOptInb"));
    const char* inbNames[] = {"mnuOptInbNever", "mnuOptInbLast", "mnuOptInbYear"};
    for (int k = 0; k < 3; ++k) {
        m_inb[k] = action(inb, inbNames[k], [this, k] {
            m_settings.InbreedingOption = m_core.s.InbreedingOption = k;
            for (int j = 0; j < 3; ++j) m_inb[j]->setChecked(j == k);
        });
    }
    for (QAction* a : {m_inb[0], m_inb[1], m_inb[2]}) a->setCheckable(true);
    QAction* see = menuBar()->addAction(QString());
    see->setObjectName(QStringLiteral("mnuSee"));
    connect(see, &QAction::triggered, this, [] { ListCoreData(); });
    QAction* help = menuBar()->addAction(QString());
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [this] { m_ui.showHelp(QString(), HelpContext); });
}

void PopQTLWindow::loadInput()
{
    PopsimMTInputError err;
    QStringList notes;
    auto in = readPopQTLInput(QStringLiteral("PopQTL.inp"), err, &notes);
    for (const QString& note : notes) m_ui.inform(note);
    if (!in) {
        m_loadFailed = true;
        m_run->setEnabled(false);
        if (err.kind == PopsimMTInputError::Kind::WrongTag) m_ui.inform(LT("MV022_0028"));
        else m_ui.inform(QStringLiteral("PopQTL.inp: line %1: %2").arg(err.line).arg(err.detail));
        return;
    }
    // The effects come in phenotypic standard deviations of the core data at load time;
    // from here on the window holds them in trait units.
    in->scaleEffects(tavir::core());
    double q = in->QtlFreq;
    ClampAndWarn(m_ui, q, 0, 1, frequencyReason(), nullptr, 7);
    in->QtlFreq = static_cast<float>(q);
    m_settings.takeInput(*in);
}

// A short trait name in a field of `width`: right-aligned, longer names keep their end.
static QString nameField(const QString& name, int width)
{
    return (QString(width, QLatin1Char(' ')) + name.trimmed()).right(width);
}

void PopQTLWindow::showParameters()
{
    const CoreData& d = tavir::core();
    const PopQTLSettings& s = m_settings;
    auto set = [this](const QString& name, double v, int digits = 7) { m_boxes.at(name)->setText(boxText(v, digits)); };
    m_traitsLabel->setText(LT("MV022_0026"));
    for (int t = 1; t <= 4; ++t) {
        findChild<QLabel*>(QStringLiteral("TraitName%1").arg(t))->setText(d.TraitNames[t][0].trimmed());
        set(QStringLiteral("YSD%1").arg(t), s.YSD[static_cast<size_t>(t - 1)], 15);
        set(QStringLiteral("SexEff%1").arg(t), s.SexEff[static_cast<size_t>(t - 1)], 15);
    }
    set(QStringLiteral("QTLfreq"), static_cast<float>(s.QtlFreq));
    for (int t = 1; t <= 4; ++t) {
        set(QStringLiteral("QTLeff1%1").arg(t), s.QtlEffect1[static_cast<size_t>(t - 1)]);
        set(QStringLiteral("QTLeff2%1").arg(t), s.QtlEffect2[static_cast<size_t>(t - 1)]);
    }
    set(QStringLiteral("QTLprog_WT"), s.QtlWeight);
    set(QStringLiteral("Rseed"), s.Rseed); set(QStringLiteral("nSires"), s.nSires); set(QStringLiteral("nDams"), s.nDams);
    set(QStringLiteral("FirstDropm"), d.PopMaleFirstDrop); set(QStringLiteral("FirstDropf"), d.PopFemaleFirstDrop);
    set(QStringLiteral("LastDropm"), d.PopMaleLastDrop); set(QStringLiteral("LastDropf"), d.PopFemaleLastDrop);
    set(QStringLiteral("SurvM"), d.PopMaleSurvival); set(QStringLiteral("SurvF"), d.PopFemaleSurvival);
    for (int k = 0; k < 5; ++k) {
        set(QStringLiteral("Pr%1m").arg(k), s.LitterProbMaiden[static_cast<size_t>(k)], 15);
        set(QStringLiteral("Pr%1a").arg(k), s.LitterProbAdult[static_cast<size_t>(k)], 15);
    }
    set(QStringLiteral("YearGo"), s.YearGo); set(QStringLiteral("NumYears"), s.NumYears);
    for (auto& [code, b] : m_criterion) b->setAutoExclusive(false), b->setChecked(code == s.CriterionCode), b->setAutoExclusive(true);
    if (m_mating.count(s.MatingCode)) m_mating[s.MatingCode]->setChecked(true);
    if (m_policy.count(s.ReplacementPolicy)) m_policy[s.ReplacementPolicy]->setChecked(true);
    m_label7->setText(LT("MV022_0027").trimmed());
    for (int k = 0; k < 5; ++k) m_litterHeads[k]->setText(strN(7, s.LitterSize[static_cast<size_t>(k)]).trimmed());
}

bool PopQTLWindow::readBoxes(PopQTLSettings& s)
{
    auto val = [this](const QString& name) { return Val(m_boxes.at(name)->text()); };
    auto whole = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -32768.0, 32767.0)); };
    // The frequency is a proportion: a percentage typed as 15 would give impossible genotypes.
    double q = val(QStringLiteral("QTLfreq"));
    ClampAndWarn(m_ui, q, 0, 1, frequencyReason(), m_boxes.at(QStringLiteral("QTLfreq")), 7);
    s.QtlFreq = static_cast<float>(q);
    for (int t = 1; t <= 4; ++t) {
        s.QtlEffect1[static_cast<size_t>(t - 1)] = static_cast<float>(val(QStringLiteral("QTLeff1%1").arg(t)));
        s.QtlEffect2[static_cast<size_t>(t - 1)] = static_cast<float>(val(QStringLiteral("QTLeff2%1").arg(t)));
    }
    s.QtlWeight = static_cast<float>(val(QStringLiteral("QTLprog_WT")));
    s.QtlKnown = m_qtlKnown->isChecked();
    for (int t = 1; t <= 4; ++t) {
        s.YSD[static_cast<size_t>(t - 1)] = val(QStringLiteral("YSD%1").arg(t));
        s.SexEff[static_cast<size_t>(t - 1)] = val(QStringLiteral("SexEff%1").arg(t));
    }
    s.Rseed = static_cast<int>(std::clamp(std::nearbyint(val(QStringLiteral("Rseed"))), -32768.0, 32767.0));
    s.nSires = whole(val(QStringLiteral("nSires"))); s.nDams = whole(val(QStringLiteral("nDams")));
    CoreData& d = tavir::core();
    d.PopMaleFirstDrop = static_cast<float>(std::floor(val(QStringLiteral("FirstDropm"))));
    d.PopFemaleFirstDrop = static_cast<float>(std::floor(val(QStringLiteral("FirstDropf"))));
    d.PopMaleLastDrop = static_cast<float>(std::floor(val(QStringLiteral("LastDropm"))));
    d.PopFemaleLastDrop = static_cast<float>(std::floor(val(QStringLiteral("LastDropf"))));
    d.PopMaleSurvival = static_cast<float>(val(QStringLiteral("SurvM")));
    d.PopFemaleSurvival = static_cast<float>(val(QStringLiteral("SurvF")));
    for (int k = 0; k < 5; ++k) {
        s.LitterProbMaiden[static_cast<size_t>(k)] = val(QStringLiteral("Pr%1m").arg(k));
        s.LitterProbAdult[static_cast<size_t>(k)] = val(QStringLiteral("Pr%1a").arg(k));
    }
    s.YearGo = whole(val(QStringLiteral("YearGo"))); s.NumYears = whole(val(QStringLiteral("NumYears")));
    // The trait parameters and ages are taken once here and kept for the run.
    s.takeTraits(d);
    return true;
}

bool PopQTLWindow::runViewShown() const { return m_stack->currentIndex() == 1; }

void PopQTLWindow::showRunView(bool on)
{
    // Only the page shown sets the size the scroll area needs.
    const int page = on ? 1 : 0;
    for (int i = 0; i < m_stack->count(); ++i)
        m_stack->widget(i)->setSizePolicy(i == page ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                                    : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    m_stack->setCurrentIndex(page);
    m_stack->updateGeometry();
}

void PopQTLWindow::setRunButton(RunButtonMode m, const char* captionKey)
{
    m_runMode = m;
    m_runCaptionKey = captionKey;
    m_run->setText(LT(captionKey));
}

void PopQTLWindow::setNext(NextMode m, const QString& caption)
{
    m_nextMode = m;
    m_next->setText(caption);
    const bool canRun = m == NextMode::Step;
    m_zip->setEnabled(canRun);
    m_zipShow->setEnabled(canRun);
}

void PopQTLWindow::clickRun()
{
    if (m_loadFailed) return;
    if (m_driver.isRunning()) {   // after the year in progress
        m_driver.whenIdle([this] { clickRun(); });
        return;
    }
    if (m_runMode == RunButtonMode::ShowRun) {
        showRunView(true);
        return;
    }
    startRun();
}

void PopQTLWindow::startRun()
{
    BusyCursor busy(m_ui);
    m_readRun = false;
    setGraphOnly(false);
    m_runOrigin = LT("MV022_0075");
    m_frameGraph->setTitle(LT("MV022_0076"));
    m_driver.clearStop();
    PopQTLSettings s = m_settings;
    readBoxes(s);
    m_settings = s;
    m_view.xAxis = m_view.yAxis = 1;
    for (auto& [c, b] : m_xButtons) setBold(b, c == 1);
    for (auto& [c, b] : m_yButtons) setBold(b, c == 1);
    YearReport warnings;
    const auto why = m_core.startRun(s, warnings);
    if (warnings.beep) m_ui.beep();
    for (const QString& w : warnings.messages) m_ui.message(w, MsgButtons::Ok, MsgIcon::Warning, LT("MV022_0081"));
    if (why) {
        if (why->messageKey) m_ui.beep();
        m_ui.inform(why->messageKey ? LT(why->messageKey) : why->text);
        showRunView(false);
        setRunButton(RunButtonMode::Start, why->captionKey ? why->captionKey : "FV022_0061");
        return;
    }
    showRunView(true);
    clearMeans("MV022_0113");
    for (int y = m_core.FirstYear; y < s.YearGo; ++y) meansLine(y, true);
    m_view.type = 0;
    drawGraph();
    m_view.type = 2;
    m_yy2->setText(LT("MV022_0094"));
    drawGraph();
    drawAgeTable();
    m_dump->setEnabled(true);
    handleReport(m_core.computeBaseCriterion());
    m_frameGraph->setTitle(LT("MV022_0095"));
    setRunButton(RunButtonMode::ShowRun, "MV022_0115");
    setNext(NextMode::Step, LT("MV022_0061"));
}

bool PopQTLWindow::handleReport(const YearReport& r)
{
    if (r.beep) m_ui.beep();
    for (const QString& m : r.messages) m_ui.inform(m);
    return !r.failed;
}

void PopQTLWindow::clickNext()
{
    if (m_nextMode == NextMode::Zipping) {   // the Next button stops a zip run
        clickExit();
        return;
    }
    if (m_nextMode != NextMode::Step || m_driver.isRunning()) {
        if (m_nextMode == NextMode::Finished) m_next->setText(LT("MV022_0062"));
        return;
    }
    runYears(0);
}

void PopQTLWindow::clickZip(bool drawEveryYear)
{
    m_runModeCode = drawEveryYear ? 1 : 2;
    if (m_nextMode != NextMode::Step || m_driver.isRunning()) {
        m_ui.beep();
        return;
    }
    setNext(NextMode::Zipping, LT(drawEveryYear ? "MV022_0070" : "MV022_0068"));
    runYears(m_runModeCode);
}

void PopQTLWindow::runYears(int mode)
{
    m_runModeCode = mode;
    m_lastYearOk = true;
    m_driver.start([this] { return stepYear(); }, [this] { afterRun(); });
}

bool PopQTLWindow::stepYear()
{
    if (m_core.runComplete()) return false;
    YearReport r;
    {
        BusyCursor busy(m_ui);
        r = m_core.simulateYear();
    }
    m_lastYearOk = handleReport(r);
    if (!r.simulated) return false;
    if (m_runModeCode == 2) m_frameGraph->setTitle(LT("MV022_0013") + signedText(m_core.CurrentYear));
    else {
        redrawGraph();
        drawAgeTable();
    }
    meansLine(m_core.CurrentYear, false);
    if (!m_lastYearOk || m_runModeCode == 0) return false;
    return !m_core.runComplete();
}

void PopQTLWindow::afterRun()
{
    const int mode = m_runModeCode;
    if (m_core.runComplete()) {
        if (mode == 2) {
            redrawGraph();
            drawAgeTable();
        }
        setNext(NextMode::Finished, LT("MV022_0012"));
    } else if (!m_lastYearOk || m_core.halted()) {
        if (mode == 2) { redrawGraph(); drawAgeTable(); }
        setNext(m_core.halted() ? NextMode::Idle : NextMode::Step, LT("MV022_0061"));
    } else {
        // A stop from the Exit button hides the run; a close or a waiting action takes over.
        if (m_driver.stopRequested() && m_stopHides) showRunView(false);
        setNext(NextMode::Step, LT("MV022_0061"));
    }
    m_stopHides = false;
}

void PopQTLWindow::showProgress(const QString& caption)
{
    m_frameGraph->setTitle(caption);
    // Painted now: the year runs on before the event loop turns again.
    if (m_frameGraph->isVisible()) m_frameGraph->repaint();
    emit progressShown(caption);
}

void PopQTLWindow::clickExit()
{
    setOuterSize(normalSize());
    if (m_driver.isRunning()) {
        m_stopHides = true;
        m_driver.requestStop();
    }
    setRunButton(RunButtonMode::Start, "MV022_0059");
    m_frameGraph->setTitle(LT("MV022_0060"));
    m_readRun = false;
    setGraphOnly(false);
    if (!m_driver.isRunning()) {
        m_graph->clear();
        m_graphDrawn = false;
        showRunView(false);
    }
}

void PopQTLWindow::closeEvent(QCloseEvent* e)
{
    // During a run the year in progress ends first; then the window closes itself.
    if (m_driver.deferClose(e)) return;
    e->accept();
}

void PopQTLWindow::exitProgram()
{
    m_driver.requestStop();   // a zip run in progress ends with its year
    // The main window closes every child, this one too: not while this menu's handler runs.
    QWidget* target = shellHost().mainWindow ? shellHost().mainWindow.data() : window();
    QMetaObject::invokeMethod(target, &QWidget::close, Qt::QueuedConnection);
}

void PopQTLWindow::saveResults()
{
    if (!m_core.hasRun() && m_core.AnimalCount() == 0) return;
    FileDialogRequest req{tavir::core().StartDir, QString(), LT("MV022_0024"), LT("MV022_0023"), LT("MV022_0025")};
    const QString path = m_ui.saveFileName(req);
    if (path.isEmpty()) return;
    QString why;
    if (!writePopQTLResults(path, m_core, why)) m_ui.inform(why);
}

void PopQTLWindow::readResults()
{
    if (m_driver.isRunning()) {
        m_driver.whenIdle([this] { readResults(); });
        return;
    }
    setGraphOnly(false);
    showRunView(false);
    FileDialogRequest req{tavir::core().StartDir, QString(), LT("MV022_0097"), LT("MV022_0098"), LT("MV022_0099")};
    const QString path = m_ui.openFileName(req);
    if (path.isEmpty()) return;
    PopQTLResultsError err;
    std::optional<PopQTLResults> res;
    {
        BusyCursor busy(m_ui);
        res = readPopQTLResults(path, err);
    }
    if (!res) {
        m_ui.beep();
        m_ui.inform(path + QStringLiteral(": line %1: %2").arg(err.line).arg(err.text));
        return;
    }
    // Checked whole: now the window, the core and the core data take it over.
    m_runOrigin = LT("MV022_0096");
    const PopQTLSettings keep = m_settings;
    m_settings = res->settings;
    m_settings.PedigreeWindow = keep.PedigreeWindow;
    m_settings.PedigreeWindowSize = keep.PedigreeWindowSize;
    m_settings.InbreedingOption = keep.InbreedingOption;
    m_settings.RecordSire = keep.RecordSire;
    m_settings.RecordDam = keep.RecordDam;
    m_settings.FixedUsed = keep.FixedUsed;
    m_core.adoptResults(m_settings, res->FirstYear, res->FirstAliveYear, res->CurrentYear, std::move(res->animals),
                        std::move(res->years));
    m_settings.giveTraits(tavir::core());
    showParameters();
    // Run shows the run read until a new start (Exit in the run view, or a new trait).
    m_readRun = true;
    {
        const QSignalBlocker block(m_qtlKnown);
        m_qtlKnown->setChecked(m_settings.QtlKnown);
    }
    setRunButton(RunButtonMode::ShowRun, "MV022_0101");
    setWindowTitle(LT("MV022_0102") + path);
    m_ui.inform(LT("MV022_0103") + path + QLatin1Char('\r') + LT("MV022_0104"));
    m_frameGraph->setTitle(LT("MV022_0105") + path);
    setNext(NextMode::Idle, LT("MV022_0106"));
    m_view.xAxis = m_view.yAxis = 1;
    for (auto& [c, b] : m_xButtons) setBold(b, c == 1);
    for (auto& [c, b] : m_yButtons) setBold(b, c == 1);
    m_yy2->setText(LT("MV022_0107"));
    m_view.type = 0;
    drawGraph();
    m_view.type = 2;
    drawGraph();
    drawAgeTable();
    clearMeans("MV022_0108");
    for (int y = m_core.FirstYear; y <= m_core.CurrentYear; ++y) meansLine(y, true);
}

void PopQTLWindow::clearMeans(const char* headerKey)
{
    const CoreData& d = tavir::core();
    QString header = LT(headerKey);
    for (int t = 1; t <= 4; ++t) header += nameField(d.TraitNames[t][0], 7);
    m_means->clear(header);
}

void PopQTLWindow::meansLine(int y, bool baseYears)
{
    const PopQTLYear& yr = m_core.year(y);
    QString line = strN(4, y);
    for (size_t t = 0; t < kMTTraits; ++t) {
        const bool dash = baseYears && (yr.YearMeanMale[t] == 0 || yr.YearMeanFemale[t] == 0);
        line += QLatin1Char(' ') + (dash ? QStringLiteral("     -") : strN(6, (yr.YearMeanMale[t] + yr.YearMeanFemale[t]) / 2));
    }
    m_means->append(line);
}

QStringList PopQTLWindow::meansLines() const
{
    return m_means->lines();
}

void PopQTLWindow::clickGraphOnly()
{
    setGraphOnly(true);
}

void PopQTLWindow::setGraphOnly(bool on)
{
    if (m_graphOnly == on) return;
    m_graphOnly = on;
    // The graph with its axis buttons and the run buttons stay; the tables go.
    m_frameAge->setVisible(!on);
    m_means->setVisible(!on);
    if (!on) {
        setOuterSize(normalSize());
        return;
    }
    QSize inner = m_stack->widget(1)->minimumSizeHint();
    inner.rheight() += menuBar()->sizeHint().height();
    setOuterSize(QSize(twipsToPixels(7250), twipsToPixels(5025)).expandedTo(inner));
}

void PopQTLWindow::setAxis(bool xAxis, int code)
{
    if (xAxis) {
        m_view.xAxis = code;
        for (auto& [c, b] : m_xButtons) setBold(b, c == code);
        drawGraph();
    } else {
        m_view.yAxis = code;
        for (auto& [c, b] : m_yButtons) setBold(b, c == code);
        setBold(m_yy2, false);
        redrawGraph();
    }
}

void PopQTLWindow::redrawGraph()
{
    if (m_view.type == 2) {
        m_view.type = 0;
        drawGraph();
        m_view.type = 2;
    }
    drawGraph();
}

void PopQTLWindow::drawAgeTable()
{
    tavir::drawAgeTable(m_age, m_core, m_settings.FemaleFirstDrop, "MV022");
}

void PopQTLWindow::drawGraph()
{
    const PopQTLCore& core = m_core;
    if (core.AnimalCount() < 1 || core.years.empty()) return;
    m_graphDrawn = true;
    if (m_view.xAxis > 1 && m_view.type > 0) {
        m_ui.beep();
        m_view.type = 0;
        m_yy2->setText(LT("MV022_0052"));
    }
    if (m_view.sexFilter == 0) m_view.sexFilter = 1;
    if (m_view.xAxis > 6) m_view.xAxis = 1;
    if (m_view.yAxis > 9 || m_view.yAxis == 2) m_view.yAxis = 1;
    const CoreData& d = tavir::core();
    const size_t xt = static_cast<size_t>(m_xTrait - 1), yt = static_cast<size_t>(m_yTrait - 1);
    QString yTitles[10];
    for (int k = 1; k <= 9; ++k) yTitles[k] = LangTexts::instance().text(familyKey("MV022", 36 + k));
    const QString xTitles[] = {{}, LT("MV022_0046"), LT("MV022_0047"), LT("MV022_0048"), LT("MV022_0049"), LT("MV022_0050"), LT("MV022_0051")};
    QString title = yTitles[m_view.yAxis].trimmed();
    if (m_view.yAxis != 3 && m_view.yAxis != 6 && m_view.yAxis != 9) title += LT("MV022_0053") + d.TraitNames[m_yTrait][1].trimmed();
    title += LT("MV022_0054") + xTitles[m_view.xAxis].trimmed();
    if (m_view.xAxis == 2 || m_view.xAxis == 4 || m_view.xAxis == 5) title += LT("MV022_0055") + d.TraitNames[m_xTrait][1].trimmed();
    m_frameGraph->setTitle(title + LT("MV022_0056") + signedText(core.CurrentYear));
    auto value = [xt, yt, &core](const PopQTLAnimal& a, int code, bool x) -> double {
        const size_t t = x ? xt : yt;
        switch (code) {
        case 1: return x ? a.BirthYear : a.Phenotype[t];
        case 2: return a.Phenotype[t];
        case 3: return x ? a.AnimalSex : a.QtlGenotype / 2.0;   // Y: the allele frequency of the animal
        case 4: return a.EBV[t];
        case 5: return a.TrueBV[t];
        case 6: return a.Inbreeding;
        case 7: return core.qtlEffect(a, t);
        case 8: return static_cast<float>(a.Phenotype[t] - core.qtlEffect(a, t));
        default: return a.CriterionCopy;
        }
    };
    drawPopulationGraph(m_graph, core, m_view, value,
                        [&](int y) { return std::pair(core.year(y).YearMeanMale[yt], core.year(y).YearMeanFemale[yt]); });
}

void PopQTLWindow::clickTrait(bool xAxis)
{
    int& trait = xAxis ? m_xTrait : m_yTrait;
    trait = trait % kMTTraits + 1;
    (xAxis ? m_xTraitButton : m_yTraitButton)->setText(QString::number(trait));
    if (xAxis) drawGraph();
    else redrawGraph();
}

void PopQTLWindow::graphMouseMove(QPointF user)
{
    if (m_view.type == 0 || m_view.xAxis != 1) {
        m_graph->setToolTip({});
        return;
    }
    const int t = static_cast<int>(std::floor(user.x() + 0.5));
    const int k = t - m_view.seriesFirstYear;
    if (k < 0 || k >= static_cast<int>(m_view.yearSeries.size())) {
        m_graph->setToolTip({});
        return;
    }
    m_graph->setToolTip(signedText(t) + QStringLiteral(": ") + strNLeft(6, m_view.yearSeries[size_t(k)]));
}

} // namespace tavir
