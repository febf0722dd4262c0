#pragma once
// The PopsimMT window: the four-trait simulation's boxes, options and menus on the shared
// four-trait window (whose graph shows any trait's attributes, chosen per axis).

#include "FourTraitWindow.h"
#include "PopsimMTCore.h"
#include "PopsimMTResults.h"

namespace tavir {

class PopsimMTWindow : public FourTraitWindowOf<PopsimMTCore, PopsimMTSettings, PopsimMTResults, PopsimMTInput> {
    Q_OBJECT
public:
    static constexpr auto Key = "PopsimMT";
    static constexpr long HelpContext = 1000000240;

    PopsimMTWindow(UiServices& ui, int windowNumber, QWidget* parent = nullptr);
};

} // namespace tavir
