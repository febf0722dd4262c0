#pragma once
// What the four-trait population windows (PopsimMT and PopQTL, which extends it) share on
// top of the population window: the parameter page (per-trait boxes under the traits' short
// names, the population and litter boxes, the selection, mating and replacement options),
// the menus, the trait buttons of the graph axes and the yearly means of four traits. A
// window adds its own boxes, core, files and drawing.

#include "FourTraitCore.h"
#include "PopulationWindow.h"

#include <QString>
#include <functional>
#include <optional>
#include <map>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

namespace tavir {

enum class Module;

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
    virtual void saveResults() = 0;
    virtual void readResults() = 0;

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

    // The window's fields and the settings of the run in progress: an option changes both.
    virtual FourTraitSettings& windowSettings() = 0;
    virtual FourTraitSettings& runSettings() = 0;
    virtual const FourTraitYear& yearOf(int y) const = 0;
    // Whether a note says that core-data changes arrive with the next run start.
    virtual bool coreDataInUse() const = 0;

    // Builds both pages; belowCriteria adds widgets under the selection options.
    void buildMultiTraitPages(const std::vector<TraitRow>& traitRows, const std::vector<Box>& boxes,
                              const std::function<void(QWidget* params, QVBoxLayout* left)>& belowCriteria = {});
    void buildMenus(Module module, const QString& inputFile, int coreNoteNumber);
    // The boxes and options both windows have, from s and the core data.
    void showCommonParameters(const FourTraitSettings& s);
    // The same boxes into s and the core data's ages; the trait parameters are taken last by
    // takeTraits.
    void readCommonBoxes(FourTraitSettings& s);
    void setBox(const QString& name, double v, int digits = 7);
    double boxValue(const QString& name) const;
    QLineEdit* box(const QString& name) const { return m_boxes.at(name); }

    // Shows the warnings and the refusal of a run start; true when the run started.
    bool acceptStart(const YearReport& warnings, const std::optional<PopulationRefusal>& why, const StartKeys& keys);
    // The run view of a run just started: the base years' means, graph and age table, then
    // the base population's criterion (which may call the library).
    void showStartedRun(int firstYear, int yearGo, const std::function<YearReport()>& baseCriterion, const StartKeys& keys);
    // Saves the run through write(path, why) to the file the user names (dialog keys
    // 23 to 25 of the family); nothing happens without a run or a name.
    void saveResultsWith(bool haveRun, const std::function<bool(const QString& path, QString& why)>& write);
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
    std::map<QString, QLineEdit*> m_boxes;
    std::map<int, QRadioButton*> m_criterion, m_mating, m_policy;
    QLabel* m_label7 = nullptr;
    QLabel* m_litterHeads[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    QLabel* m_traitsLabel = nullptr;
    QPushButton* m_xTraitButton = nullptr;
    QPushButton* m_yTraitButton = nullptr;
    QAction* m_dump = nullptr;
    QAction* m_inb[3] = {nullptr, nullptr, nullptr};

};

} // namespace tavir
