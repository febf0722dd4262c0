// Captions of the selection-theory and breeding-programme modules.

#include "Captions.h"
#include "CaptionTables.h"

namespace tavir {
namespace {

using P = CaptionProperty;

// Sel; GenEffect, Heritability and PropSel are numeric boxes that get a tool tip only.
constexpr CaptionStore kSel[] = {
    {"FV026_0001", "Sel", P::WindowCaption},
    {"FV026_0002", "Change", P::Caption},
    {"FV026_0003", "Results", P::Caption},
    {"FV026_0004", "GenEffect", P::ToolTip},
    {"FV026_0005", "Label6", P::Caption},
    {"FV026_0006", "Label6", P::ToolTip},
    {"FV026_0007", "Label5", P::Caption},
    {"FV026_0008", "Label4", P::Caption},
    {"FV026_0009", "ReRun", P::Caption},
    {"FV026_0010", "ReRun", P::ToolTip},
    {"FV026_0011", "Heritability", P::ToolTip},
    {"FV026_0012", "PropSel", P::ToolTip},
    {"FV026_0013", "Label3", P::Caption},
    {"FV026_0014", "Label2", P::Caption},
    {"FV026_0015", "Label2", P::ToolTip},
    {"FV026_0016", "Label1", P::Caption},
};

// Index exercise.
constexpr CaptionStore kIndex22[] = {
    {"FV014_0001", "Index22", P::WindowCaption},
    {"FV014_0002", "Help", P::Caption},
    {"FV014_0003", "Label2", P::Caption},
    {"FV014_0004", "Label1", P::Caption},
};

// Ellipse; no window caption here (the window builds its own), so FV012_0001 is never stored.
constexpr CaptionStore kEllipse[] = {
    {"FV012_0002", "Frame1", P::Caption},
    {"FV012_0003", "RpText", P::Text},
    {"FV012_0004", "RaText", P::Text},
    {"FV012_0005", "h22Text", P::Text},
    {"FV012_0006", "h21Text", P::Text},
    {"FV012_0007", "Eco2Text", P::Text},
    {"FV012_0008", "Eco1Text", P::Text},
    {"FV012_0009", "RpLabel", P::Caption},
    {"FV012_0010", "RaLabel", P::Caption},
    {"FV012_0011", "Herit2", P::Caption},
    {"FV012_0012", "Herit1", P::Caption},
    {"FV012_0013", "Eco2", P::Caption},
    {"FV012_0014", "Eco1", P::Caption},
    {"FV012_0015", "Frame3D1", P::Caption},
    {"FV012_0016", "tr4", P::Caption},
    {"FV012_0017", "tr3", P::Caption},
    {"FV012_0018", "tr2", P::Caption},
    {"FV012_0019", "tr1", P::Caption},
    {"FV012_0020", "Run", P::Caption},
    {"FV012_0021", "Run", P::ToolTip},
    {"FV012_0022", "EconLines", P::Caption},
    {"FV012_0023", "EconLines", P::ToolTip},
    {"FV012_0024", "Edit_Core", P::Caption},
    {"FV012_0025", "SingleTrait", P::Caption},
    {"FV012_0026", "SingleTrait", P::ToolTip},
    {"FV012_0027", "KeyData", P::Caption},
};

// Desire; element 1 of the fix and objective check-box arrays.
constexpr CaptionStore kDesire[] = {
    {"FV009_0001", "Desire", P::WindowCaption},
    {"FV009_0002", "Run", P::Caption},
    {"FV009_0003", "Run", P::ToolTip},
    {"FV009_0004", "Contours", P::Caption},
    {"FV009_0005", "Contours", P::ToolTip},
    {"FV009_0006", "OpenFile", P::Caption},
    {"FV009_0007", "OpenFile", P::ToolTip},
    {"FV009_0008", "FixDesire(1)", P::Caption},
    {"FV009_0016", "Objective(1)", P::Caption},
    {"FV009_0017", "LabelRight", P::Caption},
    {"FV009_0018", "LabelLeft", P::Caption},
    {"FV009_0019", "EconLines", P::Caption},
    {"FV009_0020", "EconLines", P::ToolTip},
    {"FV009_0021", "SingleTrait", P::Caption},
    {"FV009_0022", "SingleTrait", P::ToolTip},
};

// Ages.
constexpr CaptionStore kAges[] = {
    {"FV001_0001", "Ages", P::WindowCaption},
    {"FV001_0002", "CloseOptions", P::Caption},
    {"FV001_0003", "CheckFinite", P::Caption},
    {"FV001_0004", "CheckWhole", P::Caption},
    {"FV001_0005", "Label10", P::Caption},
    {"FV001_0006", "OptionsButton", P::Caption},
    {"FV001_0007", "OptionsButton", P::ToolTip},
    {"FV001_0008", "Change", P::Caption},
    {"FV001_0009", "Change", P::ToolTip},
    {"FV001_0010", "ReRun", P::Caption},
    {"FV001_0011", "ReRun", P::ToolTip},
    {"FV001_0012", "Label13", P::Caption},
    {"FV001_0013", "Label12", P::Caption},
    {"FV001_0014", "Label9", P::Caption},
    {"FV001_0015", "Label8", P::Caption},
    {"FV001_0016", "Label7", P::Caption},
    {"FV001_0017", "Label6", P::Caption},
    {"FV001_0018", "Label5", P::Caption},
    {"FV001_0019", "Label4", P::Caption},
    {"FV001_0020", "Label11", P::Caption},
    {"FV001_0021", "Label3", P::Caption},
    {"FV001_0022", "Label2", P::Caption},
    {"FV001_0023", "Label1", P::Caption},
};

// Nucleus; the eight text boxes get their starting values afterwards.
constexpr CaptionStore kNucleus[] = {
    {"FV021_0001", "Nucleus", P::WindowCaption},
    {"FV021_0002", "Cleargraphs2", P::Caption},
    {"FV021_0003", "Cleargraphs2", P::ToolTip},
    {"FV021_0004", "DataShow", P::Caption},
    {"FV021_0005", "DataShow", P::ToolTip},
    {"FV021_0006", "ClearGraph", P::Caption},
    {"FV021_0007", "ClearGraph", P::ToolTip},
    {"FV021_0008", "Frame3D3", P::Caption},
    {"FV021_0009", "dnf", P::Caption},
    {"FV021_0010", "upf", P::Caption},
    {"FV021_0011", "dnm", P::Caption},
    {"FV021_0012", "upm", P::Caption},
    {"FV021_0013", "Re_start", P::Caption},
    {"FV021_0014", "Re_start", P::ToolTip},
    {"FV021_0015", "Next_gen", P::Caption},
    {"FV021_0016", "Next_gen", P::ToolTip},
    {"FV021_0017", "Frame3d2", P::Caption},
    {"FV021_0018", "SDgen", P::Text},
    {"FV021_0019", "BFacc", P::Text},
    {"FV021_0020", "BMacc", P::Text},
    {"FV021_0021", "NFacc", P::Text},
    {"FV021_0022", "NMacc", P::Text},
    {"FV021_0023", "Label8", P::Caption},
    {"FV021_0024", "Label7", P::Caption},
    {"FV021_0025", "Label6", P::Caption},
    {"FV021_0026", "Label5", P::Caption},
    {"FV021_0027", "Label4", P::Caption},
    {"FV021_0028", "Frame3D1", P::Caption},
    {"FV021_0029", "Repewe", P::Text},
    {"FV021_0030", "Repram", P::Text},
    {"FV021_0031", "PropNuc", P::Text},
    {"FV021_0032", "Label3", P::Caption},
    {"FV021_0033", "Label2", P::Caption},
    {"FV021_0034", "Label1", P::Caption},
};

} // namespace

// The span is a read-only view of a static array, so callers may keep it. Label2 and Label6 each
// fill two of the 16 rows, one for the caption and one for the tool tip.
std::span<const CaptionStore> captionTableSel() { return kSel; }
// Four rows, one per control plus the window caption; none of them sets a tool tip.
std::span<const CaptionStore> captionTableIndex22() { return kIndex22; }
// The first row is FV012_0002, a frame caption, so code that reads the front row cannot assume a
// window caption here. The 26 rows run from FV012_0002 to FV012_0027.
std::span<const CaptionStore> captionTableEllipse() { return kEllipse; }
// Keys rise but are not consecutive: FV009_0008 is followed by FV009_0016, which gives 15 rows
// although the last key ends in 0022. Never work out a row's position from its key number.
std::span<const CaptionStore> captionTableDesire() { return kDesire; }
// Label numbers do not follow the key numbers: Label11 has FV001_0020, between Label4 and Label3.
// Pair a text with its label through the row, not by counting.
std::span<const CaptionStore> captionTableAges() { return kAges; }
// Eight of the 34 rows are P::Text and concern the content of a box; the others are the window
// caption, captions and tool tips.
std::span<const CaptionStore> captionTableNucleus() { return kNucleus; }

// GenEffect, Heritability and PropSel have P::ToolTip rows only, so the numbers in these boxes
// survive a call, which can therefore be repeated after a change of language.
void SetCaptionsSel(QWidget* window) { applyCaptions(window, kSel); }
// Label1 and Label2 are names that kSel uses too, so each setter has to be given its own window or
// it writes the wrong texts.
void SetCaptionsIndex22(QWidget* window) { applyCaptions(window, kIndex22); }
// Leaves the window title alone. Six rows are P::Text, from RpText to Eco1Text, so a call also
// replaces the content of those controls and not just the captions around them.
void SetCaptionsEllipse(QWidget* window) { applyCaptions(window, kEllipse); }
// The index is part of the control's name: the row for "FixDesire(1)" reaches the control with
// exactly that element number, while "FixDesire(2)" keeps the text it had.
void SetCaptionsDesire(QWidget* window) { applyCaptions(window, kDesire); }
// Change, ReRun and OptionsButton each need two texts, caption and tool tip; if one of the two is
// missing from the language file, that one is blanked and the other is still set.
void SetCaptionsAges(QWidget* window) { applyCaptions(window, kAges); }
// Call this before the starting values are put in the boxes. The P::Text rows, such as SDgen and
// PropNuc, write to the same boxes, so a later call would replace the numbers in them.
void SetCaptionsNucleus(QWidget* window) { applyCaptions(window, kNucleus); }

} // namespace tavir
