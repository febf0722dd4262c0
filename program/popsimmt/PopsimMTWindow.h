#pragma once
// The PopsimMT window: the four-trait simulation's boxes, options and menus on the shared
// four-trait window; its graph shows any trait's attributes, chosen per axis.

#include "FourTraitWindow.h"
#include "PopsimMTCore.h"
#include "Random.h"

namespace tavir {

class UiServices;

class PopsimMTWindow : public FourTraitWindow {
    Q_OBJECT
public:
    static constexpr auto Key = "PopsimMT";
    static constexpr long HelpContext = 1000000240;

    PopsimMTWindow(UiServices& ui, int windowNumber, QWidget* parent = nullptr);

    const PopsimMTCore& core() const { return m_core; }

    void saveResults() override;
    void readResults() override;

protected:
    void startRun() override;
    YearReport simulateOneYear() override { return m_core.simulateYear(); }
    bool runComplete() const override { return m_core.runComplete(); }
    bool halted() const override { return m_core.halted(); }
    int currentYear() const override { return m_core.CurrentYear; }
    void drawGraph() override;
    void drawAgeTable() override;
    PopsimMTSettings& windowSettings() override { return m_settings; }
    PopsimMTSettings& runSettings() override { return m_core.s; }
    const PopsimMTYear& yearOf(int y) const override { return m_core.year(y); }
    bool coreDataInUse() const override;

private:
    void loadInput();
    void showParameters();

    Random& m_random;
    PopsimMTCore m_core;
    PopsimMTSettings m_settings;        // the window's fields
    QString m_runOrigin;
};

} // namespace tavir
