#pragma once
// The host's UiServices for the shell's windows and dialogs.

namespace tavir {

class UiServices;

// The main window's UiServices; the host sets it before any window opens.
UiServices& shellUi();

} // namespace tavir
