#include "ShellHost.h"

// Placeholders until the core-data editor, listing and dialogs are built.
namespace tavir {
void ListCoreData() {}
void ShowEditCore() {}
bool ShowBreedTraitDialog() { return false; }
bool ShowCalcSelIndex() { return false; }
} // namespace tavir
