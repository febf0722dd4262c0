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

QString signedText(long v) { return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v); }

const FourTraitWindow::StartKeys kStartKeys{81, 113, 94, 95, "MV022_0115", "FV022_0061"};
const PopulationWindow::Keys kKeys{"MV022", 61, 12, 62, 68, 70, 13, 59, 60, 122, 123, 124, 125, PopQTLWindow::HelpContext};

// The message key table has no text for this check.
QString frequencyReason()
{
    return QStringLiteral("The QTL frequency is a proportion and must lie between 0 and 1 (15 % is .15).");
}

} // namespace

PopQTLWindow::PopQTLWindow(UiServices& ui, int windowNumber, QWidget* parent)
    : FourTraitWindow(ui, windowNumber, kKeys, parent), m_random(Random::global()), m_core(m_random, ui)
{
    setObjectName(QLatin1String(Key));
    m_runCaptionKey = "FV022_0061";
    m_yAxisCount = 9;
    m_core.progress = [this](const QString& caption) { showProgress(caption); };
    // Smaller circles than the other population graphs; a frequency axis may end at 1.
    m_view.pointRadiusDivisor = 400;
    m_view.topAtOne = true;
    buildMultiTraitPages({{"Label14", "QTLeff1"}, {"Label15", "QTLeff2"}, {"Label16", "YSD"}, {"Label17", "SexEff"}},
                         {{"Label19", "QTLfreq"}, {"QTLwt_label", "QTLprog_WT"}, {"Label18", "Rseed"}},
                         [this](QWidget* params, QVBoxLayout* left) {
                             // Read by the selection and BLUP of every year from the next one on.
                             m_qtlKnown = new QCheckBox(params);
                             m_qtlKnown->setObjectName(QStringLiteral("QTLknown"));
                             connect(m_qtlKnown, &QCheckBox::toggled, this,
                                     [this](bool on) { m_settings.QtlKnown = m_core.s.QtlKnown = on; });
                             left->addWidget(m_qtlKnown);
                         });
    centralWidget()->setObjectName(QStringLiteral("PopQTLScroll"));
    buildMenus(Module::PopQTL, QStringLiteral("PopQTL.inp"), 72);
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
}

void PopQTLWindow::loadInput()
{
    PopQTLInputError err;
    QStringList notes;
    auto in = readPopQTLInput(QStringLiteral("PopQTL.inp"), err, &notes);
    for (const QString& note : notes) m_ui.inform(note);
    if (!in) {
        m_loadFailed = true;
        m_run->setEnabled(false);
        if (err.kind == PopQTLInputError::Kind::WrongTag) m_ui.inform(LT("MV022_0028"));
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

void PopQTLWindow::showParameters()
{
    const PopQTLSettings& s = m_settings;
    showCommonParameters(s);
    setBox(QStringLiteral("QTLfreq"), static_cast<float>(s.QtlFreq));
    for (int t = 1; t <= kMTTraits; ++t) {
        setBox(QStringLiteral("QTLeff1%1").arg(t), s.QtlEffect1[static_cast<size_t>(t - 1)]);
        setBox(QStringLiteral("QTLeff2%1").arg(t), s.QtlEffect2[static_cast<size_t>(t - 1)]);
    }
    setBox(QStringLiteral("QTLprog_WT"), s.QtlWeight);
}

void PopQTLWindow::readBoxes(PopQTLSettings& s)
{
    // The frequency is a proportion: a percentage typed as 15 would give impossible genotypes.
    double q = boxValue(QStringLiteral("QTLfreq"));
    ClampAndWarn(m_ui, q, 0, 1, frequencyReason(), box(QStringLiteral("QTLfreq")), 7);
    s.QtlFreq = static_cast<float>(q);
    for (int t = 1; t <= kMTTraits; ++t) {
        s.QtlEffect1[static_cast<size_t>(t - 1)] = singleOrInfinite(boxValue(QStringLiteral("QTLeff1%1").arg(t)));
        s.QtlEffect2[static_cast<size_t>(t - 1)] = singleOrInfinite(boxValue(QStringLiteral("QTLeff2%1").arg(t)));
    }
    s.QtlWeight = singleOrInfinite(boxValue(QStringLiteral("QTLprog_WT")));
    s.QtlKnown = m_qtlKnown->isChecked();
    readCommonBoxes(s);
}

void PopQTLWindow::startRun()
{
    BusyCursor busy(m_ui);
    m_runOrigin = LT("MV022_0075");
    m_frameGraph->setTitle(LT("MV022_0076"));
    PopQTLSettings s = m_settings;
    readBoxes(s);
    m_settings = s;
    resetAxes();
    YearReport warnings;
    const auto why = m_core.startRun(s, warnings);
    if (!acceptStart(warnings, why, kStartKeys)) return;
    showStartedRun(m_core.FirstYear, s.YearGo, [this] { return m_core.computeBaseCriterion(); }, kStartKeys);
}

void PopQTLWindow::saveResults()
{
    saveResultsWith(m_core.hasRun() || m_core.AnimalCount() > 0,
                    [this](const QString& path, QString& why) { return writePopQTLResults(path, m_core, why); });
}

void PopQTLWindow::readResults()
{
    const QString path = pickResultsToRead([this] { readResults(); }, 97, 98, 99);
    if (path.isEmpty()) return;
    PopQTLResultsError err;
    std::optional<PopQTLResults> res;
    {
        BusyCursor busy(m_ui);
        res = readPopQTLResults(path, err);
    }
    if (!res) {
        refuseResults(path, err.line, err.text);
        return;
    }
    // Checked whole: now the window, the core and the core data take it over.
    m_runOrigin = LT("MV022_0096");
    const PopQTLSettings keep = m_settings;
    m_settings = res->settings;
    keepRunOptions(m_settings, keep);
    m_core.adoptResults(m_settings, res->FirstYear, res->FirstAliveYear, res->CurrentYear, std::move(res->animals),
                        std::move(res->years));
    m_settings.giveTraits(tavir::core());
    showParameters();
    {
        const QSignalBlocker block(m_qtlKnown);
        m_qtlKnown->setChecked(m_settings.QtlKnown);
    }
    showReadRun(path, m_core.FirstYear, m_core.CurrentYear, 102, "MV022_0101");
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

} // namespace tavir
