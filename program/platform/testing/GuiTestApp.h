#pragma once
// The QApplication that widget tests need, created once on first use (offscreen unless the
// environment chooses another platform) and kept for the rest of the test program.

namespace tavir {

void ensureGuiApp();

} // namespace tavir
