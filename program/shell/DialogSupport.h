#pragma once
// The host's UiServices for the shell's windows and dialogs.

class QGroupBox;
class QWidget;

namespace tavir {

class UiServices;

// The main window's UiServices; the host sets it before any window opens.
UiServices& shellUi();

// Shows an open modeless window again: to the front and active, its cells and lists as they
// stand. A minimised window is restored; a maximised one stays maximised.
void bringToFront(QWidget* window);

// The top of the first control placed by hand inside group: below the group's title with a
// small gap, never above designedTop (pixels, in the group's coordinates).
int firstControlTop(const QGroupBox* group, int designedTop);

} // namespace tavir
