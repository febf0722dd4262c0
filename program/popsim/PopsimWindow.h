#pragma once
// The Popsim window: the one-trait simulation's parameter boxes, options and menus on the
// shared population window (run view, run buttons, age table, graph, year means).

#include "PopsimCore.h"
#include "PopsimResults.h"
#include "PopulationWindow.h"

#include <QAction>
#include <functional>

namespace tavir {

class PopsimWindow : public PopulationWindowOf<PopulationWindow, PopsimCore, PopsimSettings, PopsimResults, PopsimInput> {
    Q_OBJECT
public:
    static constexpr auto Key = "Popsim";
    static constexpr long HelpContext = 1000000224;

    PopsimWindow(UiServices& ui, int windowNumber, QWidget* parent = nullptr);

    // The modal breed-and-trait dialog behind Change trait (true after OK); tests replace it.
    void setBreedTraitDialog(std::function<bool()> dialog) { m_breedTraitDialog = std::move(dialog); }

protected:
    void readBoxes(PopsimSettings& s) override;
    void drawGraph() override;
    void drawAgeTable() override;
    QString meansHeaderText(int headerNumber) const override;
    YearMeansBox::Line meansItems(int y, bool dashMissing) const override;
    void showParameters() override;
    void afterInput() override;
    void afterResultsRead() override;
    QString titleTail() const override;

private:
    void buildUi();
    void buildMenus();
    void changeTrait();
    void takeTrait(int trait, int breed);

    int m_trait = 1, m_breed = 1;       // the chosen trait and breed, 1..4
    // Digits of the mean, heritability and standard deviation boxes: 7 for the core data's
    // single-precision values, 15 for the doubles of a results file.
    int m_traitDigits = 7;
    std::function<bool()> m_breedTraitDialog;

    QAction* m_blupInternal = nullptr;
    QAction* m_blupLibrary = nullptr;
};

} // namespace tavir
