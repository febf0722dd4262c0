#pragma once
// What the four-trait population windows (PopsimMT and PopQTL, which extends it) share on
// top of the population window: the per-trait boxes under the traits' short names, the
// trait buttons of the graph axes, the graph of any trait's attributes and the yearly means
// of four traits. A window adds its own boxes, core and files.

#include "CoreData.h"
#include "FourTraitCore.h"
#include "PopulationResults.h"
#include "PopulationWindow.h"
#include "UiServices.h"

#include <QGroupBox>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace tavir {

class FourTraitWindow : public PopulationWindow {
    Q_OBJECT
public:
    // The traits shown on the axes (1..4); the trait buttons step through them.
    int xTrait() const { return m_xTrait; }
    int yTrait() const { return m_yTrait; }
    void clickTrait(bool xAxis);

protected:
    // A row of four boxes, one per trait, named prefix and the trait number.
    struct TraitRow {
        const char* label;
        const char* prefix;
    };
    // A labelled box below the trait rows.
    struct Box {
        const char* label;
        const char* name;
    };

    FourTraitWindow(UiServices& ui, int windowNumber, const Keys& keys, QWidget* parent);

    virtual const FourTraitYear& yearOf(int y) const = 0;

    // Builds both pages; belowCriteria adds widgets under the selection options.
    void buildMultiTraitPages(const std::vector<TraitRow>& traitRows, const std::vector<Box>& boxes,
                              const std::function<void(QWidget* params, QVBoxLayout* left)>& belowCriteria = {});
    // The boxes and options both windows have, from s and the core data.
    void showCommonParameters(const FourTraitSettings& s);
    // The same boxes into s and the core data's ages; the trait parameters are taken last by
    // takeTraits.
    void readCommonBoxes(FourTraitSettings& s);

    QString meansHeaderText(int headerNumber) const override;
    YearMeansBox::Line meansItems(int y, bool dashMissing) const override;

    int m_xTrait = 2, m_yTrait = 1;     // traits of the X and Y attributes
    QLabel* m_traitsLabel = nullptr;
    QPushButton* m_xTraitButton = nullptr;
    QPushButton* m_yTraitButton = nullptr;
};

// A four-trait window of one simulation: its core, fields, input and results files
// (PopulationWindowOf), its boxes, graph and age table.
template <class Core, class Settings, class Results, class Input>
class FourTraitWindowOf : public PopulationWindowOf<FourTraitWindow, Core, Settings, Results, Input> {
public:
    using Animal = typename decltype(Core::animals)::value_type;
    using Parts = typename PopulationWindowOf<FourTraitWindow, Core, Settings, Results, Input>::Parts;

protected:
    FourTraitWindowOf(UiServices& ui, int windowNumber, const PopulationWindow::Keys& keys, QWidget* parent, Parts parts)
        : PopulationWindowOf<FourTraitWindow, Core, Settings, Results, Input>(ui, windowNumber, keys, parent, std::move(parts))
    {
        this->m_core.liveData = &tavir::core();   // weights, maternal deviations and genetic correlations as they stand
    }

    // The boxes into s; a module with boxes of its own reads them and then the common ones.
    void readBoxes(Settings& s) override { this->readCommonBoxes(s); }
    // The core data takes the trait values, ages and survival rates of a results file read.
    void giveToCoreData() override { this->m_settings.giveTraits(tavir::core()); }

    void showParameters() override { this->showCommonParameters(this->m_settings); }

    // The graph of the traits' attributes. The module's graph keys follow its Y titles (36 + Y
    // code, for m_yAxisCount codes): the X titles, then the type reset (m_keys.noLines), the
    // trait of Y, the word before X, the trait of X and the word before the year.
    void drawGraph() override
    {
        const Core& core = this->m_core;
        if (core.AnimalCount() < 1 || core.years.empty()) return;
        this->m_graphDrawn = true;
        GraphView& view = this->m_view;
        const int n = this->m_yAxisCount;
        if (view.xAxis > 1 && view.type > 0) {
            this->m_ui.beep();
            view.type = 0;
            this->m_yy2->setText(this->key(this->m_keys.noLines));
        }
        if (view.sexFilter == 0) view.sexFilter = 1;
        if (view.xAxis > 6) view.xAxis = 1;
        if (view.yAxis > n || view.yAxis == 2) view.yAxis = 1;
        const CoreData& d = tavir::core();
        // The Y codes 3, 6 and 9 belong to no one trait; of X, 2, 4 and 5 belong to one.
        QString title = this->key(36 + view.yAxis).trimmed();
        if (view.yAxis % 3 != 0) title += this->key(44 + n) + d.TraitNames[this->m_yTrait][1].trimmed();
        title += this->key(45 + n) + this->key(36 + n + view.xAxis).trimmed();
        if (view.xAxis == 2 || view.xAxis == 4 || view.xAxis == 5)
            title += this->key(46 + n) + d.TraitNames[this->m_xTrait][1].trimmed();
        this->m_frameGraph->setTitle(title + this->key(47 + n) + signedText(core.CurrentYear));
        const size_t xt = static_cast<size_t>(this->m_xTrait - 1), yt = static_cast<size_t>(this->m_yTrait - 1);
        auto value = [this, xt, yt](const Animal& a, int code, bool x) { return graphValue(a, code, x, x ? xt : yt); };
        drawPopulationGraph(this->m_graph, core, view, value,
                            [&](int y) { return std::pair(core.year(y).YearMeanMale[yt], core.year(y).YearMeanFemale[yt]); });
    }
    // An animal's attribute code on the X or the Y axis, of trait t (0..3) where it has one.
    virtual double graphValue(const Animal& a, int code, bool x, size_t t) const
    {
        switch (code) {
        case 1: return x ? a.BirthYear : a.Phenotype[t];
        case 2: return a.Phenotype[t];
        case 3: return x ? a.AnimalSex : a.CriterionCopy;
        case 4: return a.EBV[t];
        case 5: return a.TrueBV[t];
        default: return a.Inbreeding;
        }
    }
    const FourTraitYear& yearOf(int y) const override { return this->m_core.year(y); }
    QString titleTail() const override
    {
        const CoreData& d = tavir::core();
        return d.SystemName.trimmed() + this->key(30) + d.BreedNames[std::clamp<int>(d.ChosenBreeds[1], 1, 4)].trimmed();
    }
    void drawAgeTable() override { tavir::drawAgeTable(this->m_age, this->m_core, this->m_settings.FemaleFirstDrop, this->m_keys.family); }
};

} // namespace tavir
