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

QString signedText(long v) { return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v); }

const FourTraitWindow::StartKeys kStartKeys{78, 110, 91, 92, "MV024_0112", "FV024_0056"};
const PopulationWindow::Keys kKeys{"MV024", 58, 12, 59, 65, 67, 13, 56, 57, 119, 120, 121, 122, PopsimMTWindow::HelpContext};

} // namespace

PopsimMTWindow::PopsimMTWindow(UiServices& ui, int windowNumber, QWidget* parent)
    : FourTraitWindow(ui, windowNumber, kKeys, parent), m_random(Random::global()), m_core(m_random, ui)
{
    setObjectName(QLatin1String(Key));
    m_runCaptionKey = "FV024_0056";
    m_core.progress = [this](const QString& caption) { showProgress(caption); };
    buildMultiTraitPages({{"Label16", "YSD"}, {"Label17", "SexEff"}}, {{"Label18", "Rseed"}});
    buildMenus(Module::PopsimMT, QStringLiteral("PopsimMT.inp"), 69);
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

bool PopsimMTWindow::coreDataInUse() const
{
    // Decided by which text the Run button shows (its key), never by comparing captions.
    const QString shown = QString::fromLatin1(m_runCaptionKey);
    return shown != QLatin1String("FV024_0056") && shown != QLatin1String("MV024_0068");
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

void PopsimMTWindow::showParameters()
{
    showCommonParameters(m_settings);
}

void PopsimMTWindow::startRun()
{
    BusyCursor busy(m_ui);
    m_runOrigin = LT("MV024_0072");
    m_frameGraph->setTitle(LT("MV024_0073"));
    PopsimMTSettings s = m_settings;
    readCommonBoxes(s);
    m_settings = s;
    resetAxes();
    YearReport warnings;
    const auto why = m_core.startRun(s, warnings);
    if (!acceptStart(warnings, why, kStartKeys)) return;
    showStartedRun(m_core.FirstYear, s.YearGo, [this] { return m_core.computeBaseCriterion(); }, kStartKeys);
}

void PopsimMTWindow::saveResults()
{
    saveResultsWith(m_core.hasRun() || m_core.AnimalCount() > 0,
                    [this](const QString& path, QString& why) { return writePopsimMTResults(path, m_core, why); });
}

void PopsimMTWindow::readResults()
{
    const QString path = pickResultsToRead([this] { readResults(); }, 95, 94, 96);
    if (path.isEmpty()) return;
    PopsimMTResultsError err;
    std::optional<PopsimMTResults> res;
    {
        BusyCursor busy(m_ui);
        res = readPopsimMTResults(path, err);
    }
    if (!res) {
        refuseResults(path, err.line, err.text);
        return;
    }
    // Checked whole: now the window, the core and the core data take it over.
    m_runOrigin = LT("MV024_0093");
    const PopsimMTSettings keep = m_settings;
    m_settings = res->settings;
    keepRunOptions(m_settings, keep);
    m_core.adoptResults(m_settings, res->FirstYear, res->FirstAliveYear, res->CurrentYear, std::move(res->animals),
                        std::move(res->years));
    m_settings.giveTraits(tavir::core());
    showParameters();
    showReadRun(path, m_core.FirstYear, m_core.CurrentYear, 99, "MV024_0112");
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

} // namespace tavir
