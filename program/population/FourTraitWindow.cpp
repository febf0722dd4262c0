#include "FourTraitWindow.h"

#include "CoreData.h"
#include "LangTexts.h"
#include "ModuleWindows.h"
#include "NumberText.h"
#include "ShellHost.h"
#include "StrN.h"
#include "TextFile.h"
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

    buildParameterPage(params, pl, frame4, {{1, "RandomSel"}, {2, "PhenSel"}, {4, "BLUPSel"}}, belowCriteria);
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
    for (auto& [code, b] : m_criterion) b->setAutoExclusive(false), b->setChecked(code == s.CriterionCode), b->setAutoExclusive(true);
    showHerdBoxes(s, s.LitterProbMaiden, s.LitterProbAdult, 15);
}

void FourTraitWindow::readCommonBoxes(FourTraitSettings& s)
{
    for (int t = 1; t <= kMTTraits; ++t) {
        s.YSD[static_cast<size_t>(t - 1)] = boxValue(QStringLiteral("YSD%1").arg(t));
        s.SexEff[static_cast<size_t>(t - 1)] = boxValue(QStringLiteral("SexEff%1").arg(t));
    }
    s.Rseed = static_cast<int>(std::clamp(std::nearbyint(boxValue(QStringLiteral("Rseed"))), -32768.0, 32767.0));
    readHerdBoxes(s, s.LitterProbMaiden, s.LitterProbAdult);
    CoreData& d = tavir::core();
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
    m_ui.inform(fileProblemText(path, line, why));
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
