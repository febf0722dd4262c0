/*
 * Builds the parameter and graph pages of a four-trait window and moves values between its boxes,
 * a settings record and the core data. The boxes and labels are tied together by object name:
 * buildMultiTraitPages creates them, and showCommonParameters and readCommonBoxes later look them
 * up, so the pages must be built before either runs. Trait numbers run from 1 in names, buttons
 * and the core data's TraitNames, but from 0 in the settings and yearly means, hence the t - 1
 * conversions.
 */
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

// A short trait name in a field of `width`: the last `width` characters of four blanks and
// the name, so a shorter name stands right-aligned and a longer one keeps its end.
QString nameField(const QString& name, int width)
{
    // Four blanks are enough to fill a width of 5 from a one-letter name; an empty name gives only
    // four characters.
    return (QStringLiteral("    ") + name).right(width);
}

} // namespace

FourTraitWindow::FourTraitWindow(UiServices& ui, int windowNumber, const Keys& keys, QWidget* parent)
    : PopulationWindow(ui, windowNumber, keys, parent)
{
    m_fileRunAfterRun = true;
    m_graphOnlyWidth = 7200;
    m_graphFontFamily.clear();
}

// The trait rows passed in need the prefixes YSD and SexEff, because the common show and read
// methods use boxes of those names.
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
    // Each box is sized by a sample text with sign and two decimals, in the window's current font.
    const int traitBox = fontMetrics().horizontalAdvance(QStringLiteral("-888.88")) + 12;
    int row = 1;
    for (const TraitRow& r : traitRows) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(r.label));
        g4->addWidget(l, row, 0);
        for (int t = 1; t <= kMTTraits; ++t) addBox(g4, row, t, nullptr, QLatin1String(r.prefix) + QString::number(t), traitBox);
        ++row;
    }
    // The row counter moves on with each box, so the note below lands in the first free row.
    for (const Box& b : boxes) addBox(g4, row++, 0, b.label, QLatin1String(b.name), traitBox);
    auto* note = new QLabel;
    note->setObjectName(QStringLiteral("Label3"));
    note->setWordWrap(true);
    // The note spans the label column and the four trait columns; column 5 takes up the spare
    // width.
    g4->addWidget(note, row, 0, 1, 5);
    g4->setColumnStretch(5, 1);

    buildParameterPage(params, pl, frame4, {{1, "RandomSel"}, {2, "PhenSel"}, {4, "BLUPSel"}}, belowCriteria);
    // The trait buttons' row follows the number of Y attributes within limits: 4 gives row 6, 8
    // gives row 8, 12 gives row 9.
    const int traitRow = std::clamp(m_yAxisCount, 6, 9);
    buildPages(params, pl, 1, 25, [this, traitRow](QGroupBox* axes, QGridLayout* al) {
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
        // The label is used without a null check, so it must already exist under this name.
        findChild<QLabel*>(QStringLiteral("TraitName%1").arg(t))->setText(d.TraitNames[t][0].trimmed());
        setBox(QStringLiteral("YSD%1").arg(t), s.YSD[static_cast<size_t>(t - 1)], 15);
        setBox(QStringLiteral("SexEff%1").arg(t), s.SexEff[static_cast<size_t>(t - 1)], 15);
    }
    setBox(QStringLiteral("Rseed"), s.Rseed);
    // Qt won't let the checked button of an exclusive group be unchecked directly. Lifting
    // exclusivity around each change lets a code that matches no button leave them all clear.
    for (auto& [code, b] : m_criterion) b->setAutoExclusive(false), b->setChecked(code == s.CriterionCode), b->setAutoExclusive(true);
    showHerdBoxes(s, s.LitterProbMaiden, s.LitterProbAdult, 15);
}

void FourTraitWindow::readCommonBoxes(FourTraitSettings& s)
{
    for (int t = 1; t <= kMTTraits; ++t) {
        s.YSD[static_cast<size_t>(t - 1)] = boxValue(QStringLiteral("YSD%1").arg(t));
        s.SexEff[static_cast<size_t>(t - 1)] = boxValue(QStringLiteral("SexEff%1").arg(t));
    }
    s.Rseed = seedBoxValue();
    readHerdBoxes(s, s.LitterProbMaiden, s.LitterProbAdult);
    CoreData& d = tavir::core();
    // The trait parameters and ages are taken once here and kept for the run.
    s.takeTraits(d);
}

// Names are cut to five characters to stand over the columns: Wool gets a leading blank, Weight
// becomes eight.
QString FourTraitWindow::meansHeaderText(int headerNumber) const
{
    const CoreData& d = tavir::core();
    QString header = key(headerNumber);
    for (int t = 1; t <= kMTTraits; ++t) header += nameField(d.TraitNames[t][0], 5);
    return header;
}

// The year stands at position 0 and the traits at 0.2, 0.4, 0.6 and 0.8. Each value is the plain
// average of the two sexes' means, not weighted by animal numbers: 50 and 40 give 45. With
// dashMissing, a mean of exactly 0 in either sex counts as missing.
YearMeansBox::Line FourTraitWindow::meansItems(int y, bool dashMissing) const
{
    const FourTraitYear& yr = yearOf(y);
    YearMeansBox::Line line{{0, strN(4, y)}};
    for (size_t t = 0; t < kMTTraits; ++t) {
        const bool dash = dashMissing && (yr.YearMeanMale[t] == 0 || yr.YearMeanFemale[t] == 0);
        line.push_back({0.2 * double(t + 1), dash ? QStringLiteral("  -  ") : strN(4, (yr.YearMeanMale[t] + yr.YearMeanFemale[t]) / 2)});
    }
    return line;
}

void FourTraitWindow::clickTrait(bool xAxis)
{
    int& trait = xAxis ? m_xTrait : m_yTrait;
    // Steps 1, 2, 3, 4 and back to 1, since 4 % 4 + 1 is 1.
    trait = trait % kMTTraits + 1;
    (xAxis ? m_xTraitButton : m_yTraitButton)->setText(QString::number(trait));
    if (xAxis) drawGraph();
    else redrawGraph();
}

} // namespace tavir
