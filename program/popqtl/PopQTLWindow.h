#pragma once
// The PopQTL window: the shared four-trait window with the QTL's frequency, effects, weight
// and the known-genotypes box; its graph adds the QTL's frequency and effects and their
// trends to any trait's attributes.

#include "FourTraitWindow.h"
#include "PopQTLCore.h"
#include "Random.h"

class QCheckBox;

namespace tavir {

class UiServices;

class PopQTLWindow : public FourTraitWindow {
    Q_OBJECT
public:
    static constexpr auto Key = "PopQTL";
    static constexpr long HelpContext = 1000000400;

    PopQTLWindow(UiServices& ui, int windowNumber, QWidget* parent = nullptr);

    const PopQTLCore& core() const { return m_core; }
    const GraphView& graphView() const { return m_view; }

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
    FourTraitSettings& windowSettings() override { return m_settings; }
    FourTraitSettings& runSettings() override { return m_core.s; }
    const FourTraitYear& yearOf(int y) const override { return m_core.year(y); }
    bool coreDataInUse() const override { return m_core.hasRun(); }

private:
    void loadInput();
    void showParameters();
    void readBoxes(PopQTLSettings& s);

    Random& m_random;
    PopQTLCore m_core;
    PopQTLSettings m_settings;          // the window's fields
    QString m_runOrigin;
    QCheckBox* m_qtlKnown = nullptr;
};

} // namespace tavir
