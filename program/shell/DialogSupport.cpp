#include "DialogSupport.h"

#include "ShellHost.h"
#include "UiServices.h"

#if __has_include("Captions.h")
#include "Captions.h"
#define TAVIR_HAVE_CAPTIONS 1
#endif

#include <cassert>

namespace tavir {

UiServices& shellUi()
{
    assert(shellHost().ui && "the main window sets shellHost().ui at start");
    return *shellHost().ui;
}

void applyDialogCaptions(DialogKind kind, QWidget* window)
{
#ifdef TAVIR_HAVE_CAPTIONS
    switch (kind) {
    case DialogKind::EditCore: SetCaptionsEditCore(window); break;
    case DialogKind::DataView: SetCaptionsDataView(window); break;
    case DialogKind::CalcSelIndex: SetCaptionsCalcSelIndex(window); break;
    case DialogKind::BreedTrait: SetCaptionsBreedTrait(window); break;
    }
#else
    (void)kind;
    (void)window;
#endif
}

} // namespace tavir
