#include "PopsimMTWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "LangTexts.h"
#include "ModuleWindows.h"
#include "NumberText.h"
#include "Palette.h"
#include "PopsimMTResults.h"
#include "ShellHost.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"
#include "WindowState.h"

#include <QAction>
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

const PopulationWindow::Keys kKeys{"MV024", 58, 12, 59, 65, 67, 13, 56, 57, 119, 120, 121, 122, PopsimMTWindow::HelpContext};

} // namespace

PopsimMTWindow::PopsimMTWindow(UiServices& ui, int windowNumber, QWidget* parent)
    : PopulationWindow(ui, windowNumber, kKeys, parent), m_random(Random::global()), m_core(m_random, ui)
{
    setObjectName(QLatin1String(Key));
    m_runCaptionKey = "FV024_0056";
    m_core.progress = [this](const QString& caption) { showProgress(caption); };
    buildUi();
    buildMenus();
    SetCaptionsPopsimMT(this);
    // These keys read as the Next caption for the rest of the process.
    LangTexts& lt = LangTexts::instance();
    for (const char* k : {"MV024_0108", "MV024_0061", "MV024_0062"})
        lt.store(QLatin1String(k), lt.text(QStringLiteral("MV024_0058")));
    setNext(NextMode::Idle, LT("MV024_0058"));
    resize(twipsToPixels(9400), twipsToPixels(7000));
    loadInput();
    if (m_loadFailed) return;
    for (int k = 0; k < 3; ++k) m_inb[k]->setChecked(m_settings.InbreedingOption == k);
    const CoreData& d = tavir::core();
    m_settings.nSires = static_cast<int>(std::nearbyint(d.PopBreedingMales));
    m_settings.nDams = d.PopBreedingMales != 0 ? static_cast<int>(std::nearbyint(d.PopBreedingFemales / d.PopBreedingMales)) : 0;
    showParameters();
    const int breed = std::clamp<int>(d.ChosenBreeds[1], 1, 4);
    setWindowTitle(LT("MV024_0029") + QLatin1Char(' ') + QString::number(m_windowNumber) + QStringLiteral(" - ")
                   + d.SystemName.trimmed() + LT("MV024_0030") + d.BreedNames[breed].trimmed());
    // A narrow screen gets the window maximised once it is shown in its frame.
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_startMaximised = screen && pixelsToTwips(screen->geometry().width()) < 10000;
    resize(normalSize());
    const double u = m_random.uniform();
    if (m_windowNumber == 2 && u < 0.1)
        m_ui.message(QStringList{LT("MV024_0031"), LT("MV024_0032"), LT("MV024_0033"), QString(), LT("MV024_0034"),
                                 LT("MV024_0035")}.join(QLatin1Char('\r')),
                     MsgButtons::Ok, MsgIcon::Warning, LT("MV024_0036"));
}

void PopsimMTWindow::buildUi()
{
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
    auto* l16 = new QLabel;
    l16->setObjectName(QStringLiteral("Label16"));
    g4->addWidget(l16, 1, 0);
    auto* l17 = new QLabel;
    l17->setObjectName(QStringLiteral("Label17"));
    g4->addWidget(l17, 2, 0);
    for (int t = 1; t <= 4; ++t) {
        addBox(g4, 1, t, nullptr, qPrintable(QStringLiteral("YSD%1").arg(t)), traitBox);
        addBox(g4, 2, t, nullptr, qPrintable(QStringLiteral("SexEff%1").arg(t)), traitBox);
    }
    addBox(g4, 3, 0, "Label18", "Rseed", traitBox);
    auto* note = new QLabel;
    note->setObjectName(QStringLiteral("Label3"));
    note->setWordWrap(true);
    g4->addWidget(note, 4, 0, 1, 5);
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
                       std::map<int, QRadioButton*>& into, int PopsimMTSettings::*field) {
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
                            &PopsimMTSettings::CriterionCode));
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(frame3, 1);
    auto* mating = new QHBoxLayout;
    mating->addWidget(options("Frame3D1", {{1, "RandMate"}, {2, "AssortMate"}}, m_mating, &PopsimMTSettings::MatingCode));
    mating->addWidget(options("Frame3d2", {{1, "ProgSel"}, {2, "ParentSel"}}, m_policy, &PopsimMTSettings::ReplacementPolicy));
    right->addLayout(mating);
    pl->addLayout(left, 0, 0);
    pl->addLayout(right, 0, 1);
    pl->setColumnStretch(1, 1);
    pl->setRowStretch(0, 1);
    buildPages(params, pl, 1, QStringLiteral("8888 888888 888888 888888 888888"), [this](QGroupBox* axes, QGridLayout* al) {
        m_xTraitButton = makeButton(axes, "Xtrait");
        m_yTraitButton = makeButton(axes, "Ytrait");
        al->addWidget(m_yTraitButton, 6, 0);
        al->addWidget(m_xTraitButton, 6, 1);
        connect(m_xTraitButton, &QPushButton::clicked, this, [this] { clickTrait(true); });
        connect(m_yTraitButton, &QPushButton::clicked, this, [this] { clickTrait(false); });
    });
}

void PopsimMTWindow::buildMenus()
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
    action(file, "mnuFileRun", [] { OpenModuleWindow(Module::PopsimMT); });
    action(file, "mnuFileExit", [this] { exitProgram(); });
    QMenu* edit = menuBar()->addMenu(QString());
    edit->setObjectName(QStringLiteral("mnuEdit"));
    action(edit, "mnuEditCore", [this] {
        // The editor opens in every case; the note only says when its changes arrive here.
        // Decided by which text the Run button shows (its key), never by comparing captions.
        // Decided by which text the Run button shows (its key), never by comparing captions.
        const QString shown = QString::fromLatin1(m_runCaptionKey);
        if (shown != QLatin1String("FV024_0056") && shown != QLatin1String("MV024_0068")) m_ui.inform(LT("MV024_0069"));
        BusyCursor busy(m_ui);
        ShowEditCore();
    });
    action(edit, "mnuEditPop", [this] {
        const QString input = QStringLiteral("PopsimMT.inp");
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

void PopsimMTWindow::loadInput()
{
    PopsimMTInputError err;
    QStringList notes;
    auto in = readPopsimMTInput(QStringLiteral("PopsimMT.inp"), err, &notes);
    for (const QString& note : notes) m_ui.inform(note);
    if (!in) {
        m_loadFailed = true;
        m_run->setEnabled(false);
        if (err.kind == PopsimMTInputError::Kind::WrongTag) m_ui.inform(LT("MV024_0028"));
        else m_ui.inform(QStringLiteral("PopsimMT.inp: line %1: %2").arg(err.line).arg(err.detail));
        return;
    }
    m_settings.takeInput(*in);
}

// A short trait name in a field of `width`: right-aligned, longer names keep their end.
static QString nameField(const QString& name, int width)
{
    return (QString(width, QLatin1Char(' ')) + name.trimmed()).right(width);
}

void PopsimMTWindow::showParameters()
{
    const CoreData& d = tavir::core();
    const PopsimMTSettings& s = m_settings;
    auto set = [this](const QString& name, double v, int digits = 7) { m_boxes.at(name)->setText(boxText(v, digits)); };
    m_traitsLabel->setText(LT("MV024_0026"));
    for (int t = 1; t <= 4; ++t) {
        findChild<QLabel*>(QStringLiteral("TraitName%1").arg(t))->setText(d.TraitNames[t][0].trimmed());
        set(QStringLiteral("YSD%1").arg(t), s.YSD[static_cast<size_t>(t - 1)], 15);
        set(QStringLiteral("SexEff%1").arg(t), s.SexEff[static_cast<size_t>(t - 1)], 15);
    }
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
    m_label7->setText(LT("MV024_0027").trimmed());
    for (int k = 0; k < 5; ++k) m_litterHeads[k]->setText(strN(7, s.LitterSize[static_cast<size_t>(k)]).trimmed());
}

bool PopsimMTWindow::readBoxes(PopsimMTSettings& s)
{
    auto val = [this](const QString& name) { return Val(m_boxes.at(name)->text()); };
    auto whole = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -32768.0, 32767.0)); };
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

void PopsimMTWindow::startRun()
{
    BusyCursor busy(m_ui);
    m_runOrigin = LT("MV024_0072");
    m_frameGraph->setTitle(LT("MV024_0073"));
    PopsimMTSettings s = m_settings;
    readBoxes(s);
    m_settings = s;
    resetAxes();
    YearReport warnings;
    const auto why = m_core.startRun(s, warnings);
    if (warnings.beep) m_ui.beep();
    for (const QString& w : warnings.messages) m_ui.message(w, MsgButtons::Ok, MsgIcon::Warning, LT("MV024_0078"));
    if (why) {
        if (why->messageKey) m_ui.beep();
        m_ui.inform(why->messageKey ? LT(why->messageKey) : why->text);
        showRunView(false);
        setRunButton(RunButtonMode::Start, why->captionKey ? why->captionKey : "FV024_0056");
        return;
    }
    showRunView(true);
    clearMeans("MV024_0110");
    for (int y = m_core.FirstYear; y < s.YearGo; ++y) meansLine(y, true);
    m_view.type = 0;
    drawGraph();
    m_view.type = 2;
    m_yy2->setText(LT("MV024_0091"));
    drawGraph();
    drawAgeTable();
    m_dump->setEnabled(true);
    handleReport(m_core.computeBaseCriterion());
    m_frameGraph->setTitle(LT("MV024_0092"));
    setRunButton(RunButtonMode::ShowRun, "MV024_0112");
    setNext(NextMode::Step, LT("MV024_0058"));
}

void PopsimMTWindow::saveResults()
{
    if (!m_core.hasRun() && m_core.AnimalCount() == 0) return;
    FileDialogRequest req{tavir::core().StartDir, QString(), LT("MV024_0024"), LT("MV024_0023"), LT("MV024_0025")};
    const QString path = m_ui.saveFileName(req);
    if (path.isEmpty()) return;
    QString why;
    if (!writePopsimMTResults(path, m_core, why)) m_ui.inform(why);
}

void PopsimMTWindow::readResults()
{
    if (m_driver.isRunning()) {
        m_driver.whenIdle([this] { readResults(); });
        return;
    }
    setGraphOnly(false);
    showRunView(false);
    FileDialogRequest req{tavir::core().StartDir, QString(), LT("MV024_0095"), LT("MV024_0094"), LT("MV024_0096")};
    const QString path = m_ui.openFileName(req);
    if (path.isEmpty()) return;
    PopsimMTResultsError err;
    std::optional<PopsimMTResults> res;
    {
        BusyCursor busy(m_ui);
        res = readPopsimMTResults(path, err);
    }
    if (!res) {
        m_ui.beep();
        m_ui.inform(path + QStringLiteral(": line %1: %2").arg(err.line).arg(err.text));
        return;
    }
    // Checked whole: now the window, the core and the core data take it over.
    m_runOrigin = LT("MV024_0093");
    const PopsimMTSettings keep = m_settings;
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
    setRunButton(RunButtonMode::ShowRun, "MV024_0112");
    setWindowTitle(LT("MV024_0099") + path);
    m_ui.inform(LT("MV024_0100") + path + QLatin1Char('\r') + LT("MV024_0101"));
    m_frameGraph->setTitle(LT("MV024_0102") + path);
    setNext(NextMode::Idle, LT("MV024_0103"));
    resetAxes();
    m_yy2->setText(LT("MV024_0104"));
    m_view.type = 0;
    drawGraph();
    m_view.type = 2;
    drawGraph();
    drawAgeTable();
    clearMeans("MV024_0105");
    for (int y = m_core.FirstYear; y <= m_core.CurrentYear; ++y) meansLine(y, true);
}

void PopsimMTWindow::clearMeans(const char* headerKey)
{
    const CoreData& d = tavir::core();
    QString header = LT(headerKey);
    for (int t = 1; t <= 4; ++t) header += nameField(d.TraitNames[t][0], 7);
    m_means->clear(header);
}

void PopsimMTWindow::meansLine(int y, bool baseYears)
{
    const PopsimMTYear& yr = m_core.year(y);
    QString line = strN(4, y);
    for (size_t t = 0; t < kMTTraits; ++t) {
        const bool dash = baseYears && (yr.YearMeanMale[t] == 0 || yr.YearMeanFemale[t] == 0);
        line += QLatin1Char(' ') + (dash ? QStringLiteral("     -") : strN(6, (yr.YearMeanMale[t] + yr.YearMeanFemale[t]) / 2));
    }
    m_means->append(line);
}

void PopsimMTWindow::drawAgeTable()
{
    tavir::drawAgeTable(m_age, m_core, m_settings.FemaleFirstDrop, "MV024");
}

void PopsimMTWindow::drawGraph()
{
    const PopsimMTCore& core = m_core;
    if (core.AnimalCount() < 1 || core.years.empty()) return;
    m_graphDrawn = true;
    if (m_view.xAxis > 1 && m_view.type > 0) {
        m_ui.beep();
        m_view.type = 0;
        m_yy2->setText(LT("MV024_0049"));
    }
    if (m_view.sexFilter == 0) m_view.sexFilter = 1;
    if (m_view.xAxis > 6) m_view.xAxis = 1;
    if (m_view.yAxis > 6 || m_view.yAxis == 2) m_view.yAxis = 1;
    const CoreData& d = tavir::core();
    const size_t xt = static_cast<size_t>(m_xTrait - 1), yt = static_cast<size_t>(m_yTrait - 1);
    const QString yTitles[] = {{}, LT("MV024_0037"), LT("MV024_0038"), LT("MV024_0039"), LT("MV024_0040"), LT("MV024_0041"), LT("MV024_0042")};
    const QString xTitles[] = {{}, LT("MV024_0043"), LT("MV024_0044"), LT("MV024_0045"), LT("MV024_0046"), LT("MV024_0047"), LT("MV024_0048")};
    QString title = yTitles[m_view.yAxis].trimmed();
    if (m_view.yAxis != 3 && m_view.yAxis != 6) title += LT("MV024_0050") + d.TraitNames[m_yTrait][1].trimmed();
    title += LT("MV024_0051") + xTitles[m_view.xAxis].trimmed();
    if (m_view.xAxis == 2 || m_view.xAxis == 4 || m_view.xAxis == 5) title += LT("MV024_0052") + d.TraitNames[m_xTrait][1].trimmed();
    m_frameGraph->setTitle(title + LT("MV024_0053") + signedText(core.CurrentYear));
    auto value = [xt, yt](const PopsimMTAnimal& a, int code, bool x) -> double {
        const size_t t = x ? xt : yt;
        switch (code) {
        case 1: return x ? a.BirthYear : a.Phenotype[t];
        case 2: return a.Phenotype[t];
        case 3: return x ? a.AnimalSex : a.CriterionCopy;
        case 4: return a.EBV[t];
        case 5: return a.TrueBV[t];
        default: return a.Inbreeding;
        }
    };
    drawPopulationGraph(m_graph, core, m_view, value,
                        [&](int y) { return std::pair(core.year(y).YearMeanMale[yt], core.year(y).YearMeanFemale[yt]); });
}

void PopsimMTWindow::clickTrait(bool xAxis)
{
    int& trait = xAxis ? m_xTrait : m_yTrait;
    trait = trait % kMTTraits + 1;
    (xAxis ? m_xTraitButton : m_yTraitButton)->setText(QString::number(trait));
    if (xAxis) drawGraph();
    else redrawGraph();
}

} // namespace tavir
