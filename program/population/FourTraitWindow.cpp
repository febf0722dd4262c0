#include "FourTraitWindow.h"

#include "CoreData.h"
#include "LangTexts.h"
#include "ModuleWindows.h"
#include "NumberText.h"
#include "ShellHost.h"
#include "StrN.h"
#include "UiServices.h"
#include "WindowState.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace tavir {
namespace {

// A short trait name in a field of `width`: right-aligned, longer names keep their end.
QString nameField(const QString& name, int width)
{
    return (QString(width, QLatin1Char(' ')) + name.trimmed()).right(width);
}

} // namespace

FourTraitWindow::FourTraitWindow(UiServices& ui, int windowNumber, const Keys& keys, QWidget* parent)
    : PopulationWindow(ui, windowNumber, keys, parent)
{
}

void FourTraitWindow::buildMultiTraitPages(const std::vector<TraitRow>& traitRows, const std::vector<Box>& boxes,
                                            const std::function<void(QWidget*, QVBoxLayout*)>& belowCriteria)
{
    // Parameters page.
    auto* params = new QWidget;
    auto* pl = new QGridLayout(params);
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("-8888.888")) + 12;
    auto addBox = [&](QGridLayout* g, int row, int col, const char* label, const QString& name, int minWidth) {
        if (label) {
            auto* l = new QLabel;
            l->setObjectName(QLatin1String(label));
            g->addWidget(l, row, col);
        }
        auto* e = new QLineEdit;
        e->setObjectName(name);
        e->setMinimumWidth(minWidth);
        e->setMaximumWidth(2 * boxWidth);
        g->addWidget(e, row, label ? col + 1 : col);
        m_boxes[name] = e;
    };
    // Per-trait boxes under the traits' short names; the other trait parameters come from
    // the core data.
    auto* frame4 = new QGroupBox(params);
    frame4->setObjectName(QStringLiteral("Frame3d4"));
    auto* g4 = new QGridLayout(frame4);
    m_traitsLabel = new QLabel;
    m_traitsLabel->setObjectName(QStringLiteral("TraitsLabel"));
    g4->addWidget(m_traitsLabel, 0, 0);
    for (int t = 1; t <= kMTTraits; ++t) {
        auto* head = new QLabel;
        head->setObjectName(QStringLiteral("TraitName%1").arg(t));
        head->setAlignment(Qt::AlignCenter);
        g4->addWidget(head, 0, t);
    }
    const int traitBox = fontMetrics().horizontalAdvance(QStringLiteral("-888.88")) + 12;
    int row = 1;
    for (const TraitRow& r : traitRows) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(r.label));
        g4->addWidget(l, row, 0);
        for (int t = 1; t <= kMTTraits; ++t) addBox(g4, row, t, nullptr, QLatin1String(r.prefix) + QString::number(t), traitBox);
        ++row;
    }
    for (const Box& b : boxes) addBox(g4, row++, 0, b.label, QLatin1String(b.name), traitBox);
    auto* note = new QLabel;
    note->setObjectName(QStringLiteral("Label3"));
    note->setWordWrap(true);
    g4->addWidget(note, row, 0, 1, 5);
    g4->setColumnStretch(5, 1);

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
    g3->setColumnStretch(6, 1);
    g3->setRowStretch(12, 1);

    auto options = [&](const char* frameName, std::initializer_list<std::pair<int, const char*>> items,
                       std::map<int, QRadioButton*>& into, int FourTraitSettings::*field) {
        auto* f = new QGroupBox(params);
        f->setObjectName(QLatin1String(frameName));
        auto* v = new QVBoxLayout(f);
        for (auto [code, name] : items) {
            auto* r = new QRadioButton(f);
            r->setObjectName(QLatin1String(name));
            v->addWidget(r);
            into[code] = r;
            connect(r, &QRadioButton::clicked, this, [this, field, code = code] {
                windowSettings().*field = code;
                runSettings().*field = code;   // read by the next simulated year
            });
        }
        return f;
    };
    auto* left = new QVBoxLayout;
    left->addWidget(frame4);
    left->addWidget(options("SelCrit", {{1, "RandomSel"}, {2, "PhenSel"}, {4, "BLUPSel"}}, m_criterion,
                            &FourTraitSettings::CriterionCode));
    if (belowCriteria) belowCriteria(params, left);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(frame3, 1);
    auto* mating = new QHBoxLayout;
    mating->addWidget(options("Frame3D1", {{1, "RandMate"}, {2, "AssortMate"}}, m_mating, &FourTraitSettings::MatingCode));
    mating->addWidget(options("Frame3d2", {{1, "ProgSel"}, {2, "ParentSel"}}, m_policy, &FourTraitSettings::ReplacementPolicy));
    right->addLayout(mating);
    pl->addLayout(left, 0, 0);
    pl->addLayout(right, 0, 1);
    pl->setColumnStretch(1, 1);
    pl->setRowStretch(0, 1);
    const int traitRow = std::clamp(m_yAxisCount, 6, 9);
    buildPages(params, pl, 1, QStringLiteral("8888 888888 888888 888888 888888"), [this, traitRow](QGroupBox* axes, QGridLayout* al) {
        m_xTraitButton = makeButton(axes, "Xtrait");
        m_yTraitButton = makeButton(axes, "Ytrait");
        al->addWidget(m_yTraitButton, traitRow, 0);
        al->addWidget(m_xTraitButton, traitRow, 1);
        connect(m_xTraitButton, &QPushButton::clicked, this, [this] { clickTrait(true); });
        connect(m_yTraitButton, &QPushButton::clicked, this, [this] { clickTrait(false); });
    });
}

void FourTraitWindow::buildMenus(Module module, const QString& inputFile, int coreNoteNumber)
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
    action(file, "mnuFileRun", [module] { OpenModuleWindow(module); });
    action(file, "mnuFileExit", [this] { exitProgram(); });
    QMenu* edit = menuBar()->addMenu(QString());
    edit->setObjectName(QStringLiteral("mnuEdit"));
    action(edit, "mnuEditCore", [this, coreNoteNumber] {
        // The editor opens in every case; the note only says when its changes arrive here.
        if (coreDataInUse()) m_ui.inform(key(coreNoteNumber));
        BusyCursor busy(m_ui);
        ShowEditCore();
    });
    action(edit, "mnuEditPop", [this, inputFile] {
        if (!m_ui.editTextFile(inputFile)) m_ui.inform(QStringLiteral("No plain-text editor could be started for %1.").arg(inputFile));
    });
    QMenu* opt = menuBar()->addMenu(QString());
    opt->setObjectName(QStringLiteral("mnuOpt"));
    QMenu* inb = opt->addMenu(QString());
    inb->setObjectName(QStringLiteral("mnuOptInb"));
    const char* inbNames[] = {"mnuOptInbNever", "mnuOptInbLast", "mnuOptInbYear"};
    for (int k = 0; k < 3; ++k) {
        m_inb[k] = action(inb, inbNames[k], [this, k] {
            windowSettings().InbreedingOption = runSettings().InbreedingOption = k;
            for (int j = 0; j < 3; ++j) m_inb[j]->setChecked(j == k);
        });
    }
    for (QAction* a : {m_inb[0], m_inb[1], m_inb[2]}) a->setCheckable(true);
    QAction* see = menuBar()->addAction(QString());
    see->setObjectName(QStringLiteral("mnuSee"));
    connect(see, &QAction::triggered, this, [] { ListCoreData(); });
    QAction* help = menuBar()->addAction(QString());
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [this] { m_ui.showHelp(QString(), m_keys.helpContext); });
}

void FourTraitWindow::setBox(const QString& name, double v, int digits)
{
    m_boxes.at(name)->setText(numberText(v, digits));
}

double FourTraitWindow::boxValue(const QString& name) const
{
    return Val(m_boxes.at(name)->text());
}

void FourTraitWindow::showCommonParameters(const FourTraitSettings& s)
{
    const CoreData& d = tavir::core();
    m_traitsLabel->setText(key(26));
    for (int t = 1; t <= kMTTraits; ++t) {
        findChild<QLabel*>(QStringLiteral("TraitName%1").arg(t))->setText(d.TraitNames[t][0].trimmed());
        setBox(QStringLiteral("YSD%1").arg(t), s.YSD[static_cast<size_t>(t - 1)], 15);
        setBox(QStringLiteral("SexEff%1").arg(t), s.SexEff[static_cast<size_t>(t - 1)], 15);
    }
    setBox(QStringLiteral("Rseed"), s.Rseed);
    setBox(QStringLiteral("nSires"), s.nSires);
    setBox(QStringLiteral("nDams"), s.nDams);
    setBox(QStringLiteral("FirstDropm"), d.PopMaleFirstDrop);
    setBox(QStringLiteral("FirstDropf"), d.PopFemaleFirstDrop);
    setBox(QStringLiteral("LastDropm"), d.PopMaleLastDrop);
    setBox(QStringLiteral("LastDropf"), d.PopFemaleLastDrop);
    setBox(QStringLiteral("SurvM"), d.PopMaleSurvival);
    setBox(QStringLiteral("SurvF"), d.PopFemaleSurvival);
    for (int k = 0; k < 5; ++k) {
        setBox(QStringLiteral("Pr%1m").arg(k), s.LitterProbMaiden[static_cast<size_t>(k)], 15);
        setBox(QStringLiteral("Pr%1a").arg(k), s.LitterProbAdult[static_cast<size_t>(k)], 15);
    }
    setBox(QStringLiteral("YearGo"), s.YearGo);
    setBox(QStringLiteral("NumYears"), s.NumYears);
    for (auto& [code, b] : m_criterion) b->setAutoExclusive(false), b->setChecked(code == s.CriterionCode), b->setAutoExclusive(true);
    if (m_mating.count(s.MatingCode)) m_mating[s.MatingCode]->setChecked(true);
    if (m_policy.count(s.ReplacementPolicy)) m_policy[s.ReplacementPolicy]->setChecked(true);
    m_label7->setText(key(27).trimmed());
    for (int k = 0; k < 5; ++k) m_litterHeads[k]->setText(strN(7, s.LitterSize[static_cast<size_t>(k)]).trimmed());
}

void FourTraitWindow::readCommonBoxes(FourTraitSettings& s)
{
    auto val = [this](const QString& name) { return boxValue(name); };
    auto whole = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -32768.0, 32767.0)); };
    for (int t = 1; t <= kMTTraits; ++t) {
        s.YSD[static_cast<size_t>(t - 1)] = val(QStringLiteral("YSD%1").arg(t));
        s.SexEff[static_cast<size_t>(t - 1)] = val(QStringLiteral("SexEff%1").arg(t));
    }
    s.Rseed = static_cast<int>(std::clamp(std::nearbyint(val(QStringLiteral("Rseed"))), -32768.0, 32767.0));
    s.nSires = whole(val(QStringLiteral("nSires")));
    s.nDams = whole(val(QStringLiteral("nDams")));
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
    s.YearGo = whole(val(QStringLiteral("YearGo")));
    s.NumYears = whole(val(QStringLiteral("NumYears")));
    // The trait parameters and ages are taken once here and kept for the run.
    s.takeTraits(d);
}

bool FourTraitWindow::acceptStart(const YearReport& warnings, const std::optional<PopulationRefusal>& why,
                                   const StartKeys& keys)
{
    if (warnings.beep) m_ui.beep();
    for (const QString& w : warnings.messages) m_ui.message(w, MsgButtons::Ok, MsgIcon::Warning, key(keys.warningCaption));
    if (!why) return true;
    if (why->messageKey) m_ui.beep();
    m_ui.inform(why->messageKey ? LT(why->messageKey) : why->text);
    showRunView(false);
    setRunButton(RunButtonMode::Start, why->captionKey ? why->captionKey : keys.startCaption);
    return false;
}

void FourTraitWindow::showStartedRun(int firstYear, int yearGo, const std::function<YearReport()>& baseCriterion,
                                      const StartKeys& keys)
{
    showRunView(true);
    clearMeans(keys.meansHeader);
    for (int y = firstYear; y < yearGo; ++y) meansLine(y, true);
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

QString FourTraitWindow::pickResultsToRead(const std::function<void()>& again, int filterNumber, int titleNumber,
                                            int extNumber)
{
    if (m_driver.isRunning()) {
        m_driver.whenIdle(again);
        return {};
    }
    setGraphOnly(false);
    showRunView(false);
    FileDialogRequest req{tavir::core().StartDir, QString(), key(filterNumber), key(titleNumber), key(extNumber)};
    return m_ui.openFileName(req);
}

void FourTraitWindow::refuseResults(const QString& path, int line, const QString& why)
{
    m_ui.beep();
    m_ui.inform(path + QStringLiteral(": line %1: %2").arg(line).arg(why));
}

void FourTraitWindow::keepRunOptions(FourTraitSettings& read, const FourTraitSettings& kept)
{
    read.PedigreeWindow = kept.PedigreeWindow;
    read.PedigreeWindowSize = kept.PedigreeWindowSize;
    read.InbreedingOption = kept.InbreedingOption;
    read.RecordSire = kept.RecordSire;
    read.RecordDam = kept.RecordDam;
    read.FixedUsed = kept.FixedUsed;
}

void FourTraitWindow::showReadRun(const QString& path, int firstYear, int currentYear, int firstNumber,
                                   const char* showRunCaption)
{
    // Run shows the run read until a new start (Exit in the run view, or a new trait).
    m_readRun = true;
    setRunButton(RunButtonMode::ShowRun, showRunCaption);
    setWindowTitle(key(firstNumber) + path);
    m_ui.inform(key(firstNumber + 1) + path + QLatin1Char('\r') + key(firstNumber + 2));
    m_frameGraph->setTitle(key(firstNumber + 3) + path);
    setNext(NextMode::Idle, key(firstNumber + 4));
    resetAxes();
    m_yy2->setText(key(firstNumber + 5));
    m_view.type = 0;
    drawGraph();
    m_view.type = 2;
    drawGraph();
    drawAgeTable();
    clearMeans(firstNumber + 6);
    for (int y = firstYear; y <= currentYear; ++y) meansLine(y, true);
}

void FourTraitWindow::clearMeans(int headerNumber)
{
    const CoreData& d = tavir::core();
    QString header = key(headerNumber);
    for (int t = 1; t <= kMTTraits; ++t) header += nameField(d.TraitNames[t][0], 7);
    m_means->clear(header);
}

void FourTraitWindow::meansLine(int y, bool baseYears)
{
    const FourTraitYear& yr = yearOf(y);
    QString line = strN(4, y);
    for (size_t t = 0; t < kMTTraits; ++t) {
        const bool dash = baseYears && (yr.YearMeanMale[t] == 0 || yr.YearMeanFemale[t] == 0);
        line += QLatin1Char(' ') + (dash ? QStringLiteral("     -") : strN(6, (yr.YearMeanMale[t] + yr.YearMeanFemale[t]) / 2));
    }
    m_means->append(line);
}

void FourTraitWindow::clickTrait(bool xAxis)
{
    int& trait = xAxis ? m_xTrait : m_yTrait;
    trait = trait % kMTTraits + 1;
    (xAxis ? m_xTraitButton : m_yTraitButton)->setText(QString::number(trait));
    if (xAxis) drawGraph();
    else redrawGraph();
}

} // namespace tavir
