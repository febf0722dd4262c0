#pragma once
// Keeps a module window's MDI frame inside the main window's area once it has been shown.

class QWidget;

namespace tavir {

// Resizes the window's frame to the window's wanted size plus the frame's decoration, no
// larger than the MDI area, and moves it so that it lies wholly inside. Nothing happens
// for a window outside an MDI area or a frame that is maximised or minimised.
void placeInsideMdiArea(QWidget* window);

// The window's frame closes (or the window itself outside an MDI area) after the current
// event: a handler never deletes the window it runs in.
void closeLater(QWidget* window);

} // namespace tavir
