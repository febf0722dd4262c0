#pragma once
// The QApplication that widget tests need, created once on first use (offscreen unless the
// environment chooses another platform) and kept for the rest of the test program.

#include <functional>

namespace tavir {

void ensureGuiApp();

// Runs act inside the program's event loop and returns the loop's exit code: 0 when act ended
// the program, 7 when the program runs on (the loop then ends a few turns later, after any
// close that act queued).
int exitCodeOf(const std::function<void()>& act);

} // namespace tavir
