#pragma once
// What the four-trait population windows (PopsimMT and PopQTL, which extends it) share on
// top of the population window: the per-trait boxes under the traits' short names, the
// trait buttons of the graph axes, the graph of any trait's attributes, the run start, the
// results file and the yearly means of four traits. A window adds its own boxes, core and
// files.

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
    // Keys of a run start: the warnings' caption, the means header, the graph-type caption,
    // the graph frame once the base is ready, and the Run button's texts.
    struct StartKeys {
        int warningCaption, meansHeader, bothCaption, ready;
        const char* showRunCaption;
        const char* startCaption;
    };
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

    // Shows the warnings and the refusal of a run start; true when the run started.
    bool acceptStart(const YearReport& warnings, const std::optional<PopulationRefusal>& why, const StartKeys& keys);
    // The run view of a run just started: the base years' means, graph and age table, then
    // the base population's criterion (which may call the library).
    void showStartedRun(int firstYear, int yearGo, const std::function<YearReport()>& baseCriterion, const StartKeys& keys);
    // The results file the user picks once no year is in progress: during a year `again`
    // runs after it and this returns empty, as it does when the user cancels. The dialog's
    // filter, title and extension are the keys filterNumber, titleNumber and extNumber.
    QString pickResultsToRead(const std::function<void()>& again, int filterNumber, int titleNumber, int extNumber);
    // Says why a results file could not be taken over.
    void refuseResults(const QString& path, int line, const QString& why);
    // The run options a results file does not hold stay as the window has them.
    static void keepRunOptions(FourTraitSettings& read, const FourTraitSettings& kept);
    // The window after a results file was taken over: Run shows it until a new start. The
    // keys from firstNumber on: window title, two note lines, graph frame, Next caption,
    // graph-type caption and means header.
    void showReadRun(const QString& path, int firstYear, int currentYear, int firstNumber, const char* showRunCaption);

    void clearMeans(int headerNumber);
    void meansLine(int y, bool baseYears) override;

    int m_xTrait = 2, m_yTrait = 1;     // traits of the X and Y attributes
    QLabel* m_traitsLabel = nullptr;
    QPushButton* m_xTraitButton = nullptr;
    QPushButton* m_yTraitButton = nullptr;
};

// A four-trait window of one simulation: its core, fields and input file (PopulationWindowOf),
// its run start, graph and results file. Results: the reader's record; the module gives its
// input file, its write and read functions and the message keys.
template <class Core, class Settings, class Results, class Input>
class FourTraitWindowOf : public PopulationWindowOf<FourTraitWindow, Core, Settings, Input> {
public:
    using Animal = typename decltype(Core::animals)::value_type;

    struct Parts {
        FourTraitWindow::StartKeys start;
        int runOrigin, runFrame;            // keys of a run start: the run's origin, the graph frame
        int readOrigin;                     // the origin of a run read from a file
        int pickFilter, pickTitle, pickExt; // the open dialog
        int readRunFirst;                   // first key of showReadRun
        std::function<bool(const QString& path, const Core&, QString& why)> write;
        std::function<std::optional<Results>(const QString& path, PopulationResultsError&)> read;
        InputFileOf<Input> input;
    };

    void saveResults() override
    {
        this->saveResultsWith(this->m_core.hasRun() || this->m_core.AnimalCount() > 0, 24, 23, 25,
                        [this](const QString& path, QString& why) { return m_parts.write(path, this->m_core, why); });
    }

    void readResults() override
    {
        const QString path = this->pickResultsToRead([this] { readResults(); }, m_parts.pickFilter, m_parts.pickTitle,
                                                     m_parts.pickExt);
        if (path.isEmpty()) return;
        PopulationResultsError err;
        std::optional<Results> res;
        {
            BusyCursor busy(this->m_ui);
            res = m_parts.read(path, err);
        }
        if (!res) {
            this->refuseResults(path, err.line, err.text);
            return;
        }
        // Checked whole: now the window, the core and the core data take it over.
        this->m_runOrigin = this->key(m_parts.readOrigin);
        const Settings keep = this->m_settings;
        this->m_settings = res->settings;
        this->keepRunOptions(this->m_settings, keep);
        this->m_core.adoptResults(this->m_settings, res->FirstYear, res->FirstAliveYear, res->CurrentYear,
                                  std::move(res->animals), std::move(res->years));
        this->m_settings.giveTraits(tavir::core());
        this->showParameters();
        afterResultsRead();
        this->showReadRun(path, this->m_core.FirstYear, this->m_core.CurrentYear, m_parts.readRunFirst,
                          m_parts.start.showRunCaption);
    }

protected:
    FourTraitWindowOf(UiServices& ui, int windowNumber, const PopulationWindow::Keys& keys, QWidget* parent, Parts parts)
        : PopulationWindowOf<FourTraitWindow, Core, Settings, Input>(ui, windowNumber, keys, parent, parts.input),
          m_parts(std::move(parts))
    {
        this->m_runCaptionKey = m_parts.start.startCaption;
    }

    // What a module shows of a results file beyond the boxes.
    virtual void afterResultsRead() {}
    // The boxes into s; a module with boxes of its own reads them and then the common ones.
    virtual void readBoxes(Settings& s) { this->readCommonBoxes(s); }

    void startRun() override
    {
        BusyCursor busy(this->m_ui);
        this->m_runOrigin = this->key(m_parts.runOrigin);
        this->m_frameGraph->setTitle(this->key(m_parts.runFrame));
        Settings s = this->m_settings;
        readBoxes(s);
        this->m_settings = s;
        this->resetAxes();
        YearReport warnings;
        const auto why = this->m_core.startRun(s, warnings);
        if (!this->acceptStart(warnings, why, m_parts.start)) return;
        this->showStartedRun(this->m_core.FirstYear, s.YearGo, [this] { return this->m_core.computeBaseCriterion(); },
                             m_parts.start);
    }

    void showParameters() override { this->showCommonParameters(this->m_settings); }

    // The graph of the traits' attributes. The module's graph keys follow its Y titles (36 + Y
    // code, for m_yAxisCount codes): the X titles, then the type reset, the trait of Y, the word
    // before X, the trait of X and the word before the year.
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
            this->m_yy2->setText(this->key(43 + n));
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

    Parts m_parts;
};

} // namespace tavir
