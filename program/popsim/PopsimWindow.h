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
    void clearMeans(int headerNumber) override;
    void meansLine(int y, bool baseYears) override;
    void showParameters() override;
    void afterInput() override;
    bool coreDataInUse() const override;
    QString titleTail() const override;

private:
    void buildUi();
    void buildMenus();
    void changeTrait();
    void takeTrait(int trait, int breed);

    int m_trait = 1, m_breed = 1;       // the chosen trait and breed, 1..4
    std::function<bool()> m_breedTraitDialog;

    QAction* m_blupInternal = nullptr;
    QAction* m_blupLibrary = nullptr;
};

} // namespace tavir
