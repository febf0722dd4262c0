#include "DialogSupport.h"

#include "ShellHost.h"

#include <cassert>

namespace tavir {

UiServices& shellUi()
{
    assert(shellHost().ui && "the main window sets shellHost().ui at start");
    return *shellHost().ui;
}

} // namespace tavir
