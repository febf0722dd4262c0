#pragma once
// The PopQTL window: the shared four-trait window with the QTL's frequency, effects, weight
// and the known-genotypes box; its graph adds the QTL's frequency and effects and their
// trends to any trait's attributes.

#include "FourTraitWindow.h"
#include "PopQTLCore.h"
#include "PopQTLResults.h"

class QCheckBox;

namespace tavir {

class PopQTLWindow : public FourTraitWindowOf<PopQTLCore, PopQTLSettings, PopQTLResults, PopQTLInput> {
    Q_OBJECT
public:
    static constexpr auto Key = "PopQTL";
    static constexpr long HelpContext = 1000000400;

    PopQTLWindow(UiServices& ui, int windowNumber, QWidget* parent = nullptr);

    const GraphView& graphView() const { return m_view; }

protected:
    void adjustInput(PopQTLInput& in) override;
    double graphValue(const PopQTLAnimal& a, int code, bool x, size_t t) const override;
    void showParameters() override;
    void readBoxes(PopQTLSettings& s) override;
    void afterResultsRead() override;

private:
    QCheckBox* m_qtlKnown = nullptr;
};

} // namespace tavir
