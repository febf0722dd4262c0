#pragma once
// Keeps a module window's MDI frame inside the main window's area once the shell has
// placed it: moved back in, and shrunk when the area is smaller than the frame.

class QWidget;

namespace tavir {

// Runs after the current event (the shell sizes and places a new frame first).
void keepFrameInsideArea(QWidget* window);

} // namespace tavir
