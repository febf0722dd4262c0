#pragma once
// Keeps a module window's MDI frame inside the main window's area once it is first shown.

class QWidget;

namespace tavir {

// Shrinks and moves the frame around window (when it has one) to lie inside its MDI area.
void fitFrameIntoArea(QWidget* window);
// Runs fitFrameIntoArea after the shell has sized the new frame (once, on first show).
void fitFrameWhenShown(QWidget* window);

// Closes the window together with its MDI frame (closing only the widget would leave an
// empty frame behind).
void closeWindowFrame(QWidget* window);

} // namespace tavir
