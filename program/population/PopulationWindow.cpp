/*
 * Drives a population window from reading its input to stepping, drawing, stopping and closing a
 * run. buildPages puts the parameter page and the run view in one stack, and openWindow, which
 * needs the pages and menus already built, loads the input and sizes the window. clickRun leads to
 * a new start or back to the run shown. clickNext and clickZip pass through runYears to m_driver,
 * which calls stepYear for a year and afterRun when the years end. The button modes, m_runModeCode
 * and m_view are shared by these handlers and decide what a press, a year or a redraw does.
 */
#include "PopulationWindow.h"

#include "CoreData.h"
#include "LangTexts.h"
#include "MaskEdBox.h"
#include "ModuleWindows.h"
#include "NumberText.h"
#include "Palette.h"
#include "ScrollFocus.h"
#include "ShellHost.h"
#include "StrN.h"
#include "TextFile.h"
#include "Twips.h"
#include "UiServices.h"
#include "WindowState.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace tavir {

PopulationWindow::PopulationWindow(UiServices& ui, int windowNumber, const Keys& keys, QWidget* parent)
    : QMainWindow(parent), m_ui(ui), m_windowNumber(windowNumber), m_keys(keys)
{
    // Qt deletes the window once its close is accepted, so it must be created with new, and a
    // plain pointer kept elsewhere dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
}

// Fills a window whose widgets exist: it writes to the Run and Next buttons and to the three
// inbreeding menu items, so buildPages and buildMenus must have run. The order inside matters too,
// since the sizes at the end are measured from boxes and captions that hold their texts by then.
void PopulationWindow::openWindow(int heightTwips)
{
    // These keys read as the Next caption for the rest of the process.
    LangTexts& lt = LangTexts::instance();
    for (int k : m_keys.nextAliases) lt.store(familyKey(m_keys.family, k), key(m_keys.next));
    setNext(NextMode::Idle, key(m_keys.next));
    resize(twipsToPixels(9400), twipsToPixels(heightTwips));
    // A failed load leaves the window open but without a usable run. The disabled button stops a
    // click, and clickRun tests m_loadFailed as well because it can also be called from code.
    if (!loadInput()) {
        m_loadFailed = true;
        m_run->setEnabled(false);
        return;
    }
    PopulationSettings& s = fields();
    for (int k = 0; k < 3; ++k) m_inb[k]->setChecked(s.InbreedingOption == k);
    afterInput();
    // The core data holds reals: the herd is taken as whole numbers in the files' range.
    const CoreData& d = tavir::core();
    s.nSires = CountFromCoreData(m_ui, d.PopBreedingMales, 0, 32767, QStringLiteral("PopBreedingMales"));
    // Dams are held per sire, not as a total: 200 breeding females and 10 breeding males give
    // nDams 20. With no males the division is skipped and the count is 0.
    s.nDams = d.PopBreedingMales != 0
        ? CountFromCoreData(m_ui, d.PopBreedingFemales / d.PopBreedingMales, 0, 32767,
                            QStringLiteral("PopBreedingFemales / PopBreedingMales"))
        : 0;
    showParameters();
    // The window number keeps several open windows of the same module apart in their titles.
    setWindowTitle(key(29) + QLatin1Char(' ') + QString::number(m_windowNumber) + QStringLiteral(" - ") + titleTail());
    // The widths are measured from the captions and fonts the buttons have now, and they feed the
    // minimum and normal sizes taken next, so this comes before both.
    holdAxisButtonWidths();
    setSmallestSize();
    // A narrow screen gets the window maximised once it is shown in its frame.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The test is in twips, 1440 to the inch, so 10000 is just under seven inches of screen width.
    // The flag is only stored here and is acted on after the first show.
    m_startMaximised = screen && pixelsToTwips(screen->geometry().width()) < 10000;
    resize(normalSize());
    // Every load draws; window 2's notice comes once the window is shown.
    const double u = Random::global().uniform();
    // The number is drawn before the window is tested. Inside the condition, other windows would
    // skip the draw and the shared random stream would stand at a different place after loading
    // them.
    m_noticeDue = m_windowNumber == 2 && u < 0.1;
}

// Asks for a file and lets write fill it. Without a run, or when the dialog gives back an empty
// path, nothing happens and nothing is said. write returns true on success; on failure it puts the
// reason in its second argument, which is shown with the path after a beep.
void PopulationWindow::saveResultsWith(bool haveRun, int filterNumber, int titleNumber, int extNumber,
                                       const std::function<bool(const QString&, QString&)>& write)
{
    if (!haveRun) return;
    FileDialogRequest req{tavir::core().StartDir, QString(), key(filterNumber), key(titleNumber), key(extNumber)};
    const QString path = m_ui.saveFileName(req);
    if (path.isEmpty()) return;
    QString why;
    if (write(path, why)) return;
    m_ui.beep();
    m_ui.inform(QStringLiteral("The results could not be saved in %1: %2").arg(path, why));
}

// Turns the outcome of reading the input into messages and hands the outcome back, so a caller can
// return it directly. The notes are shown whether or not the read succeeded; a wrong tag has a
// text of its own, while other errors are described by file, line and detail.
bool PopulationWindow::tellInput(bool read, const PopulationInputError& err, const QStringList& notes, const QString& file)
{
    for (const QString& note : notes) m_ui.inform(note);
    if (read) return true;
    if (err.kind == PopulationInputError::Kind::WrongTag) m_ui.inform(key(28));
    else m_ui.inform(fileProblemText(file, err.line, err.detail));
    return false;
}

// Decides whether a start may go on. Warnings are shown and do not stop it; only a refusal in why
// gives false. The warnings come first, so a start that is refused still shows them.
bool PopulationWindow::acceptStart(const YearReport& warnings, const std::optional<PopulationRefusal>& why,
                                   const StartKeys& keys)
{
    // Each warning has its own beep and title.
    for (qsizetype i = 0; i < warnings.messages.size(); ++i) {
        if (warnings.beepsBefore(i)) m_ui.beep();
        // value(i) gives an empty title when the list of titles is shorter than the list of
        // messages, where indexing would go out of range.
        m_ui.message(warnings.messages[i], MsgButtons::Ok, MsgIcon::Warning, warnings.titles.value(i));
    }
    if (!why) return true;
    const bool keyed = !why->messageKey.isEmpty();
    // A refusal with a message key beeps in any case. One that brings its own text beeps only when
    // the window's keys ask for it.
    if (keyed || keys.beepEveryRefusal) m_ui.beep();
    const QString text = keyed ? LangTexts::instance().text(why->messageKey) : why->text;
    if (why->title.isEmpty()) m_ui.inform(text);
    else m_ui.message(text, MsgButtons::Ok, MsgIcon::Warning, why->title);
    // A check with a Run caption of its own shows the parameters under that caption; any
    // other refusal leaves the view and the Run button as they were.
    if (!why->captionKey.isEmpty()) {
        showRunView(false);
        setRunButton(RunButtonMode::Start, why->captionKey);
    }
    return false;
}

// Shows a run that has just been started with its base years already present: means, graph and age
// table first, then the report of baseCriterion, and last the buttons. Next becomes a step button
// at the end, so the first press on it simulates one year.
void PopulationWindow::showStartedRun(int firstYear, int yearGo, const std::function<YearReport()>& baseCriterion,
                                      const StartKeys& keys)
{
    showRunView(true);
    clearMeans(keys.meansHeader);
    // The base years stop before yearGo: with firstYear 1 and yearGo 5, years 1 to 4 are listed.
    // Simulated years are added later by stepYear.
    for (int y = firstYear; y < yearGo; ++y) meansLine(y, 0.1, keys.basePage, true);
    // Type 0 draws the frame and the points; type 2 then lays the yearly lines over them, because
    // drawPopulationGraph neither clears nor frames for type 2. In the opposite order the scatter
    // would wipe the lines out.
    m_view.type = 0;
    drawGraph();
    m_view.type = 2;
    m_yy2->setText(key(keys.bothCaption));
    drawGraph();
    drawAgeTable();
    m_dump->setEnabled(true);
    handleReport(baseCriterion());
    m_frameGraph->setTitle(key(keys.ready));
    setRunButton(RunButtonMode::ShowRun, keys.showRunCaption);
    setNext(NextMode::Step, key(m_keys.next));
}

// Returns the chosen path, or an empty string when there is nothing to read now. While years are
// running it queues again for the end of the current year and returns empty at once, so a caller
// must stop on an empty result and let again start over.
QString PopulationWindow::pickResultsToRead(const std::function<void()>& again, int filterNumber, int titleNumber,
                                            int extNumber)
{
    if (m_driver.isRunning()) {
        m_driver.whenIdle(again);
        return {};
    }
    // The parameters come to the front before the dialog opens, so a dialog that is cancelled
    // leaves that page showing.
    showRunView(false);
    FileDialogRequest req{tavir::core().StartDir, QString(), key(filterNumber), key(titleNumber), key(extNumber)};
    return m_ui.openFileName(req);
}

// Reports a results file that could not be read. An error in the expected numbering names both the
// number found and the number due, then opens the file for editing; this needs a positive
// numberDue and a window that has texts for it. Other errors are told by path and line.
void PopulationWindow::refuseResults(const QString& path, const PopulationResultsError& err, const SequenceKeys& keys)
{
    m_ui.beep();
    if (err.numberDue > 0 && keys.beforeRead > 0) {
        // The numbers as the window's texts name them.
        m_ui.inform(path + key(keys.beforeRead) + err.numberRead + key(keys.beforeDue) + signedNumber(err.numberDue));
        m_ui.editTextFile(path);
        return;
    }
    m_ui.inform(fileProblemText(path, err.line, err.text));
}

// Puts a run read from a file on show. Its texts lie at consecutive key numbers from firstNumber:
// with 40, the title is 40, the message 41 and 42, the graph title 43, the Next caption 44, the
// graph type caption 45 and the means headers 46 and 47. A new text in that row would shift the
// later ones.
void PopulationWindow::showReadRun(const QString& path, int firstYear, int currentYear, int firstNumber,
                                   const char* showRunCaption)
{
    // Run shows the run read until a new start (Exit in the run view, or a new trait).
    m_readRun = true;
    // m_readRun is what lets atLastYear accept a run that was not simulated here, and what lets
    // clickExit keep the view of a run read short of its end.
    setRunFont(8.25);
    setRunButton(RunButtonMode::ShowRun, showRunCaption);
    setWindowTitle(key(firstNumber) + path);
    m_ui.inform(key(firstNumber + 1) + path + QLatin1Char('\r') + key(firstNumber + 2));
    m_frameGraph->setTitle(key(firstNumber + 3) + path);
    // Idle keeps Next from stepping on: clickNext simulates a year only in Step mode.
    setNext(NextMode::Idle, key(firstNumber + 4));
    resetAxes();
    m_yy2->setText(key(firstNumber + 5));
    m_view.type = 0;
    drawGraph();
    m_view.type = 2;
    drawGraph();
    drawAgeTable();
    clearMeans(firstNumber + 6);
    // The current year is included here, unlike the base years of a new run, because a run read
    // from a file has its last year complete.
    for (int y = firstYear; y <= currentYear; ++y) meansLine(y, 0.1, firstNumber + 7, true);
}

void PopulationWindow::clearMeans(int headerNumber) { m_means->clear(meansHeaderText(headerNumber)); }

// Adds year y to the list of means. The print position falls from 1 to 0, so a smaller limit fills
// the box further down before a new page begins: the listings pass 0.1 and a stepped year passes
// 0.15.
void PopulationWindow::meansLine(int y, double limit, int pageHeader, bool dashMissing)
{
    m_means->print(meansItems(y, dashMissing), limit, meansHeaderText(pageHeader));
}

// True as soon as setRunButton has stored a key other than the first one, and false again if that
// first key comes back. Every change of the Run caption must therefore go through setRunButton.
bool PopulationWindow::coreDataInUse() const
{
    // Decided by which text the Run button shows (its key), never by comparing captions.
    return m_runCaptionKey != m_firstRunCaption;
}

QString PopulationWindow::key(int number) const { return LangTexts::instance().text(familyKey(m_keys.family, number)); }

QPushButton* PopulationWindow::makeButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

void PopulationWindow::setBold(QPushButton* b, bool on)
{
    QFont f = b->font();
    f.setBold(on);
    b->setFont(f);
}

// Builds the stack with the parameters at index 0 and the run view at index 1. showRunView,
// runViewShown and setGraphOnly rely on these numbers, so a page put in between would break them.
void PopulationWindow::buildPages(QWidget* params, QGridLayout* paramsLayout, int runRow, int meansChars,
                                  const std::function<void(QGroupBox*, QGridLayout*)>& extraAxes)
{
    // Everything lives in a scroll area: a window made smaller than its contents (the
    // graph-only size, a small screen) scrolls instead of squeezing boxes and captions.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("PopsimScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scrollWithFocus(scroll);
    m_stack = new QStackedWidget;
    scroll->setWidget(m_stack);
    setCentralWidget(scroll);

    m_run = makeButton(params, "Run");
    setRunFont(9.75);
    connect(m_run, &QPushButton::clicked, this, &PopulationWindow::clickRun);
    // Run spans the columns the parameter layout has at this moment, so the caller must have
    // filled that layout first.
    paramsLayout->addWidget(m_run, runRow, 0, 1, paramsLayout->columnCount());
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
    m_graph->setDrawFont(font());
    if (!m_graphFontFamily.isEmpty()) m_graph->setFontFamily(m_graphFontFamily);
    m_graph->setFontSize(8.25);
    m_graph->setFontBold(true);
    // Without tracking, Qt sends move events only while a mouse button is held, and the readout of
    // graphMouseMove would not follow a free pointer.
    m_graph->setMouseTracking(true);
    connect(m_graph, &Canvas::mouseMoved, this,
            [this](double x, double y, Qt::MouseButtons, Qt::KeyboardModifiers) { graphMouseMove(QPointF(x, y)); });
    gl->addWidget(m_graph, 1);
    auto* axes = new QGroupBox(m_frameGraph);
    axes->setObjectName(QStringLiteral("GraphAxes"));
    axes->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* al = new QGridLayout(axes);
    const char* xNames[] = {"xx1", "xx2", "X3", "X4", "X5", "X6"};
    const char* yNames[] = {"yy1", "yy2", "Y3", "Y4", "Y5", "Y6", "Y7", "Y8", "Y9"};
    // The upper bound is the length of yNames. The lower bound of six makes the loop reach all six
    // x buttons, since both columns are built in the same pass.
    const int yCount = std::clamp(m_yAxisCount, 6, 9);
    for (int k = 0; k < yCount; ++k) {
        if (k < 6) {
            auto* xb = makeButton(axes, xNames[k]);
            al->addWidget(xb, k, 1);
            m_xButtons[k + 1] = xb;
            connect(xb, &QPushButton::clicked, this, [this, k] { setAxis(true, k + 1); });
        }
        auto* yb = makeButton(axes, yNames[k]);
        al->addWidget(yb, k, 0);
        // The second button of the y column changes the graph type and stands for no axis, so
        // m_yButtons has no entry for code 2. Its caption names the type that the next press will
        // bring.
        if (k == 1) {
            m_yy2 = yb;
            connect(yb, &QPushButton::clicked, this, [this] {
                // Scatter -> both -> lines -> scatter.
                if (m_view.type == 0) { m_view.type = 2; m_yy2->setText(key(m_keys.lines)); m_graph->setToolTip({}); }
                else if (m_view.type == 2) {
                    // Lines alone over the year of birth are the one view given the readout hint
                    // here; the other two types clear the tooltip.
                    m_view.type = 1;
                    m_yy2->setText(key(m_keys.scatter));
                    if (m_view.xAxis == 1) m_graph->setToolTip(key(m_keys.readout));
                } else { m_view.type = 0; m_yy2->setText(key(m_keys.both)); m_graph->setToolTip({}); }
                drawGraph();
            });
        } else {
            m_yButtons[k + 1] = yb;
            connect(yb, &QPushButton::clicked, this, [this, k] { setAxis(false, k + 1); });
        }
    }
    // The extra controls go in before the stretch row is set. rowCount() is then one past the last
    // used row, and the empty row there pushes the buttons to the top.
    if (extraAxes) extraAxes(axes, al);
    al->setRowStretch(al->rowCount(), 1);
    gl->addWidget(axes);
    rl->addWidget(m_frameGraph, 0, 0, 1, 2);
    rl->setRowStretch(0, 1);
    rl->setColumnStretch(0, 1);

    // Two rows of buttons: the run and window buttons, then the graph filters.
    auto* buttons = new QWidget(runView);
    auto* bl = new QGridLayout(buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    m_next = makeButton(buttons, "GraphNext");
    m_zipShow = makeButton(buttons, "GraphZipShow");
    m_zip = makeButton(buttons, "GraphZip");
    m_exit = makeButton(buttons, "GraphExit");
    connect(m_next, &QPushButton::clicked, this, &PopulationWindow::clickNext);
    connect(m_zipShow, &QPushButton::clicked, this, [this] { clickZip(true); });
    connect(m_zip, &QPushButton::clicked, this, [this] { clickZip(false); });
    connect(m_exit, &QPushButton::clicked, this, &PopulationWindow::clickExit);
    int col = 0;
    for (QPushButton* b : {m_next, m_zipShow, m_zip, m_exit}) bl->addWidget(b, 0, col++);
    struct Filter { const char* name; int survivors; int sex; };
    // A -1 leaves that setting as it is, so the two kinds of filter combine: GraphSurv followed by
    // Graphmales gives survivorsOnly 1 and sexFilter 2.
    const Filter filters[] = {{"GraphAll", 0, -1}, {"GraphSurv", 1, -1}, {"GraphBoth", -1, 1}, {"Graphmales", -1, 2}, {"Graphfmales", -1, 3}};
    col = 0;
    for (const Filter& f : filters) {
        auto* b = makeButton(buttons, f.name);
        bl->addWidget(b, 1, col++);
        // The filter is captured by value because the array it comes from is gone when buildPages
        // returns.
        connect(b, &QPushButton::clicked, this, [this, f] {
            if (f.survivors >= 0) m_view.survivorsOnly = f.survivors;
            if (f.sex >= 0) m_view.sexFilter = f.sex;
            redrawGraph();
        });
    }
    auto* only = makeButton(buttons, "GraphOnly");
    connect(only, &QPushButton::clicked, this, &PopulationWindow::clickGraphOnly);
    auto* help = makeButton(buttons, "GraphHelp");
    connect(help, &QPushButton::clicked, this, [this] { m_ui.showHelp(QString(), m_keys.helpContext); });
    m_viewToggle = makeButton(buttons, "ViewToggle");
    connect(m_viewToggle, &QPushButton::clicked, this, [this] { showRunView(false); });
    bl->addWidget(help, 0, 6);
    bl->addWidget(only, 0, 7);
    bl->addWidget(m_viewToggle, 1, 7);
    // Column 5 stays empty in both rows and takes the spare width, which keeps the run and filter
    // buttons at the left and the window buttons at the right.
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
    // These are the row titles drawAgeTable prints at x = 0 beside the numbers. Key 9 stands there
    // too but has no numbers on its row, so it may run on to the right and is not measured.
    for (int k : {6, 7, 8, 10, 11}) titleWidth = std::max(titleWidth, ageFont.horizontalAdvance(key(k)));
    const int yearWidth = ageFont.horizontalAdvance(QStringLiteral("888888 "));
    // The year means beside it, as high as the table.
    m_means = new YearMeansBox(meansChars, std::max(130, ageFont.height() * 8), runView);
    m_means->setObjectName(QStringLiteral("FrameMeans"));
    // The width must satisfy both scales of the table. A title 72 pixels wide needs (72 + 8) * 100
    // / 16 = 500 so that it ends before x = 0.16, and a year 40 wide needs 40 * 100 / 8 = 500 for
    // its 0.08 column. The height is read from the means canvas, so m_means must exist by now.
    m_age->setMinimumSize(std::max({480, (titleWidth + 8) * 100 / 16, yearWidth * 100 / 8}), m_means->canvas()->height());
    m_age->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_age->setScaleCorners(0, 1, 1, 0);
    agl->addWidget(m_age);
    rl->addWidget(m_frameAge, 2, 0);
    rl->addWidget(m_means, 2, 1);
    m_stack->addWidget(runView);
    showRunView(false);

    // A new size redraws the graph and the age table from the run's data.
    redrawOnResize(m_graph, nullptr, [this] { if (m_graphDrawn) redrawGraph(); });
    // Before the first drawing, and after an exit has cleared m_graphDrawn, there is no run on
    // show, and a resize then leaves the canvases alone.
    redrawOnResize(m_age, nullptr, [this] { if (m_graphDrawn) drawAgeTable(); });
}

int PopulationWindow::wideBoxWidth() const
{
    return fontMetrics().horizontalAdvance(QStringLiteral("-8888.888")) + 12;
}

// With a label, the label takes column col and the box col + 1; without one, the box takes col
// itself. That is how a male box at column 0 with its label and a female box at column 2 end up
// side by side. The name is the key for setBox and boxValue, so it must be unique in the window.
void PopulationWindow::addBox(QGridLayout* g, int row, int col, const char* label, const QString& name, int minWidth)
{
    if (label) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(label));
        g->addWidget(l, row, col);
    }
    auto* e = new MaskEdBox;
    e->setObjectName(name);
    e->setMinimumWidth(minWidth);
    e->setMaximumWidth(2 * wideBoxWidth());
    g->addWidget(e, row, label ? col + 1 : col);
    m_boxes[name] = e;
}

void PopulationWindow::buildParameterPage(QWidget* params, QGridLayout* pl, QGroupBox* traitFrame,
                                          std::initializer_list<std::pair<int, const char*>> criteria,
                                          const std::function<void(QWidget*, QVBoxLayout*)>& belowCriteria)
{
    auto* frame3 = new QGroupBox(params);
    frame3->setObjectName(QStringLiteral("Frame3D3"));
    auto* g3 = new QGridLayout(frame3);
    const int smallBox = fontMetrics().horizontalAdvance(QStringLiteral("8888.8")) + 12;
    addBox(g3, 0, 0, "Label1", QStringLiteral("nSires"), smallBox);
    addBox(g3, 1, 0, "Label2", QStringLiteral("nDams"), smallBox);
    auto* sexes = new QLabel;
    sexes->setObjectName(QStringLiteral("Label4"));
    g3->addWidget(sexes, 2, 1, 1, 3);
    addBox(g3, 3, 0, "Label5", QStringLiteral("FirstDropm"), smallBox);
    addBox(g3, 3, 2, nullptr, QStringLiteral("FirstDropf"), smallBox);
    addBox(g3, 4, 0, "Label6", QStringLiteral("LastDropm"), smallBox);
    addBox(g3, 4, 2, nullptr, QStringLiteral("LastDropf"), smallBox);
    addBox(g3, 5, 0, "Label8", QStringLiteral("SurvM"), smallBox);
    addBox(g3, 6, 0, "Label9", QStringLiteral("SurvF"), smallBox);
    // The litter sizes head their own columns of probability boxes.
    m_label7 = new QLabel;
    m_label7->setObjectName(QStringLiteral("Label7"));
    g3->addWidget(m_label7, 7, 0);
    // The heads use columns 1 to 5, the same as the probability boxes two rows and one row below,
    // so a litter size stands above its own pair of boxes.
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
        addBox(g3, 8, 1 + k, nullptr, QStringLiteral("Pr%1m").arg(k), smallBox);
        addBox(g3, 9, 1 + k, nullptr, QStringLiteral("Pr%1a").arg(k), smallBox);
    }
    addBox(g3, 10, 0, "Label12", QStringLiteral("YearGo"), smallBox);
    addBox(g3, 11, 0, "Label13", QStringLiteral("NumYears"), smallBox);
    // Column 6 and row 12 hold nothing and take the spare space, which keeps the boxes together at
    // the top left.
    g3->setColumnStretch(6, 1);
    g3->setRowStretch(12, 1);

    auto options = [&](const char* frameName, std::initializer_list<std::pair<int, const char*>> items,
                       std::map<int, QRadioButton*>& into, int PopulationSettings::*field) {
        // Radio buttons exclude each other among those with the same parent, so a group box for
        // each setting keeps the choices independent.
        auto* f = new QGroupBox(params);
        f->setObjectName(QLatin1String(frameName));
        auto* v = new QVBoxLayout(f);
        for (auto [code, name] : items) {
            auto* r = new QRadioButton(f);
            r->setObjectName(QLatin1String(name));
            v->addWidget(r);
            into[code] = r;
            // The choice goes to the parameters and to the settings of the run alike. clicked
            // comes from the user and not from setChecked, so showing settings in showHerdBoxes
            // does not write them back. The code = code form is used because older C++ standards
            // do not allow a structured binding to be captured directly.
            connect(r, &QRadioButton::clicked, this, [this, field, code = code] {
                fields().*field = code;
                runFields().*field = code;   // read by the next simulated year
            });
        }
        return f;
    };
    auto* left = new QVBoxLayout;
    left->addWidget(traitFrame);
    left->addWidget(options("SelCrit", criteria, m_criterion, &PopulationSettings::CriterionCode));
    if (belowCriteria) belowCriteria(params, left);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(frame3, 1);
    auto* mating = new QHBoxLayout;
    mating->addWidget(options("Frame3D1", {{1, "RandMate"}, {2, "AssortMate"}}, m_mating, &PopulationSettings::MatingCode));
    mating->addWidget(options("Frame3d2", {{1, "ProgSel"}, {2, "ParentSel"}}, m_policy, &PopulationSettings::ReplacementPolicy));
    right->addLayout(mating);
    pl->addLayout(left, 0, 0);
    pl->addLayout(right, 0, 1);
    pl->setColumnStretch(1, 1);
    pl->setRowStretch(0, 1);
}

void PopulationWindow::buildMenus(Module module, int coreNoteNumber,
                                  const std::function<void(QMenu*)>& extraOptions,
                                  const std::function<void(int)>& inbreedingChosen)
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
    // There is nothing to save until showStartedRun enables this item.
    m_dump->setEnabled(false);
    // Another window of this module, numbered and kept by the registry as from the Modules menu.
    m_fileRun = action(file, "mnuFileRun", [module] { OpenModuleWindow(module); });
    // In windows with m_fileRunAfterRun set, the item waits for endOfRun to enable it.
    m_fileRun->setEnabled(!m_fileRunAfterRun);
    action(file, "mnuFileExit", [this] { exitProgram(); });
    QMenu* edit = menuBar()->addMenu(QString());
    edit->setObjectName(QStringLiteral("mnuEdit"));
    action(edit, "mnuEditCore", [this, coreNoteNumber] {
        // The editor opens in every case; the note only says when its changes arrive here.
        if (coreDataInUse()) m_ui.inform(key(coreNoteNumber));
        BusyCursor busy(m_ui);
        ShowEditCore();
    });
    action(edit, "mnuEditPop", [this] {
        if (!m_ui.editTextFile(m_inputFile))
            m_ui.inform(QStringLiteral("%1 could not be opened in the text window.").arg(m_inputFile));
    });
    QMenu* opt = menuBar()->addMenu(QString());
    opt->setObjectName(QStringLiteral("mnuOpt"));
    if (extraOptions) extraOptions(opt);
    QMenu* inb = opt->addMenu(QString());
    inb->setObjectName(QStringLiteral("mnuOptInb"));
    const char* inbNames[] = {"mnuOptInbNever", "mnuOptInbLast", "mnuOptInbYear"};
    for (int k = 0; k < 3; ++k) {
        // inbreedingChosen is copied into the handler, which outlives this call. An empty function
        // is allowed and means that the window has nothing more to do.
        m_inb[k] = action(inb, inbNames[k], [this, k, inbreedingChosen] {
            fields().InbreedingOption = runFields().InbreedingOption = k;
            // The three items are not in an action group, so they are made exclusive here. Setting
            // the chosen one again also matters: a click on a checked item unchecks it, and
            // without this no option would be marked.
            for (int j = 0; j < 3; ++j) m_inb[j]->setChecked(j == k);
            if (inbreedingChosen) inbreedingChosen(k);
        });
        m_inb[k]->setCheckable(true);
    }
    QAction* see = menuBar()->addAction(QString());
    see->setObjectName(QStringLiteral("mnuSee"));
    connect(see, &QAction::triggered, this, [] { ShowDataView(); });
    QAction* help = menuBar()->addAction(QString());
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [this] { m_ui.showHelp(QString(), m_keys.helpContext); });
}

// at() throws for a name that addBox was not given, so a misspelt name shows up at once instead of
// creating an empty entry.
void PopulationWindow::setBox(const QString& name, double v, int digits)
{
    m_boxes.at(name)->setText(numberText(v, digits));
}

double PopulationWindow::boxValue(const QString& name) const
{
    return Val(m_boxes.at(name)->text());
}

int PopulationWindow::seedBoxValue() const
{
    // In the usual rounding mode halves go to the even number, so 2.5 gives 2 and 3.5 gives 4. The
    // clamp to the 16-bit range comes before the cast, because casting a double that does not fit
    // an int is undefined: 40000 becomes 32767.
    return static_cast<int>(std::clamp(std::nearbyint(boxValue(QStringLiteral("Rseed"))), -32768.0, 32767.0));
}

// Shows the herd from two sources: counts and years come from s, while drops and survival come
// from the core data. The caller supplies the two rows of litter probabilities. readHerdBoxes is
// the way back and uses the same names.
void PopulationWindow::showHerdBoxes(const PopulationSettings& s, const std::array<double, 5>& maiden,
                                     const std::array<double, 5>& adult, int probDigits)
{
    const CoreData& d = tavir::core();
    setBox(QStringLiteral("nSires"), s.nSires);
    setBox(QStringLiteral("nDams"), s.nDams);
    setBox(QStringLiteral("FirstDropm"), d.PopMaleFirstDrop);
    setBox(QStringLiteral("FirstDropf"), d.PopFemaleFirstDrop);
    setBox(QStringLiteral("LastDropm"), d.PopMaleLastDrop);
    setBox(QStringLiteral("LastDropf"), d.PopFemaleLastDrop);
    setBox(QStringLiteral("SurvM"), d.PopMaleSurvival);
    setBox(QStringLiteral("SurvF"), d.PopFemaleSurvival);
    for (size_t k = 0; k < 5; ++k) {
        setBox(QStringLiteral("Pr%1m").arg(k), maiden[k], probDigits);
        setBox(QStringLiteral("Pr%1a").arg(k), adult[k], probDigits);
    }
    setBox(QStringLiteral("YearGo"), s.YearGo);
    setBox(QStringLiteral("NumYears"), s.NumYears);
    // A code without a button leaves the group as it was. The count comes first because [] would
    // insert a null pointer for an unknown code, and the call on it would crash.
    if (m_mating.count(s.MatingCode)) m_mating[s.MatingCode]->setChecked(true);
    if (m_policy.count(s.ReplacementPolicy)) m_policy[s.ReplacementPolicy]->setChecked(true);
    m_label7->setText(key(27).trimmed());
    for (size_t k = 0; k < 5; ++k) m_litterHeads[k]->setText(strN(7, s.LitterSize[k]).trimmed());
}

// Copies the boxes back to where showHerdBoxes took them from. The drops and survivals go straight
// into the shared core data, so other users of that data see them too. The radio buttons are not
// read, since they store their choice when clicked.
void PopulationWindow::readHerdBoxes(PopulationSettings& s, std::array<double, 5>& maiden, std::array<double, 5>& adult)
{
    auto whole = [this](const QString& name) {
        // Fractions go down, not towards zero: 12.7 gives 12 and -0.5 gives -1. The clamp keeps
        // the cast to int defined for very large entries.
        return static_cast<int>(std::clamp(std::floor(boxValue(name)), -32768.0, 32767.0));
    };
    s.nSires = whole(QStringLiteral("nSires"));
    s.nDams = whole(QStringLiteral("nDams"));
    CoreData& d = tavir::core();
    d.PopMaleFirstDrop = static_cast<float>(std::floor(boxValue(QStringLiteral("FirstDropm"))));
    d.PopFemaleFirstDrop = static_cast<float>(std::floor(boxValue(QStringLiteral("FirstDropf"))));
    d.PopMaleLastDrop = static_cast<float>(std::floor(boxValue(QStringLiteral("LastDropm"))));
    d.PopFemaleLastDrop = static_cast<float>(std::floor(boxValue(QStringLiteral("LastDropf"))));
    d.PopMaleSurvival = static_cast<float>(boxValue(QStringLiteral("SurvM")));
    d.PopFemaleSurvival = static_cast<float>(boxValue(QStringLiteral("SurvF")));
    for (size_t k = 0; k < 5; ++k) {
        maiden[k] = boxValue(QStringLiteral("Pr%1m").arg(k));
        adult[k] = boxValue(QStringLiteral("Pr%1a").arg(k));
    }
    s.YearGo = whole(QStringLiteral("YearGo"));
    s.NumYears = whole(QStringLiteral("NumYears"));
}

// Fixes the width of the axis buttons at the widest they can become. Otherwise a bold mark or a
// new graph type caption would widen the column and change the size of the graph beside it.
void PopulationWindow::holdAxisButtonWidths()
{
    auto widest = [](QPushButton* b, const QStringList& captions) {
        const QString shown = b->text();
        const QFont font = b->font();
        int width = 0;
        // A button's size hint follows its present text and font, so each combination is set in
        // turn and measured, and the real font and caption are put back afterwards.
        for (bool bold : {false, true}) {
            QFont f = font;
            f.setBold(bold);
            b->setFont(f);
            for (const QString& c : captions) {
                b->setText(c);
                width = std::max(width, b->sizeHint().width());
            }
        }
        b->setFont(font);
        b->setText(shown);
        return width;
    };
    QStringList typeCaptions;
    for (int k : graphTypeCaptionKeys()) typeCaptions << key(k);
    // The type button is measured with the captions it cycles through, the others with the one
    // they show. The search by object name also finds buttons that extraAxes placed directly or
    // deeper in the group.
    for (QPushButton* b : m_frameGraph->findChild<QGroupBox*>(QStringLiteral("GraphAxes"))->findChildren<QPushButton*>())
        b->setMinimumWidth(widest(b, b == m_yy2 ? typeCaptions : QStringList{b->text()}));
}

void PopulationWindow::setSmallestSize()
{
    // At its smallest the window still shows either page whole (the graph with its axis
    // numbers and years, the age table, the means); on a smaller screen it scrolls.
    QSize pages;
    // expandedTo takes the larger width and the larger height separately: pages of 500 x 300 and
    // 400 x 450 give 500 x 450. The default QSize is -1 x -1, so the first page replaces it.
    for (int i = 0; i < m_stack->count(); ++i) pages = pages.expandedTo(m_stack->widget(i)->minimumSizeHint());
    setMinimumSize(pages + QSize(0, menuBar()->sizeHint().height()));
}

QSize PopulationWindow::normalSize() const
{
    // The design size, grown to what the boxes and captions need so nothing is cut off.
    const QSize design(twipsToPixels(9750), twipsToPixels(7000));
    QSize content;
    for (int i = 0; i < m_stack->count(); ++i) content = content.expandedTo(m_stack->widget(i)->sizeHint());
    content.rheight() += menuBar()->sizeHint().height();
    return design.expandedTo(content);
}

// Takes the size wanted for the contents, without any frame. A maximised or minimised window keeps
// its state and the request is dropped.
void PopulationWindow::setOuterSize(QSize inner)
{
    // Inside an MDI frame the frame is sized (and kept inside the area); else the window.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (frame->isMaximized() || frame->isMinimized()) return;
        // The frame's border and title bar around its contents (the window inside may be
        // larger than they are, as in "graph only").
        frame->resize(inner + (frame->size() - frame->contentsRect().size()));
        fitIntoArea();
        return;
    }
    if (!isMaximized() && !isMinimized()) resize(inner);
}

// Shrinks the frame to the area if it is larger, then moves it so that no side sticks out. It does
// nothing for a window outside an MDI area or for an area that has no size yet.
void PopulationWindow::fitIntoArea()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area || frame->isMaximized() || frame->isMinimized()) return;
    const QSize room = area->viewport()->size();
    if (room.isEmpty()) return;
    // Bounding the size first keeps the upper limit of the clamps below at zero or more, which
    // std::clamp needs. In a room 1000 wide, a frame of width 400 at x = 700 moves to 600.
    const QSize size = frame->size().boundedTo(room);
    frame->resize(size);
    frame->move(std::clamp(frame->x(), 0, room.width() - size.width()), std::clamp(frame->y(), 0, room.height() - size.height()));
}

void PopulationWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Show events come again when a hidden window returns; the flag keeps the placing and the
    // notice to the first one, so a place the user has chosen is not undone.
    if (m_placed) return;
    m_placed = true;
    // After the shell has sized the new frame: keep it inside the area, or maximise it.
    QTimer::singleShot(0, this, [this] {
        auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
        // Shown, the pages take their style's sizes: the window grows to show either whole.
        setSmallestSize();
        // The height may grow here but does not shrink, and the width stays as it is. The window's
        // minimum was renewed just before from the same pages.
        if (height() < normalSize().height()) setOuterSize(QSize(width(), normalSize().height()));
        if (m_startMaximised) {
            if (frame) frame->showMaximized();
            else if (isWindow()) showMaximized();
        } else {
            fitIntoArea();
        }
        // The notice comes last because its message box holds this handler up, and by then the
        // window behind it has its final place and size.
        if (m_noticeDue) {
            m_noticeDue = false;
            m_ui.message(QStringList{key(31), key(32), key(33), QString(), key(34), key(35)}.join(QLatin1Char('\r')),
                         MsgButtons::Ok, MsgIcon::Warning, key(36));
        }
    });
}

bool PopulationWindow::runViewShown() const { return m_stack->currentIndex() == 1; }

void PopulationWindow::showRunView(bool on)
{
    // Only the page shown sets the size the scroll area needs.
    const int page = on ? 1 : 0;
    // A stacked widget asks for room for its largest page unless a page's policy is Ignored.
    // Without this, the hidden page could force scroll bars on the smaller one.
    for (int i = 0; i < m_stack->count(); ++i)
        m_stack->widget(i)->setSizePolicy(i == page ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                                    : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    m_stack->setCurrentIndex(page);
    m_stack->updateGeometry();
}

// Mode, key and caption change together. clickRun acts on the mode and coreDataInUse on the key,
// so setting the text alone would leave them out of step.
void PopulationWindow::setRunButton(RunButtonMode m, const QString& captionKey)
{
    m_runMode = m;
    m_runCaptionKey = captionKey;
    m_run->setText(LangTexts::instance().text(captionKey));
}

void PopulationWindow::setViewToggleCaption(int number) { m_viewToggle->setText(key(number)); }

// The mode decides what clickNext does and the caption merely shows it.
void PopulationWindow::setNext(NextMode m, const QString& caption)
{
    m_nextMode = m;
    m_next->setText(caption);
}

void PopulationWindow::setRunFont(double points)
{
    QFont f = m_run->font();
    f.setPointSizeF(points);
    m_run->setFont(f);
}

// Tells a run that reached its planned end from one that stopped early: with YearGo 10 and
// NumYears 20, the current year must be 30 or later. A run read from a file counts without
// runComplete().
bool PopulationWindow::atLastYear()
{
    const PopulationSettings& s = runFields();
    return (runComplete() || m_readRun) && currentYear() >= s.YearGo + s.NumYears;
}

// Returns both axes to code 1 and marks their buttons. The graph type is left alone, so a caller
// that needs a certain type sets it as well.
void PopulationWindow::resetAxes()
{
    m_view.xAxis = m_view.yAxis = 1;
    for (auto& [c, b] : m_xButtons) setBold(b, c == 1);
    for (auto& [c, b] : m_yButtons) setBold(b, c == 1);
    setBold(m_yy2, false);
}

void PopulationWindow::clickRun()
{
    if (m_loadFailed) return;
    // Showing the run lets a run in progress go on; a new start waits for the year in progress.
    if (m_runMode == RunButtonMode::ShowRun) {
        showRunView(true);
        return;
    }
    if (m_driver.isRunning()) {
        // The click is repeated when the year has ended and goes through the tests above again, so
        // a mode that has changed meanwhile is respected.
        m_driver.whenIdle([this] { clickRun(); });
        return;
    }
    m_readRun = false;
    // A stop asked for in an earlier run would otherwise still be seen by afterRun in the new one.
    m_driver.clearStop();
    setRunFont(8.25);
    // The axis buttons of the six codes lose their marks; the run start marks its own.
    for (auto& [c, b] : m_xButtons) setBold(b, false);
    for (auto& [c, b] : m_yButtons) if (c <= 6) setBold(b, false);
    setBold(m_yy2, false);
    startRun();
}

// Shows the report's messages in order and returns whether the year succeeded. A successful year
// can have messages too, so they do not mean failure by themselves.
bool PopulationWindow::handleReport(const YearReport& r)
{
    for (qsizetype i = 0; i < r.messages.size(); ++i) {
        if (r.beepsBefore(i)) m_ui.beep();
        m_ui.inform(r.messages[i]);
    }
    return !r.failed;
}

void PopulationWindow::showProgress(const QString& caption)
{
    m_frameGraph->setTitle(caption);
    // Painted now: the year runs on before the event loop turns again.
    if (m_frameGraph->isVisible()) m_frameGraph->repaint();
    emit progressShown(caption);
}

// What a press does depends on the mode: it stops a zip run, steps a year, or does nothing but
// change the caption at the end of a run. While a single stepped year is in progress the press is
// ignored, so no second year starts inside it.
void PopulationWindow::clickNext()
{
    if (m_nextMode == NextMode::Zipping) {   // the Next button stops a zip run
        clickExit();
        return;
    }
    if (m_nextMode != NextMode::Step || m_driver.isRunning()) {
        // A run at its end, made here or read from a file, says so.
        if (!m_driver.isRunning() && atLastYear()) m_next->setText(key(m_keys.nextAfterEnd));
        return;
    }
    // The press after the last year stepped ends the run.
    if (runComplete()) endOfRun(0);
    else runYears(0);
}

// Runs the remaining years without further presses. Mode 1 redraws after each year; mode 2 shows
// just the year in the graph's title and draws when the run ends.
void PopulationWindow::clickZip(bool drawEveryYear)
{
    const int mode = drawEveryYear ? 1 : 2;
    if (m_driver.isRunning()) {
        // A zip in progress takes the new way of drawing; no second run starts inside it.
        if (m_nextMode == NextMode::Zipping) m_runModeCode = mode;
        m_ui.beep();
        return;
    }
    m_runModeCode = mode;
    if (m_nextMode == NextMode::Step) {
        setNext(NextMode::Zipping, key(drawEveryYear ? m_keys.zipShowStop : m_keys.zipStop));
        runYears(mode);
    } else if (atLastYear()) {
        endOfRun(mode);
    } else {
        m_ui.beep();   // no run, a run that stopped, or a read run short of its end
    }
}

void PopulationWindow::runYears(int mode)
{
    m_runModeCode = mode;
    // Cleared of an earlier failure, because afterRun reads it even when the driver ends without a
    // further year.
    m_lastYearOk = true;
    m_driver.start([this] { return stepYear(); }, [this] { afterRun(); });
}

// Simulates and shows one year; the result tells the driver whether to go on. Mode 0 gives false
// after its single year, modes 1 and 2 go on until the run is complete or a year fails.
bool PopulationWindow::stepYear()
{
    if (runComplete()) return false;
    YearReport r;
    {
        BusyCursor busy(m_ui);
        r = simulateOneYear();
    }
    m_lastYearOk = handleReport(r);
    // A year that was not simulated has nothing to draw or list. One that was simulated but failed
    // is still shown and listed below, and then ends the run.
    if (!r.simulated) return false;
    if (m_runModeCode == 2) m_frameGraph->setTitle(key(m_keys.zipYear) + signedNumber(currentYear()));
    else {
        redrawGraph();
        drawAgeTable();
    }
    meansLine(currentYear(), 0.15, m_keys.meansPage, false);
    if (!m_lastYearOk || m_runModeCode == 0) return false;
    return !runComplete();
}

// Settles the buttons and the view when the driver has ended, whatever the reason. The stop by
// Exit is tested first, so it hides the run even if the year in progress was the last one.
void PopulationWindow::afterRun()
{
    const int mode = m_runModeCode;
    // Both parts are needed: a stop can also come from a closing window or a waiting action, and
    // m_stopHides marks the one that clickExit asked for. It is reset at once so that it cannot
    // affect a later run.
    const bool exitStop = m_driver.stopRequested() && m_stopHides;
    m_stopHides = false;
    if (exitStop) {
        // Exit (or Next as its stop) hides the run after the year in progress; a close or a
        // waiting action takes over by itself.
        m_graph->clear();
        m_graphDrawn = false;
        showRunView(false);
        setNext(halted() ? NextMode::Idle : NextMode::Step, key(m_keys.next));
    } else if (runComplete()) {
        // A year stepped to the last keeps the Next caption: the next press ends the run.
        if (mode == 0) setNext(NextMode::Step, key(m_keys.next));
        else endOfRun(mode);
    } else if (!m_lastYearOk || halted()) {
        // Mode 2 has not drawn during the years, so the graph and the age table are brought up to
        // the year at which the run failed or halted.
        if (mode == 2) { redrawGraph(); drawAgeTable(); }
        setNext(halted() ? NextMode::Idle : NextMode::Step, key(m_keys.next));
    } else {
        setNext(NextMode::Step, key(m_keys.next));
    }
}

// Marks the run as finished. Mode 2 needs its one drawing here; in the other modes the last year
// is already on the canvas. From now on Next simulates nothing more.
void PopulationWindow::endOfRun(int mode)
{
    if (mode == 2) {
        redrawGraph();
        drawAgeTable();
    }
    setNext(NextMode::Finished, key(m_keys.finished));
    if (m_fileRun) m_fileRun->setEnabled(true);   // and stays on
}

void PopulationWindow::clickExit()
{
    // The tables return before the size is worked out, because a layout leaves hidden widgets out
    // of its size hint and normalSize would come out too small.
    setGraphOnly(false);
    setOuterSize(normalSize());
    if (m_driver.isRunning()) {
        // With years still running, the view is not hidden here. The flag passes that task to
        // afterRun, which does it when the year in progress has ended.
        m_stopHides = true;
        m_driver.requestStop();
    }
    setRunFont(9.75);
    setRunButton(RunButtonMode::Start, familyKey(m_keys.family, m_keys.runAgain));
    m_frameGraph->setTitle(key(m_keys.stopped));
    // A run at its end, or one that goes a year at a time, leaves the view; a run read
    // short of its end stays in it.
    const bool keepView = m_readRun && !atLastYear();
    m_readRun = false;
    if (!m_driver.isRunning() && !keepView) {
        m_graph->clear();
        m_graphDrawn = false;
        showRunView(false);
    }
}

void PopulationWindow::closeEvent(QCloseEvent* e)
{
    // During a run the year in progress ends first; then the window closes itself.
    if (m_driver.deferClose(e)) return;
    e->accept();
}

void PopulationWindow::exitProgram()
{
    // The main window closes every child, this one too (a run stops after its year), but not
    // while this menu's handler runs; a refused close leaves the run going.
    QWidget* target = shellHost().mainWindow ? shellHost().mainWindow.data() : window();
    QMetaObject::invokeMethod(target, &QWidget::close, Qt::QueuedConnection);
}

void PopulationWindow::setGraphOnly(bool on)
{
    // The window shrinks to the graph with its axis and run buttons: the tables under it go
    // until Exit gives the window its size again.
    m_graphOnly = on;
    // Hidden widgets drop out of the layout's minimum, and that is what makes the smaller size
    // below possible.
    m_frameAge->setVisible(!on);
    m_means->setVisible(!on);
    if (!on) {
        setSmallestSize();
        return;
    }
    // As small as the graph with its buttons; the parameters scroll in it.
    QSize inner = m_stack->widget(1)->minimumSizeHint();
    inner.rheight() += menuBar()->sizeHint().height();
    // The minimum is lowered before the resize, because the earlier one had room for both pages
    // and would hold the window at that size.
    setMinimumSize(inner);
    setOuterSize(QSize(twipsToPixels(m_graphOnlyWidth), twipsToPixels(5025)).expandedTo(inner));
}

void PopulationWindow::setAxis(bool xAxis, int code)
{
    if (xAxis) {
        m_view.xAxis = code;
        // The loop visits the other buttons too, so the old mark goes as the new one is set.
        for (auto& [c, b] : m_xButtons) setBold(b, c == code);
        drawGraph();
    } else {
        m_view.yAxis = code;
        for (auto& [c, b] : m_yButtons) setBold(b, c == code);
        setBold(m_yy2, false);
        redrawGraph();
    }
}

// Draws the graph from the start in whatever type is set. Type 2 needs a scatter pass first to
// clear and frame the canvas; with the second pass alone, the new lines would lie over the old
// picture. m_view.type is the same afterwards as before.
void PopulationWindow::redrawGraph()
{
    if (m_view.type == 2) {
        m_view.type = 0;
        drawGraph();
        m_view.type = 2;
    }
    drawGraph();
}

// Shows the value of the year nearest the pointer, taken from the series the last drawing left in
// m_view. A scatter or another x axis has no such series, so the tooltip is cleared.
void PopulationWindow::graphMouseMove(QPointF user)
{
    if (m_view.type == 0 || m_view.xAxis != 1) {
        m_graph->setToolTip({});
        return;
    }
    // Rounds to the nearest year, for negative years as well: 12.4 gives 12, 12.6 gives 13 and
    // -3.6 gives -4. With seriesFirstYear 5, year 12 is read at index 7.
    const int t = static_cast<int>(std::floor(user.x() + 0.5));
    const int k = t - m_view.seriesFirstYear;
    // The margins of the graph lie outside the years, so the pointer can give an index before or
    // after the series.
    if (k < 0 || k >= static_cast<int>(m_view.yearSeries.size())) {
        m_graph->setToolTip({});
        return;
    }
    m_graph->setToolTip(signedNumber(t) + QStringLiteral(": ") + strNLeft(6, m_view.yearSeries[size_t(k)]));
}

} // namespace tavir
