#pragma once
// A scroll area inside a window keeps the keyboard with the window's controls: a click on
// its scroll bars or its empty space leaves the focus where it was, Tab never stops on it,
// a key a control leaves unused does not scroll the view from under it, and a key pressed
// in a control scrolled out of view brings that control back into view first.

class QScrollArea;

namespace tavir {

void scrollWithFocus(QScrollArea* area);

} // namespace tavir
