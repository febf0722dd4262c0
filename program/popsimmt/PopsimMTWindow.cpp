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

const PopulationWindow::Keys kKeys{"MV024", 58, 12, 59, 65, 67, 13, 56, 57, 119, 120, 121, 122, PopsimMTWindow::HelpContext,
                                   {108, 61, 62}};

PopsimMTWindowBase::Parts parts()
{
    return {{78, 110, 91, 92, "MV024_0112", "FV024_0056"}, 72, 73, 93, 95, 94, 96, 99, writePopsimMTResults, readPopsimMTResults};
}

} // namespace

PopsimMTWindow::PopsimMTWindow(UiServices& ui, int windowNumber, QWidget* parent)
    : PopsimMTWindowBase(ui, windowNumber, kKeys, parent, parts())
{
    setObjectName(QLatin1String(Key));
    buildMultiTraitPages({{"Label16", "YSD"}, {"Label17", "SexEff"}}, {{"Label18", "Rseed"}});
    buildMenus(Module::PopsimMT, QStringLiteral("PopsimMT.inp"), 69);
    SetCaptionsPopsimMT(this);
    openWindow(7000);
}

bool PopsimMTWindow::coreDataInUse() const
{
    // Decided by which text the Run button shows (its key), never by comparing captions.
    const QString shown = QString::fromLatin1(m_runCaptionKey);
    return shown != QLatin1String("FV024_0056") && shown != QLatin1String("MV024_0068");
}

bool PopsimMTWindow::loadInput()
{
    const QString file = QStringLiteral("PopsimMT.inp");
    PopsimMTInputError err;
    QStringList notes;
    auto in = readPopsimMTInput(file, err, &notes);
    if (!tellInput(in.has_value(), err, notes, file)) return false;
    m_settings.takeInput(*in);
    return true;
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
