#pragma once
// The PopsimMT window: the four-trait simulation's boxes, options and menus on the shared
// population window; its graph shows any trait's attributes, chosen per axis.

#include "PopsimMTCore.h"
#include "PopulationWindow.h"
#include "Random.h"

#include <map>

class QAction;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tavir {

class UiServices;

class PopsimMTWindow : public PopulationWindow {
    Q_OBJECT
public:
    static constexpr auto Key = "PopsimMT";
    static constexpr long HelpContext = 1000000240;

    PopsimMTWindow(UiServices& ui, int windowNumber, QWidget* parent = nullptr);

    const PopsimMTCore& core() const { return m_core; }

    void saveResults();
    void readResults();
    // The traits shown on the axes (1..4); the trait buttons step through them.
    int xTrait() const { return m_xTrait; }
    int yTrait() const { return m_yTrait; }
    void clickTrait(bool xAxis);

protected:
    void startRun() override;
    YearReport simulateOneYear() override { return m_core.simulateYear(); }
    bool runComplete() const override { return m_core.runComplete(); }
    bool halted() const override { return m_core.halted(); }
    int currentYear() const override { return m_core.CurrentYear; }
    void drawGraph() override;
    void drawAgeTable() override;
    void meansLine(int y, bool baseYears) override;

private:
    void buildUi();
    void buildMenus();
    void loadInput();
    void showParameters();
    bool readBoxes(PopsimMTSettings& s);
    void clearMeans(const char* headerKey);

    Random& m_random;
    PopsimMTCore m_core;
    PopsimMTSettings m_settings;        // the window's fields
    int m_xTrait = 2, m_yTrait = 1;     // traits of the X and Y attributes
    QString m_runOrigin;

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
