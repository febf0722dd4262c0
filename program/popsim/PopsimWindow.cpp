/*
 * Puts the one-trait simulation's boxes, BLUP menu, year means and graph on the shared population
 * window. Settings come from the core data, an input file or a results file into m_settings;
 * showParameters copies them into the boxes and readBoxes takes them out again. The core keeps its
 * own settings for the run, so the BLUP menu and a change of trait have to reach both. The choice
 * of trait passes through core data that other windows use too, and is therefore set up anew
 * before the dialog opens.
 */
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

// The herd boxes work with doubles, while the settings keep these probabilities as floats.
// Widening keeps the float's rounding: 0.1f becomes 0.100000001490116.
std::array<double, 5> widened(const std::array<float, 5>& p) { return {p[0], p[1], p[2], p[3], p[4]}; }

const PopulationWindow::Keys kKeys{"MV023", 57, 12, 58, 64, 66, 13, 55, 56, 122, 123, 124, 125, 49, PopsimWindow::HelpContext,
                                   {111, 60, 61}, 14};

PopsimWindow::Parts parts()
{
    return {{113, 91, 92, 93, 112, "MV023_0115", "FV023_0051", true}, 81, 82, 94, 25, 24, 26, 96, 95, 97, 102, "MV023_0101",
            popsimResultsLines, parsePopsimResults, {QStringLiteral("popsim.inp"), readPopsimInput}, {99, 100}};
}

} // namespace

PopsimWindow::PopsimWindow(UiServices& ui, int windowNumber, QWidget* parent)
    : PopulationWindowOf(ui, windowNumber, kKeys, parent, parts()), m_breedTraitDialog([] { return ShowBreedTraitDialog(); })
{
    setObjectName(QLatin1String(Key));
    buildUi();
    // Must run before anything calls afterInput, which uses the two BLUP actions without a null
    // test.
    buildMenus();
    SetCaptionsPopsim(this);
    openWindow(6600);
}

void PopsimWindow::afterInput()
{
    // The parser lets only 0 or 1 through, so one of the two is ticked. setChecked does not emit
    // triggered, so the menu's route handler does not run.
    m_blupInternal->setChecked(m_settings.BlupRoute == 0);
    m_blupLibrary->setChecked(m_settings.BlupRoute == 1);
    CoreData& d = tavir::core();
    d.BreedsToChoose = 1;
    d.TraitsToChoose = 1;
    d.ChosenBreeds = {0, 1, 0, 0, 0};
    d.ChosenTraits = {0, 1, 0, 0, 0};
    takeTrait(1, 1);
}

void PopsimWindow::afterResultsRead()
{
    m_traitDigits = 15;
}

QString PopsimWindow::titleTail() const
{
    const CoreData& d = tavir::core();
    return d.TraitNames[1][1].trimmed() + LT("MV023_0030") + d.BreedNames[1].trimmed();
}

void PopsimWindow::takeTrait(int trait, int breed)
{
    const CoreData& d = tavir::core();
    // Keeps both indexes within 1..4 whatever the dialog left in the core data: 0 becomes 1, and 7
    // becomes 4.
    m_trait = std::clamp(trait, 1, 4);
    m_breed = std::clamp(breed, 1, 4);
    const int t = m_trait, b = m_breed;
    // Only the mean depends on the breed: a direct mean of 40 with a maternal deviation of -2
    // gives 38. Heritability and standard deviation belong to the trait alone, so another breed
    // leaves them as they are.
    m_settings.MeanPop = d.DirectMeans[t][b] + d.MaternalDeviations[t][b];
    m_settings.herit = d.Heritabilities[t];
    m_settings.StdDev = d.PhenSD[t];
    m_traitDigits = 7;
}

void PopsimWindow::buildUi()
{
    // Parameters page.
    auto* params = new QWidget;
    auto* pl = new QGridLayout(params);
    const int boxWidth = wideBoxWidth();
    auto* frame4 = new QGroupBox(params);
    frame4->setObjectName(QStringLiteral("Frame3d4"));
    auto* g4 = new QGridLayout(frame4);
    // The box names are the keys by which showParameters and readBoxes find the boxes; a name
    // changed here must change there too.
    addBox(g4, 0, 0, "Label3", QStringLiteral("MeanPop"), boxWidth);
    addBox(g4, 1, 0, "Label14", QStringLiteral("herit"), boxWidth);
    addBox(g4, 2, 0, "Label15", QStringLiteral("StdDev"), boxWidth);
    addBox(g4, 3, 0, "Label16", QStringLiteral("YSD"), boxWidth);
    addBox(g4, 4, 0, "Label17", QStringLiteral("SexEff"), boxWidth);
    addBox(g4, 5, 0, "Label18", QStringLiteral("Rseed"), boxWidth);
    auto* change = makeButton(frame4, "ChangeTrait");
    g4->addWidget(change, 6, 0, 1, 2);
    g4->setColumnStretch(1, 1);
    connect(change, &QPushButton::clicked, this, &PopsimWindow::changeTrait);
    // The numbers are the CriterionCode values; showParameters looks the buttons up by them.
    buildParameterPage(params, pl, frame4, {{1, "RandomSel"}, {2, "PhenSel"}, {3, "CorrSel"}, {4, "BLUPSel"}});
    buildPages(params, pl, 1, 28);
}

void PopsimWindow::buildMenus()
{
    // Options > BLUP: the program's own engine or the evsolve library.
    auto blupRoutes = [this](QMenu* opt) {
        QMenu* blup = opt->addMenu(QString());
        blup->setObjectName(QStringLiteral("mnuOptBlup"));
        auto route = [this](int r) {
            // Written to both: m_settings serves the next run start, while the core's copy lets a
            // run in progress use the new route at its next evaluation.
            m_settings.BlupRoute = m_core.s.BlupRoute = r;
            // Both ticks are set each time because a click toggles a checkable action by itself:
            // choosing the route already in use would otherwise untick it.
            m_blupInternal->setChecked(r == 0);
            m_blupLibrary->setChecked(r == 1);
        };
        m_blupInternal = blup->addAction(QString(), this, [route] { route(0); });
        m_blupInternal->setObjectName(QStringLiteral("mnuOptBlupInternal"));
        m_blupLibrary = blup->addAction(QString(), this, [route] { route(1); });
        m_blupLibrary->setObjectName(QStringLiteral("mnuOptBlupLibrary"));
        for (QAction* a : {m_blupInternal, m_blupLibrary}) a->setCheckable(true);
    };
    // Only options 0 (never) and 1 (last year) bring a message; 2 (every year) passes silently.
    auto inbreedingNote = [this](int option) {
        if (option == 0) m_ui.inform(LT("MV023_0077"), LT("MV023_0078"));
        if (option == 1) m_ui.inform(LT("MV023_0075"), LT("MV023_0076"));
    };
    // Qualified because this class's own buildMenus hides the one it inherits.
    PopulationWindow::buildMenus(Module::Popsim, 74, blupRoutes, inbreedingNote);
}

void PopsimWindow::showParameters()
{
    const PopsimSettings& s = m_settings;
    setBox(QStringLiteral("MeanPop"), s.MeanPop, m_traitDigits);
    setBox(QStringLiteral("herit"), s.herit, m_traitDigits);
    setBox(QStringLiteral("StdDev"), s.StdDev, m_traitDigits);
    setBox(QStringLiteral("YSD"), s.YSD, 15);
    setBox(QStringLiteral("SexEff"), s.SexEff);
    setBox(QStringLiteral("Rseed"), s.Rseed);
    // A run accepts code 0, which has no button; the buttons then stay as they are. Without the
    // count, operator[] would insert a null pointer and the call would go through it.
    if (m_criterion.count(s.CriterionCode)) m_criterion[s.CriterionCode]->setChecked(true);
    showHerdBoxes(s, widened(s.LitterProbMaiden), widened(s.LitterProbAdult), 7);
}

void PopsimWindow::readBoxes(PopsimSettings& s)
{
    s.MeanPop = boxValue(QStringLiteral("MeanPop"));
    s.herit = boxValue(QStringLiteral("herit"));
    s.StdDev = boxValue(QStringLiteral("StdDev"));
    s.YSD = boxValue(QStringLiteral("YSD"));
    // A number beyond float range, such as 1E39, becomes infinite here, and checkSettings then
    // refuses it at the run start. A plain cast of such a value would be undefined.
    s.SexEff = singleOrInfinite(boxValue(QStringLiteral("SexEff")));
    s.Rseed = seedBoxValue();
    std::array<double, 5> maiden{}, adult{};
    readHerdBoxes(s, maiden, adult);
    for (size_t k = 0; k < 5; ++k) {
        s.LitterProbMaiden[k] = static_cast<float>(maiden[k]);
        s.LitterProbAdult[k] = static_cast<float>(adult[k]);
    }
    // The ages have no boxes in this window; they are taken from the core data at each reading.
    s.takeAges(tavir::core());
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
    // Going in, the arrays are ticks indexed by number: breed 3 gives {0, 0, 0, 1, 0}. After OK,
    // element 1 is read as the number of the breed or trait chosen.
    d.ChosenBreeds.at(static_cast<size_t>(m_breed)) = 1;
    d.ChosenTraits.at(static_cast<size_t>(m_trait)) = 1;
    // With no dialog set, this counts as Cancel.
    const bool chosen = m_breedTraitDialog && m_breedTraitDialog();
    // Cancel reloads the unchanged choice; either way every box is rewritten.
    if (chosen) takeTrait(d.ChosenTraits[1], d.ChosenBreeds[1]);
    else takeTrait(m_trait, m_breed);
    // A run shown (in progress or read) takes them as well, for its BLUP and results file.
    if (m_core.AnimalCount() > 0)
        if (auto why = m_core.takeTraitFields(m_settings.MeanPop, m_settings.herit, m_settings.StdDev)) m_ui.inform(*why);
    showParameters();
    const int t = m_trait, b = m_breed;
    setWindowTitle(LT("MV023_0021") + QLatin1Char(' ') + QString::number(m_windowNumber) + QStringLiteral(" - ")
                   + d.TraitNames[t][1].trimmed() + LT("MV023_0022") + d.BreedNames[b].trimmed());
    setRunButton(RunButtonMode::Start, "MV023_0023");
}

QString PopsimWindow::meansHeaderText(int headerNumber) const { return key(headerNumber); }

YearMeansBox::Line PopsimWindow::meansItems(int y, bool dashMissing) const
{
    const PopsimYear& yr = m_core.year(y);
    // A mean of exactly 0 counts as missing, as in a base year without males. With females at 98
    // the average would come out as 49, so a dash stands there if the caller asks for it.
    // Otherwise the two sexes weigh the same, however many animals each has.
    const bool dash = dashMissing && (yr.YearMeanMale == 0 || yr.YearMeanFemale == 0);
    return {{0, strN(4, y)},
            {0.25, strN(5, yr.YearMeanMale)},
            {0.5, strN(5, yr.YearMeanFemale)},
            {0.75, dash ? QStringLiteral("  -  ") : strN(5, (yr.YearMeanMale + yr.YearMeanFemale) / 2)}};
}

void PopsimWindow::drawAgeTable()
{
    // Qualified to reach the free function, which the member of the same name hides.
    tavir::drawAgeTable(m_age, m_core, m_settings.FemaleFirstDrop, "MV023");
}

void PopsimWindow::drawGraph()
{
    const PopsimCore& core = m_core;
    if (core.AnimalCount() < 1 || core.years.empty()) return;
    m_graphDrawn = true;
    // Types above 0 are drawn only over x code 1, the birth year. With another x axis the choice
    // falls back to type 0, with a beep and a text, and stays there because m_view itself is
    // changed.
    if (m_view.xAxis > 1 && m_view.type > 0) {
        m_ui.beep();
        m_view.type = 0;
        m_yy2->setText(key(m_keys.noLines));
    }
    if (m_view.sexFilter == 0) m_view.sexFilter = 1;
    // These limits must come before the titles are picked, as both title arrays end at index 6. On
    // the y axis code 2 is folded into 1, since value below gives the phenotype for both.
    if (m_view.xAxis > 6) m_view.xAxis = 1;
    if (m_view.yAxis > 6 || m_view.yAxis == 2) m_view.yAxis = 1;
    const QString yTitles[] = {{}, LT("MV023_0037"), LT("MV023_0038"), LT("MV023_0039"), LT("MV023_0040"), LT("MV023_0041"), LT("MV023_0042")};
    const QString xTitles[] = {{}, LT("MV023_0043"), LT("MV023_0044"), LT("MV023_0045"), LT("MV023_0046"), LT("MV023_0047"), LT("MV023_0048")};
    // The titles lose their trailing blanks only.
    auto untailed = [](QString t) {
        while (t.endsWith(QLatin1Char(' '))) t.chop(1);
        return t;
    };
    m_frameGraph->setTitle(LT("MV023_0050") + untailed(yTitles[m_view.yAxis]) + LT("MV023_0051") + untailed(xTitles[m_view.xAxis])
                           + LT("MV023_0052") + signedText(core.CurrentYear));
    // Codes 1 and 3 mean different things on the two axes: birth year and sex on x, phenotype and
    // corrected phenotype on y. So code 3 on both plots the corrected phenotype against sex. The
    // other codes read the same field on either axis, with 6 falling to the default, inbreeding.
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
