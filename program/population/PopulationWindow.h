#pragma once
// What the population windows (Popsim, PopsimMT, PopQTL) share on screen: the scrolling
// two-page layout (parameters, run view) at a smallest size that shows each page whole, the
// parameter page (the module's own boxes, the criteria, the herd and litter boxes, the mating
// and replacement options), the menus, the run view itself (graph with its axis buttons, run
// and filter buttons, age table, year means), the Run and Next button states, the run driven
// a year per turn of the event loop, closing between years, graph-only view and placement in
// the MDI area. A window adds its own boxes, core, files and drawing.

#include "Canvas.h"
#include "CoreData.h"
#include "PopulationEngine.h"
#include "PopulationInput.h"
#include "PopulationResults.h"
#include "Random.h"
#include "PopulationViews.h"
#include "TextFile.h"
#include "UiServices.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

class QAction;
class QGridLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;

namespace tavir {

class MaskEdBox;
class UiServices;
enum class Module;

class PopulationWindow : public QMainWindow {
    Q_OBJECT
public:
    using RunButtonMode = PopulationRunButton;
    using NextMode = PopulationNextMode;

    // The message keys (numbers in the window's family) the shared parts show.
    struct Keys {
        const char* family;                  // "MV023"
        int next, finished, nextAfterEnd;    // Next: normal, end of run, pressed after the end
        int zipStop, zipShowStop, zipYear;   // Next during a zip; zip caption before the year
        int runAgain, stopped;               // Run after a stop; graph frame after a stop
        int lines, scatter, readout, both;   // graph-type button cycle and read-out tip
        int noLines;                         // graph-type caption where X is not the year
        long helpContext;
        int nextAliases[3];                  // keys that read as the Next caption once a window opens
        int meansPage;                       // the year means' header on a new page of simulated years
    };
    // Keys of a run start: the means header, and on a new page of base years, the graph-type
    // caption, the graph frame once the base is ready, the caption of the button that shows
    // the parameters, and the Run button's texts. A refusal beeps when it has a message key,
    // or always with beepEveryRefusal.
    struct StartKeys {
        int meansHeader, basePage, bothCaption, ready, viewToggle;
        const char* showRunCaption;
        const char* startCaption;
        bool beepEveryRefusal = false;
        bool scatterBeforeChecks = false;   // the graph type is scatter from the start's first step
    };
    // Keys of a results file that is refused because an animal's number is not its place:
    // the text before the number read and the text before the number due (0: no such text).
    struct SequenceKeys {
        int beforeRead = 0, beforeDue = 0;
    };

    bool loadFailed() const { return m_loadFailed; }
    RunButtonMode runButtonMode() const { return m_runMode; }
    NextMode nextMode() const { return m_nextMode; }
    bool runViewShown() const;
    bool running() const { return m_driver.isRunning(); }
    bool showingReadRun() const { return m_readRun; }
    bool graphOnly() const { return m_graphOnly; }
    // What the graph shows: the axis codes and the type (0 scatter, 1 lines, 2 both).
    int xAxis() const { return m_view.xAxis; }
    int yAxis() const { return m_view.yAxis; }
    int graphType() const { return m_view.type; }
    // The year means as the box shows them: the page's header and its lines.
    QString meansHeader() const { return m_means->header(); }
    QStringList meansLines() const { return m_means->lines(); }
    const YearMeansBox* meansBox() const { return m_means; }

    // The user's actions, public so that tests can drive them as clicks do.
    void clickRun();
    void clickNext();
    void clickZip(bool drawEveryYear);
    void clickExit();
    void clickGraphOnly() { setGraphOnly(true); }
    // File > Save results and File > Read results.
    virtual void saveResults() = 0;
    virtual void readResults() = 0;
    // Runs the remaining years of a run in progress at once (tests; no event loop needed).
    void finishRunNow() { m_driver.runToEnd(); }

signals:
    // A caption that says what the year in progress is doing.
    void progressShown(const QString& caption);

protected:
    PopulationWindow(UiServices& ui, int windowNumber, const Keys& keys, QWidget* parent);

    // What each window supplies.
    virtual void startRun() = 0;
    virtual YearReport simulateOneYear() = 0;
    virtual bool runComplete() const = 0;
    // The run shown (made here or read) has reached its last year.
    bool atLastYear();
    virtual bool halted() const = 0;
    virtual int currentYear() const = 0;
    virtual void drawGraph() = 0;
    virtual void drawAgeTable() = 0;
    // The input file into the window's fields; false when it could not be used (told).
    virtual bool loadInput() = 0;
    // The window's fields and the settings of the run in progress: an option changes both.
    virtual PopulationSettings& fields() = 0;
    virtual PopulationSettings& runFields() = 0;
    // Whether Edit > Core Data first tells when core-data changes reach the window: once the
    // Run button no longer shows its first caption.
    bool coreDataInUse() const;
    virtual void showParameters() = 0;
    // What the window opens on once its input file is read (before the herd and the boxes).
    virtual void afterInput() {}
    // The window title after "<caption> <number> - ".
    virtual QString titleTail() const = 0;

    // Opens the window once its pages and menus are built: the Next caption, the input file,
    // the options, the herd from the core data, the boxes, the title and the size
    // (heightTwips at first). When the input file cannot be used the window stays unusable
    // (loadFailed) and is not shown.
    void openWindow(int heightTwips);
    // Saves the run through write(path, why) to the file the user names (the dialog's filter,
    // title and extension are the keys filterNumber, titleNumber and extNumber); nothing
    // happens without a run or a name. A failed save names the file and the reason; the
    // window and an existing file stay as they were.
    void saveResultsWith(bool haveRun, int filterNumber, int titleNumber, int extNumber,
                         const std::function<bool(const QString& path, QString& why)>& write);
    // Tells the notes of an input file and, when it was not read, why; false then.
    bool tellInput(bool read, const PopulationInputError& err, const QStringList& notes, const QString& file);

    // Shows the warnings and the refusal of a run start; true when the run started.
    bool acceptStart(const YearReport& warnings, const std::optional<PopulationRefusal>& why, const StartKeys& keys);
    // The run view of a run just started: the base years' means, graph and age table, then
    // the base population's criterion (which may call the library).
    void showStartedRun(int firstYear, int yearGo, const std::function<YearReport()>& baseCriterion, const StartKeys& keys);
    // The results file the user picks once no year is in progress: during a year `again`
    // runs after it and this returns empty, as it does when the user cancels. The dialog's
    // filter, title and extension are the keys filterNumber, titleNumber and extNumber.
    QString pickResultsToRead(const std::function<void()>& again, int filterNumber, int titleNumber, int extNumber);
    // Says why a results file could not be taken over. Where the window names an animal out
    // of its place with keys of its own, the message names the numbers read and due with
    // them and the file opens in the text window.
    void refuseResults(const QString& path, const PopulationResultsError& err, const SequenceKeys& keys);
    // The window after a results file was taken over: Run shows it until a new start. The
    // keys from firstNumber on: window title, two note lines, graph frame, Next caption,
    // graph-type caption, means header and the means header of a new page.
    void showReadRun(const QString& path, int firstYear, int currentYear, int firstNumber, const char* showRunCaption);
    // The keys of every caption the graph-type button can show.
    virtual QList<int> graphTypeCaptionKeys() const
    {
        return {m_keys.lines, m_keys.scatter, m_keys.both, m_keys.noLines};
    }
    // The year means' header of the key headerNumber.
    virtual QString meansHeaderText(int headerNumber) const = 0;
    // The items of year y's means line; dashMissing: a "  -  " where a sex has no mean.
    virtual YearMeansBox::Line meansItems(int y, bool dashMissing) const = 0;
    // Clears the year means and heads them with the key headerNumber.
    void clearMeans(int headerNumber);
    // Year y's means line; below the print position limit a new page headed by the key
    // pageHeader starts.
    void meansLine(int y, double limit, int pageHeader, bool dashMissing);

    // Builds the scroll area with the parameter page and the run view (year means
    // meansChars characters wide); extraAxes adds buttons below the six axis rows. The Run
    // button ends the parameter page.
    void buildPages(QWidget* params, QGridLayout* paramsLayout, int runRow, int meansChars,
                    const std::function<void(QGroupBox* axes, QGridLayout* layout)>& extraAxes = {});
    // The parameter page: traitFrame (the module's own boxes) and the selection criteria, then
    // what belowCriteria adds, on the left; the herd frame (sires, dams, ages, survival,
    // litters, years) and the mating and replacement options on the right.
    void buildParameterPage(QWidget* params, QGridLayout* paramsLayout, QGroupBox* traitFrame,
                            std::initializer_list<std::pair<int, const char*>> criteria,
                            const std::function<void(QWidget* params, QVBoxLayout* left)>& belowCriteria = {});
    // A masked numeric box named name (a key the number cannot take is refused as it is
    // typed, with the refusal sound), labelled when label is given, at least minWidth and at
    // most two wide boxes wide; m_boxes finds it by name.
    void addBox(QGridLayout* g, int row, int col, const char* label, const QString& name, int minWidth);
    int wideBoxWidth() const;
    // File, Edit (the core-data editor with the note coreNoteNumber while coreDataInUse, and
    // the input file m_inputFile), Options (extraOptions adds its items before Inbreeding; inbreedingChosen
    // follows a choice, 0..2), See and Help.
    void buildMenus(Module module, int coreNoteNumber,
                    const std::function<void(QMenu* options)>& extraOptions = {},
                    const std::function<void(int option)>& inbreedingChosen = {});
    void setBox(const QString& name, double v, int digits = 7);
    double boxValue(const QString& name) const;
    // The seed box: the nearest whole number in 16 bits.
    int seedBoxValue() const;
    MaskEdBox* box(const QString& name) const { return m_boxes.at(name); }
    // The herd frame's boxes from s and the core data (probabilities with probDigits digits),
    // the mating and replacement options and the litter sizes.
    void showHerdBoxes(const PopulationSettings& s, const std::array<double, 5>& maiden,
                       const std::array<double, 5>& adult, int probDigits);
    // The herd frame's boxes into s, maiden and adult, and the ages and survival into the core data.
    void readHerdBoxes(PopulationSettings& s, std::array<double, 5>& maiden, std::array<double, 5>& adult);
    QString key(int number) const;
    void setRunButton(RunButtonMode m, const QString& captionKey);
    // The caption of the button that shows the parameters, the key number of the family.
    void setViewToggleCaption(int number);
    void setNext(NextMode m, const QString& caption);
    void showRunView(bool on);
    void showProgress(const QString& caption);
    bool handleReport(const YearReport& r);
    void redrawGraph();
    void resetAxes();
    void setGraphOnly(bool on);
    // Each axis button as wide as its widest caption, bold or not (the graph-type button's
    // over its whole cycle), so the graph beside them keeps its size as they change.
    void holdAxisButtonWidths();
    // The smallest size that shows either page whole.
    void setSmallestSize();
    QSize normalSize() const;
    void setOuterSize(QSize inner);
    void fitIntoArea();
    void exitProgram();
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    static QPushButton* makeButton(QWidget* parent, const char* name);
    static void setBold(QPushButton* b, bool on);

    UiServices& m_ui;
    int m_windowNumber;
    Keys m_keys;
    QString m_inputFile;                // the module's input file, in the work folder
    YearDriver m_driver{this};
    GraphView m_view;
    bool m_loadFailed = false;
    bool m_startMaximised = false;
    bool m_placed = false;
    bool m_graphDrawn = false;          // the graph shows a run: a resize redraws it
    bool m_readRun = false;             // the run shown was read from a results file
    bool m_graphOnly = false;           // "graph only": until Exit, the window shows the graph alone
    bool m_stopHides = false;           // the stop came from the Exit button: the run view goes
    bool m_lastYearOk = true;
    int m_yAxisCount = 6;               // Y attribute buttons (6 to 9), set before buildPages
    int m_graphOnlyWidth = 7250;        // twips, the width "graph only" asks for
    QString m_graphFontFamily = QStringLiteral("Times New Roman");   // the graph's font; empty: the window's
    bool m_noticeDue = false;           // window 2's notice waits for the window to be shown
    int m_runModeCode = 0;              // 0 a year per press, 1 zip drawing, 2 zip without
    RunButtonMode m_runMode = RunButtonMode::Start;
    QString m_runCaptionKey;            // the text the Run button shows, by key
    QString m_firstRunCaption;          // the key of the Run button's caption at load
    NextMode m_nextMode = NextMode::Idle;

    QStackedWidget* m_stack = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_zip = nullptr;
    QPushButton* m_zipShow = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_yy2 = nullptr;
    QPushButton* m_viewToggle = nullptr;
    QAction* m_inb[3] = {nullptr, nullptr, nullptr};   // Options > Inbreeding: never, last year, every year
    std::map<int, QPushButton*> m_xButtons, m_yButtons;
    std::map<QString, MaskEdBox*> m_boxes;
    std::map<int, QRadioButton*> m_criterion, m_mating, m_policy;
    QLabel* m_label7 = nullptr;
    QLabel* m_litterHeads[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    QAction* m_dump = nullptr;
    QAction* m_fileRun = nullptr;       // File > Run: one more window of the module
    bool m_fileRunAfterRun = false;     // off from the load until a run reaches its last year
    QGroupBox* m_frameGraph = nullptr;
    QGroupBox* m_frameAge = nullptr;
    Canvas* m_graph = nullptr;
    Canvas* m_age = nullptr;
    YearMeansBox* m_means = nullptr;

private:
    void runYears(int mode);
    bool stepYear();
    void afterRun();
    // The end of a run: in a run without drawing the graph and age table now, Next's end
    // caption, and File > Run from now on.
    void endOfRun(int mode);
    void setRunFont(double points);
    void setAxis(bool xAxis, int code);
    void graphMouseMove(QPointF user);
};

// A module's input file: its name and its reader.
template <class Input>
struct InputFileOf {
    QString name;
    std::optional<Input> (*read)(const QString& path, PopulationInputError& err, QStringList* notes);
};

// The parts of a population window that follow from its core, its input file and its
// results file: the core with the program's generator, the window's fields, the input file
// read into them, the run start, the results file saved and read, and the year loop's
// questions. Base is PopulationWindow or a window derived from it.
template <class Base, class Core, class Settings, class Results, class Input>
class PopulationWindowOf : public Base {
public:
    // What a module gives the shared parts: the keys of a run start, of the results file's
    // dialogs and of a run read; the results file's lines and reader; the input file.
    struct Parts {
        PopulationWindow::StartKeys start;
        int runOrigin, runFrame;            // keys of a run start: the run's origin, the graph frame
        int readOrigin;                     // the origin of a run read from a file
        int saveFilter, saveTitle, saveExt; // the save dialog
        int pickFilter, pickTitle, pickExt; // the open dialog
        int readRunFirst;                   // first key of showReadRun
        const char* readRunCaption;         // Run's caption over a run read
        QStringList (*lines)(const Core&);
        std::optional<Results> (*parse)(const QString& content, PopulationResultsError& err);
        InputFileOf<Input> input;
        PopulationWindow::SequenceKeys sequence{};   // a results file's animal out of its place
    };

    const Core& core() const { return m_core; }

    void saveResults() override
    {
        this->saveResultsWith(m_core.hasRun() || m_core.AnimalCount() > 0, m_parts.saveFilter, m_parts.saveTitle,
                              m_parts.saveExt,
                              [this](const QString& path, QString& why) { return writeTextLines(path, m_parts.lines(m_core), &why); });
    }

    void readResults() override
    {
        const QString path = this->pickResultsToRead([this] { readResults(); }, m_parts.pickFilter, m_parts.pickTitle,
                                                     m_parts.pickExt);
        if (path.isEmpty()) return;
        PopulationResultsError err;
        std::optional<Results> res;
        {
            BusyCursor busy(this->m_ui);
            res = readResultsFile(path, err, m_parts.parse);
        }
        if (!res) {
            this->refuseResults(path, err, m_parts.sequence);
            return;
        }
        // Checked whole: now the window, the core and the core data take it over.
        m_runOrigin = this->key(m_parts.readOrigin);
        const Settings keep = m_settings;
        m_settings = res->settings;
        m_settings.keepRunOptions(keep);
        m_core.adoptResults(m_settings, res->FirstYear, res->FirstAliveYear, res->CurrentYear, std::move(res->animals),
                            std::move(res->years));
        giveToCoreData();
        afterResultsRead();
        this->showParameters();
        this->showReadRun(path, m_core.FirstYear, m_core.CurrentYear, m_parts.readRunFirst, m_parts.readRunCaption);
    }

protected:
    PopulationWindowOf(UiServices& ui, int windowNumber, const PopulationWindow::Keys& keys, QWidget* parent, Parts parts)
        : Base(ui, windowNumber, keys, parent), m_random(Random::global()), m_core(m_random, ui), m_parts(std::move(parts))
    {
        this->m_inputFile = m_parts.input.name;
        this->m_runCaptionKey = QString::fromLatin1(m_parts.start.startCaption);
        this->m_firstRunCaption = this->m_runCaptionKey;
        m_core.progress = [this](const QString& caption) { this->showProgress(caption); };
        m_core.titleShown = [this](const QString& title) { this->setWindowTitle(title); };
    }
    bool loadInput() override
    {
        PopulationInputError err;
        QStringList notes;
        std::optional<Input> in = m_parts.input.read(this->m_inputFile, err, &notes);
        if (!this->tellInput(in.has_value(), err, notes, this->m_inputFile)) return false;
        adjustInput(*in);
        m_settings.takeInput(*in);
        return true;
    }
    // A module's own conversions of the file read, before the fields take it.
    virtual void adjustInput(Input&) {}
    // The boxes into s, and the ages and survival rates into the core data.
    virtual void readBoxes(Settings& s) = 0;
    // The core data takes what a results file read holds of it: the ages and survival rates.
    virtual void giveToCoreData() { m_settings.giveAges(tavir::core()); }
    // What a module takes of a results file read beyond the fields, before the boxes show them.
    virtual void afterResultsRead() {}

    void startRun() override
    {
        BusyCursor busy(this->m_ui);
        this->setViewToggleCaption(m_parts.start.viewToggle);
        if (m_parts.start.scatterBeforeChecks) this->m_view.type = 0;
        m_runOrigin = this->key(m_parts.runOrigin);
        this->m_frameGraph->setTitle(this->key(m_parts.runFrame));
        Settings s = m_settings;
        readBoxes(s);
        m_settings = s;
        YearReport warnings;
        // The axes start from the year and the phenotype once the trait parameters pass.
        const auto why = m_core.startRun(s, warnings, [this] { this->resetAxes(); });
        if (!this->acceptStart(warnings, why, m_parts.start)) return;
        this->showStartedRun(m_core.FirstYear, s.YearGo, [this] { return m_core.computeBaseCriterion(); }, m_parts.start);
    }

    QList<int> graphTypeCaptionKeys() const override
    {
        return PopulationWindow::graphTypeCaptionKeys() << m_parts.start.bothCaption << m_parts.readRunFirst + 5;
    }
    YearReport simulateOneYear() override { return m_core.simulateYear(); }
    bool runComplete() const override { return m_core.runComplete(); }
    bool halted() const override { return m_core.halted(); }
    int currentYear() const override { return m_core.CurrentYear; }
    PopulationSettings& fields() override { return m_settings; }
    PopulationSettings& runFields() override { return m_core.s; }

    Random& m_random;
    Core m_core;
    Settings m_settings;        // the window's fields
    QString m_runOrigin;
    Parts m_parts;
};

// Builds a population window for the window factory: null when its input file could not be
// used (the window has told the user), so no empty window is shown.
template <class Window>
QWidget* makePopulationWindow(UiServices& ui, int number)
{
    auto* w = new Window(ui, number);
    if (!w->loadFailed()) return w;
    delete w;
    return nullptr;
}

} // namespace tavir
