#pragma once
// Small helpers the shell's dialogs share: twips to pixels, the host's UiServices and
// the caption setters of the four dialogs.

class QWidget;

namespace tavir {

class UiServices;

// Twips to pixels at 96 dpi (15 twips a pixel), rounded to the nearest pixel.
constexpr int twips(int t) { return (t + 7) / 15; }

// The main window's UiServices; the host sets it before any window opens.
UiServices& shellUi();

enum class DialogKind { EditCore, DataView, CalcSelIndex, BreedTrait };
// SetCaptionsEditCore, SetCaptionsDataView, SetCaptionsCalcSelIndex, SetCaptionsBreedTrait.
void applyDialogCaptions(DialogKind kind, QWidget* window);

} // namespace tavir
