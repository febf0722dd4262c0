#pragma once
// The PopsimMT window: the four-trait simulation's boxes, options and menus on the shared
// four-trait window; its graph shows any trait's attributes, chosen per axis.

#include "FourTraitWindow.h"
#include "PopsimMTCore.h"
#include "PopsimMTResults.h"

namespace tavir {

class UiServices;

using PopsimMTWindowBase = FourTraitWindowOf<PopsimMTCore, PopsimMTSettings, PopsimMTResults>;

class PopsimMTWindow : public PopsimMTWindowBase {
    Q_OBJECT
public:
    static constexpr auto Key = "PopsimMT";
    static constexpr long HelpContext = 1000000240;

    PopsimMTWindow(UiServices& ui, int windowNumber, QWidget* parent = nullptr);

protected:
    void drawGraph() override;
    bool coreDataInUse() const override;
    bool loadInput() override;
};

} // namespace tavir
