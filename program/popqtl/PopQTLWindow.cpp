/*
 * Adapts the shared four-trait window to the QTL run: it adds boxes for the QTL's frequency,
 * effects and weight and a check box for known genotypes. The overrides carry these values from an
 * input file into trait units, from the settings into the boxes and from the boxes back into
 * settings. The check box is the exception, as it also writes straight to the running core. For
 * the graph, the window computes the QTL's own attributes and leaves the rest to the base class.
 */
#include "PopQTLWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "LangTexts.h"
#include "MaskEdBox.h"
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

const PopulationWindow::Keys kKeys{"MV022", 61, 12, 62, 68, 70, 13, 59, 60, 122, 123, 124, 125, 52, PopQTLWindow::HelpContext,
                                   {111, 64, 65}, 14};

PopQTLWindow::Parts parts()
{
    // The last entries hand the shared window this module's results writer, results parser and
    // input reader, so their signatures must fit what Parts declares.
    return {{113, 93, 94, 95, 112, "MV022_0115", "FV022_0061", false, true}, 75, 76, 96, 24, 23, 25, 97, 98, 99, 102, "MV022_0101",
            popQTLResultsLines, parsePopQTLResults, {QStringLiteral("PopQTL.inp"), readPopQTLInput}};
}

// The message key table has no text for this check.
QString frequencyReason()
{
    return QStringLiteral("The QTL frequency is a proportion and must lie between 0 and 1 (15 % is .15).");
}

} // namespace

PopQTLWindow::PopQTLWindow(UiServices& ui, int windowNumber, QWidget* parent)
    : FourTraitWindowOf(ui, windowNumber, kKeys, parent, parts())
{
    setObjectName(QLatin1String(Key));
    m_yAxisCount = 9;
    // Smaller circles than the other population graphs; a frequency axis may end at 1.
    m_view.pointRadiusDivisor = 400;
    m_view.topAtOne = true;
    // The callback creates m_qtlKnown while the pages are built. The pointer is null until then,
    // and readBoxes and afterResultsRead use it without a check.
    buildMultiTraitPages({{"Label14", "QTLeff1"}, {"Label15", "QTLeff2"}, {"Label16", "YSD"}, {"Label17", "SexEff"}},
                         {{"Label19", "QTLfreq"}, {"QTLwt_label", "QTLprog_WT"}, {"Label18", "Rseed"}},
                         [this](QWidget* params, QVBoxLayout* left) {
                             // Read by the selection and BLUP of every year from the next one on.
                             m_qtlKnown = new QCheckBox(params);
                             m_qtlKnown->setObjectName(QStringLiteral("QTLknown"));
                             // The flag goes into both the window's settings and the core's own
                             // copy. Set in m_settings alone, a change made during a run would not
                             // reach the years still to be simulated.
                             connect(m_qtlKnown, &QCheckBox::toggled, this,
                                     [this](bool on) { m_settings.QtlKnown = m_core.s.QtlKnown = on; });
                             left->addWidget(m_qtlKnown);
                         });
    centralWidget()->setObjectName(QStringLiteral("PopQTLScroll"));
    buildMenus(Module::PopQTL, 72);
    SetCaptionsPopQTL(this);
    openWindow(7000);
}

void PopQTLWindow::adjustInput(PopQTLInput& in)
{
    // The effects come in phenotypic standard deviations of the core data at load time;
    // from here on the window holds them in trait units.
    in.scaleEffects(tavir::core());
    double q = in.QtlFreq;
    // The frequency passes through a double that is adjusted in place and then copied back. No box
    // is named here, since the value comes from the file and not from typing.
    ClampAndWarn(m_ui, q, 0, 1, frequencyReason(), nullptr, 7);
    in.QtlFreq = static_cast<float>(q);
}

void PopQTLWindow::showParameters()
{
    const PopQTLSettings& s = m_settings;
    showCommonParameters(s);
    setBox(QStringLiteral("QTLfreq"), static_cast<float>(s.QtlFreq));
    for (int t = 1; t <= kMTTraits; ++t) {
        // Box names end in the trait number, counted from 1, while the arrays count from 0:
        // QTLeff13 shows QtlEffect1[2], the effect of one copy on trait 3.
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
        // The boxes give doubles and the settings hold floats. A plain cast of a double beyond the
        // float range is undefined in C++, hence the helper instead of the static_cast that is
        // enough for the frequency.
        s.QtlEffect1[static_cast<size_t>(t - 1)] = singleOrInfinite(boxValue(QStringLiteral("QTLeff1%1").arg(t)));
        s.QtlEffect2[static_cast<size_t>(t - 1)] = singleOrInfinite(boxValue(QStringLiteral("QTLeff2%1").arg(t)));
    }
    s.QtlWeight = singleOrInfinite(boxValue(QStringLiteral("QTLprog_WT")));
    s.QtlKnown = m_qtlKnown->isChecked();
    readCommonBoxes(s);
}

void PopQTLWindow::afterResultsRead()
{
    // Without the blocker, setChecked would fire the toggled handler, which writes to m_settings
    // and the core. Here the box just has to follow settings that have already been read.
    const QSignalBlocker block(m_qtlKnown);
    m_qtlKnown->setChecked(m_settings.QtlKnown);
}

// Gives one animal's value for the graph attribute in code, with t counted from 0. The x flag
// matters here for code 3 alone, and is passed on for the codes the base class handles.
double PopQTLWindow::graphValue(const PopQTLAnimal& a, int code, bool x, size_t t) const
{
    switch (code) {
    case 1: case 2: case 4: case 5: case 6: return FourTraitWindowOf::graphValue(a, code, x, t);
    // Genotypes 0, 1 and 2 give 0, 0.5 and 1, so the mean over a group of animals is the allele
    // frequency in that group.
    case 3: return x ? a.AnimalSex : a.QtlGenotype / 2.0;   // Y: the allele frequency of the animal
    case 7: return m_core.qtlEffect(a, t);
    // The phenotype without the animal's own QTL effect: a phenotype of 105 with an effect of 5
    // gives 100.
    case 8: return static_cast<float>(a.Phenotype[t] - m_core.qtlEffect(a, t));
    default: return a.CriterionCopy;
    }
}

} // namespace tavir
