#include "PopsimWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "LangTexts.h"
#include "ModuleWindows.h"
#include "NumberText.h"
#include "Palette.h"
#include "PopsimResults.h"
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

const PopulationWindow::Keys kKeys{"MV023", 57, 12, 58, 64, 66, 13, 55, 56, 122, 123, 124, 125, PopsimWindow::HelpContext,
                                   {111, 60, 61}};

} // namespace

PopsimWindow::PopsimWindow(UiServices& ui, int windowNumber, QWidget* parent)
    : PopsimWindowBase(ui, windowNumber, kKeys, parent), m_breedTraitDialog([] { return ShowBreedTraitDialog(); })
{
    setObjectName(QLatin1String(Key));
    m_runCaptionKey = "FV023_0051";
    buildUi();
    buildMenus();
    SetCaptionsPopsim(this);
    openWindow(6600);
}

void PopsimWindow::afterInput()
{
    m_blupInternal->setChecked(m_settings.BlupRoute == 0);
    m_blupLibrary->setChecked(m_settings.BlupRoute == 1);
    CoreData& d = tavir::core();
    d.BreedsToChoose = 1;
    d.TraitsToChoose = 1;
    d.ChosenBreeds = {0, 1, 0, 0, 0};
    d.ChosenTraits = {0, 1, 0, 0, 0};
    takeTrait(1, 1);
}

QString PopsimWindow::titleTail() const
{
    const CoreData& d = tavir::core();
    return d.TraitNames[1][1].trimmed() + LT("MV023_0030") + d.BreedNames[1].trimmed();
}

void PopsimWindow::takeTrait(int trait, int breed)
{
    const CoreData& d = tavir::core();
    m_trait = std::clamp(trait, 1, 4);
    m_breed = std::clamp(breed, 1, 4);
    const int t = m_trait, b = m_breed;
    m_settings.MeanPop = d.DirectMeans[t][b] + d.MaternalDeviations[t][b];
    m_settings.herit = d.Heritabilities[t];
    m_settings.StdDev = d.PhenSD[t];
}

void PopsimWindow::buildUi()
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
    auto* frame4 = new QGroupBox(params);
    frame4->setObjectName(QStringLiteral("Frame3d4"));
    auto* g4 = new QGridLayout(frame4);
    addBox(g4, 0, 0, "Label3", "MeanPop", boxWidth);
    addBox(g4, 1, 0, "Label14", "herit", boxWidth);
    addBox(g4, 2, 0, "Label15", "StdDev", boxWidth);
    addBox(g4, 3, 0, "Label16", "YSD", boxWidth);
    addBox(g4, 4, 0, "Label17", "SexEff", boxWidth);
    addBox(g4, 5, 0, "Label18", "Rseed", boxWidth);
    auto* change = makeButton(frame4, "ChangeTrait");
    g4->addWidget(change, 6, 0, 1, 2);
    g4->setColumnStretch(1, 1);
    connect(change, &QPushButton::clicked, this, &PopsimWindow::changeTrait);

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
                       std::map<int, QRadioButton*>& into, int PopsimSettings::*field) {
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
    left->addWidget(options("SelCrit", {{1, "RandomSel"}, {2, "PhenSel"}, {3, "CorrSel"}, {4, "BLUPSel"}}, m_criterion,
                            &PopsimSettings::CriterionCode));
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(frame3, 1);
    auto* mating = new QHBoxLayout;
    mating->addWidget(options("Frame3D1", {{1, "RandMate"}, {2, "AssortMate"}}, m_mating, &PopsimSettings::MatingCode));
    mating->addWidget(options("Frame3d2", {{1, "ProgSel"}, {2, "ParentSel"}}, m_policy, &PopsimSettings::ReplacementPolicy));
    right->addLayout(mating);
    pl->addLayout(left, 0, 0);
    pl->addLayout(right, 0, 1);
    pl->setColumnStretch(1, 1);
    pl->setRowStretch(0, 1);
    buildPages(params, pl, 1, QStringLiteral("8888  88888  88888  88888"));
}

void PopsimWindow::buildMenus()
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
    action(file, "mnuFileRun", [] { OpenModuleWindow(Module::Popsim); });
    action(file, "mnuFileExit", [this] { exitProgram(); });
    QMenu* edit = menuBar()->addMenu(QString());
    edit->setObjectName(QStringLiteral("mnuEdit"));
    action(edit, "mnuEditCore", [this] {
        // The editor opens in every case; the note only says when its changes arrive here.
        // Decided by which text the Run button shows (its key), never by comparing captions.
        const QString shown = QString::fromLatin1(m_runCaptionKey);
        if (shown != QLatin1String("FV023_0051") && shown != QLatin1String("MV023_0073") && shown != QLatin1String("MV023_0101"))
            m_ui.inform(LT("MV023_0074"));
        BusyCursor busy(m_ui);
        ShowEditCore();
    });
    action(edit, "mnuEditPop", [this] {
        const QString input = QStringLiteral("popsim.inp");
        if (!m_ui.editTextFile(input)) m_ui.inform(QStringLiteral("No plain-text editor could be started for %1.").arg(input));
    });
    QMenu* opt = menuBar()->addMenu(QString());
    opt->setObjectName(QStringLiteral("mnuOpt"));
    QMenu* blup = opt->addMenu(QString());
    blup->setObjectName(QStringLiteral("mnuOptBlup"));
    auto route = [this](int r) {
        m_settings.BlupRoute = m_core.s.BlupRoute = r;
        m_blupInternal->setChecked(r == 0);
        m_blupLibrary->setChecked(r == 1);
    };
    m_blupInternal = action(blup, "mnuOptBlupInternal", [route] { route(0); });
    m_blupLibrary = action(blup, "mnuOptBlupLibrary", [route] { route(1); });
    QMenu* inb = opt->addMenu(QString());
    inb->setObjectName(QStringLiteral("mnuOptInb"));
    const char* inbNames[] = {"mnuOptInbNever", "mnuOptInbLast", "mnuOptInbYear"};
    for (int k = 0; k < 3; ++k) {
        m_inb[k] = action(inb, inbNames[k], [this, k] {
            m_settings.InbreedingOption = m_core.s.InbreedingOption = k;
            for (int j = 0; j < 3; ++j) m_inb[j]->setChecked(j == k);
            if (k == 0) m_ui.inform(LT("MV023_0077"), LT("MV023_0078"));
            if (k == 1) m_ui.inform(LT("MV023_0075"), LT("MV023_0076"));
        });
    }
    for (QAction* a : {m_blupInternal, m_blupLibrary, m_inb[0], m_inb[1], m_inb[2]}) a->setCheckable(true);
    QAction* see = menuBar()->addAction(QString());
    see->setObjectName(QStringLiteral("mnuSee"));
    connect(see, &QAction::triggered, this, [] { ListCoreData(); });
    QAction* help = menuBar()->addAction(QString());
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [this] { m_ui.showHelp(QString(), HelpContext); });
}

bool PopsimWindow::loadInput()
{
    const QString file = QStringLiteral("popsim.inp");
    PopsimInputError err;
    QStringList notes;
    auto in = readPopsimInput(file, err, &notes);
    if (!tellInput(in.has_value(), err, notes, file)) return false;
    m_settings.takeInput(*in);
    return true;
}

void PopsimWindow::showParameters()
{
    const CoreData& d = tavir::core();
    const PopsimSettings& s = m_settings;
    auto set = [this](const char* name, double v, int digits = 7) { m_boxes.at(QLatin1String(name))->setText(boxText(v, digits)); };
    set("MeanPop", s.MeanPop); set("herit", s.herit); set("StdDev", s.StdDev); set("YSD", s.YSD, 15);
    set("SexEff", s.SexEff); set("Rseed", s.Rseed); set("nSires", s.nSires); set("nDams", s.nDams);
    set("FirstDropm", d.PopMaleFirstDrop); set("FirstDropf", d.PopFemaleFirstDrop);
    set("LastDropm", d.PopMaleLastDrop); set("LastDropf", d.PopFemaleLastDrop);
    set("SurvM", d.PopMaleSurvival); set("SurvF", d.PopFemaleSurvival);
    for (int k = 0; k < 5; ++k) {
        m_boxes.at(QStringLiteral("Pr%1m").arg(k))->setText(boxText(s.LitterProbMaiden[k], 7));
        m_boxes.at(QStringLiteral("Pr%1a").arg(k))->setText(boxText(s.LitterProbAdult[k], 7));
    }
    set("YearGo", s.YearGo); set("NumYears", s.NumYears);
    if (m_criterion.count(s.CriterionCode)) m_criterion[s.CriterionCode]->setChecked(true);
    if (m_mating.count(s.MatingCode)) m_mating[s.MatingCode]->setChecked(true);
    if (m_policy.count(s.ReplacementPolicy)) m_policy[s.ReplacementPolicy]->setChecked(true);
    m_label7->setText(LT("MV023_0027").trimmed());
    for (int k = 0; k < 5; ++k) m_litterHeads[k]->setText(strN(7, s.LitterSize[static_cast<size_t>(k)]).trimmed());
}

bool PopsimWindow::readBoxes(PopsimSettings& s)
{
    auto val = [this](const char* name) { return Val(m_boxes.at(QLatin1String(name))->text()); };
    auto whole = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -32768.0, 32767.0)); };
    s.MeanPop = val("MeanPop"); s.herit = val("herit"); s.StdDev = val("StdDev"); s.YSD = val("YSD");
    s.SexEff = singleOrInfinite(val("SexEff"));
    s.Rseed = static_cast<int>(std::clamp(std::nearbyint(val("Rseed")), -32768.0, 32767.0));
    s.nSires = whole(val("nSires")); s.nDams = whole(val("nDams"));
    CoreData& d = tavir::core();
    d.PopMaleFirstDrop = static_cast<float>(std::floor(val("FirstDropm")));
    d.PopFemaleFirstDrop = static_cast<float>(std::floor(val("FirstDropf")));
    d.PopMaleLastDrop = static_cast<float>(std::floor(val("LastDropm")));
    d.PopFemaleLastDrop = static_cast<float>(std::floor(val("LastDropf")));
    d.PopMaleSurvival = static_cast<float>(val("SurvM"));
    d.PopFemaleSurvival = static_cast<float>(val("SurvF"));
    for (int k = 0; k < 5; ++k) {
        s.LitterProbMaiden[k] = static_cast<float>(Val(m_boxes.at(QStringLiteral("Pr%1m").arg(k))->text()));
        s.LitterProbAdult[k] = static_cast<float>(Val(m_boxes.at(QStringLiteral("Pr%1a").arg(k))->text()));
    }
    s.YearGo = whole(val("YearGo")); s.NumYears = whole(val("NumYears"));
    s.takeAges(d);
    return true;
}

void PopsimWindow::startRun()
{
    BusyCursor busy(m_ui);
    m_runOrigin = LT("MV023_0081");
    m_frameGraph->setTitle(LT("MV023_0082"));
    PopsimSettings s = m_settings;
    readBoxes(s);
    m_settings = s;
    resetAxes();
    if (auto why = m_core.startRun(s)) {
        m_ui.beep();
        m_ui.inform(why->messageKey ? LT(why->messageKey) : why->text);
        showRunView(false);
        setRunButton(RunButtonMode::Start, why->captionKey ? why->captionKey : "FV023_0051");
        return;
    }
    showRunView(true);
    clearMeans("MV023_0113");
    for (int y = m_core.FirstYear; y < s.YearGo; ++y) meansLine(y, true);
    m_view.type = 0;
    drawGraph();
    m_view.type = 2;
    m_yy2->setText(LT("MV023_0092"));
    drawGraph();
    drawAgeTable();
    m_dump->setEnabled(true);
    handleReport(m_core.computeBaseCriterion());
    m_frameGraph->setTitle(LT("MV023_0093"));
    setRunButton(RunButtonMode::ShowRun, "MV023_0115");
    setNext(NextMode::Step, LT("MV023_0057"));
}

void PopsimWindow::changeTrait()
{
    // One trait of one breed, starting from this window's own choice (another window may
    // have left other requests and ticks in the core data).
    CoreData& d = tavir::core();
    d.BreedsToChoose = 1;
    d.TraitsToChoose = 1;
    d.ChosenBreeds = {0, 0, 0, 0, 0};
    d.ChosenTraits = {0, 0, 0, 0, 0};
    d.ChosenBreeds.at(static_cast<size_t>(m_breed)) = 1;
    d.ChosenTraits.at(static_cast<size_t>(m_trait)) = 1;
    const bool chosen = m_breedTraitDialog && m_breedTraitDialog();
    // Cancel reloads the unchanged choice; either way every box is rewritten.
    if (chosen) takeTrait(d.ChosenTraits[1], d.ChosenBreeds[1]);
    else takeTrait(m_trait, m_breed);
    showParameters();
    const int t = m_trait, b = m_breed;
    setWindowTitle(LT("MV023_0021") + QLatin1Char(' ') + QString::number(m_windowNumber) + QStringLiteral(" - ")
                   + d.TraitNames[t][1].trimmed() + LT("MV023_0022") + d.BreedNames[b].trimmed());
    setRunButton(RunButtonMode::Start, "MV023_0023");
}

void PopsimWindow::saveResults()
{
    saveResultsWith(m_core.hasRun() || m_core.AnimalCount() > 0, 25, 24, 26,
                    [this](const QString& path, QString& why) { return writePopsimResults(path, m_core, why); });
}

void PopsimWindow::readResults()
{
    if (m_driver.isRunning()) {
        m_driver.whenIdle([this] { readResults(); });
        return;
    }
    setGraphOnly(false);
    showRunView(false);
    FileDialogRequest req{tavir::core().StartDir, QString(), LT("MV023_0096"), LT("MV023_0095"), LT("MV023_0097")};
    const QString path = m_ui.openFileName(req);
    if (path.isEmpty()) return;
    PopsimResultsError err;
    std::optional<PopsimResults> res;
    {
        BusyCursor busy(m_ui);
        res = readPopsimResults(path, err);
    }
    if (!res) {
        m_ui.beep();
        m_ui.inform(path + QStringLiteral(": line %1: %2").arg(err.line).arg(err.text));
        return;
    }
    // Checked: now the window, the core and the core data take it over.
    m_runOrigin = LT("MV023_0094");
    const PopsimSettings keep = m_settings;
    m_settings = res->settings;
    m_settings.PedigreeWindow = keep.PedigreeWindow;
    m_settings.PedigreeWindowSize = keep.PedigreeWindowSize;
    m_settings.BlupRoute = keep.BlupRoute;
    m_settings.InbreedingOption = keep.InbreedingOption;
    m_settings.RecordSire = keep.RecordSire;
    m_settings.RecordDam = keep.RecordDam;
    m_settings.FixedUsed = keep.FixedUsed;
    m_core.adoptResults(m_settings, res->FirstYear, res->FirstAliveYear, res->CurrentYear, std::move(res->animals),
                        std::move(res->years));
    m_settings.giveAges(tavir::core());
    showParameters();
    // Run shows the run read until a new start (Exit in the run view, or a new trait).
    m_readRun = true;
    setRunButton(RunButtonMode::ShowRun, "MV023_0115");
    setWindowTitle(LT("MV023_0102") + path);
    m_ui.inform(LT("MV023_0103") + path + QLatin1Char('\r') + LT("MV023_0104"));
    m_frameGraph->setTitle(LT("MV023_0105") + path);
    setNext(NextMode::Idle, LT("MV023_0106"));
    resetAxes();
    m_yy2->setText(LT("MV023_0107"));
    m_view.type = 0;
    drawGraph();
    m_view.type = 2;
    drawGraph();
    drawAgeTable();
    clearMeans("MV023_0108");
    for (int y = m_core.FirstYear; y <= m_core.CurrentYear; ++y) meansLine(y, true);
}

void PopsimWindow::clearMeans(const char* headerKey)
{
    m_means->clear(LT(headerKey));
}

void PopsimWindow::meansLine(int y, bool baseYears)
{
    const PopsimYear& yr = m_core.year(y);
    const bool dash = baseYears && (yr.YearMeanMale == 0 || yr.YearMeanFemale == 0);
    m_means->append(strN(4, y) + QStringLiteral("  ") + strN(5, yr.YearMeanMale) + QStringLiteral("  ")
                    + strN(5, yr.YearMeanFemale) + QStringLiteral("  ")
                    + (dash ? QStringLiteral("  -  ") : strN(5, (yr.YearMeanMale + yr.YearMeanFemale) / 2)));
}

void PopsimWindow::drawAgeTable()
{
    tavir::drawAgeTable(m_age, m_core, m_settings.FemaleFirstDrop, "MV023");
}

void PopsimWindow::drawGraph()
{
    const PopsimCore& core = m_core;
    if (core.AnimalCount() < 1 || core.years.empty()) return;
    m_graphDrawn = true;
    if (m_view.xAxis > 1 && m_view.type > 0) {
        m_ui.beep();
        m_view.type = 0;
        m_yy2->setText(LT("MV023_0049"));
    }
    if (m_view.sexFilter == 0) m_view.sexFilter = 1;
    if (m_view.xAxis > 6) m_view.xAxis = 1;
    if (m_view.yAxis > 6 || m_view.yAxis == 2) m_view.yAxis = 1;
    const QString yTitles[] = {{}, LT("MV023_0037"), LT("MV023_0038"), LT("MV023_0039"), LT("MV023_0040"), LT("MV023_0041"), LT("MV023_0042")};
    const QString xTitles[] = {{}, LT("MV023_0043"), LT("MV023_0044"), LT("MV023_0045"), LT("MV023_0046"), LT("MV023_0047"), LT("MV023_0048")};
    m_frameGraph->setTitle(LT("MV023_0050") + yTitles[m_view.yAxis].trimmed() + LT("MV023_0051") + xTitles[m_view.xAxis].trimmed()
                           + LT("MV023_0052") + signedText(core.CurrentYear));
    auto value = [](const PopsimAnimal& a, int code, bool x) -> double {
        switch (code) {
        case 1: return x ? a.BirthYear : a.Phenotype;
        case 2: return a.Phenotype;
        case 3: return x ? a.AnimalSex : a.CorrPhenotype;
        case 4: return a.EBV;
        case 5: return a.TrueBV;
        default: return a.Inbreeding;
        }
    };
    drawPopulationGraph(m_graph, core, m_view, value,
                        [&](int y) { return std::pair(core.year(y).YearMeanMale, core.year(y).YearMeanFemale); });
}

} // namespace tavir
