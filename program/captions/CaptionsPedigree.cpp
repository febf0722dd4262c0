// Captions of the pedigree modules.

#include "Captions.h"
#include "CaptionTables.h"

namespace tavir {
namespace {

using P = CaptionProperty;

// Loops.
constexpr CaptionStore kLoops[] = {
    {"FV018_0001", "Loops", P::WindowCaption},
    {"FV018_0002", "CmdSave", P::Caption},
    {"FV018_0003", "CmdSave", P::ToolTip},
    {"FV018_0004", "Reset", P::Caption},
    {"FV018_0005", "Reset", P::ToolTip},
    {"FV018_0006", "OpenPed", P::Caption},
    {"FV018_0007", "OpenPed", P::ToolTip},
    {"FV018_0008", "drawNewPed", P::Caption},
    {"FV018_0009", "drawNewPed", P::ToolTip},
    {"FV018_0010", "Frame4", P::Caption},
    {"FV018_0011", "Frame4", P::ToolTip},
    {"FV018_0012", "Frame1", P::Caption},
    {"FV018_0013", "Frame2", P::Caption},
    {"FV018_0014", "Label5", P::Caption},
    {"FV018_0015", "Label4", P::Caption},
    {"FV018_0016", "Label3", P::Caption},
    {"FV018_0017", "Label1", P::Caption},
    {"FV018_0018", "Label2", P::Caption},
    {"FV018_0019", "Frame5", P::Caption},
    {"FV018_0020", "showAll", P::Caption},
    {"FV018_0021", "showAll", P::ToolTip},
    {"FV018_0022", "Label8", P::Caption},
    {"FV018_0023", "Label7", P::Caption},
    {"FV018_0024", "Label6", P::Caption},
    {"FV018_0025", "Frame3", P::Caption},
    {"FV018_0026", "zoomOut", P::Caption},
    {"FV018_0027", "zoomOut", P::ToolTip},
    {"FV018_0028", "zoomIn", P::Caption},
    {"FV018_0029", "zoomIn", P::ToolTip},
    {"FV018_0030", "resetZoom", P::Caption},
    {"FV018_0031", "resetZoom", P::ToolTip},
    {"FV018_0032", "Frame6", P::Caption},
};

// Contributions; HH, Sires, Noff and Dams are numeric boxes that get a tool tip only.
constexpr CaptionStore kContributions[] = {
    {"FV005_0001", "Contributions", P::WindowCaption},
    {"FV005_0002", "Check1", P::Caption},
    {"FV005_0003", "Check1", P::ToolTip},
    {"FV005_0004", "Option2", P::Caption},
    {"FV005_0005", "Option2", P::ToolTip},
    {"FV005_0006", "Option1", P::Caption},
    {"FV005_0007", "Option1", P::ToolTip},
    {"FV005_0008", "Label7", P::Caption},
    {"FV005_0009", "ResetPed", P::Caption},
    {"FV005_0010", "ResetPed", P::ToolTip},
    {"FV005_0011", "Run_dll", P::Caption},
    {"FV005_0012", "Run_dll", P::ToolTip},
    {"FV005_0013", "HH", P::ToolTip},
    {"FV005_0014", "Label6", P::Caption},
    {"FV005_0015", "Label6", P::ToolTip},
    {"FV005_0016", "Label2", P::Caption},
    {"FV005_0017", "Label2", P::ToolTip},
    {"FV005_0018", "Sires", P::ToolTip},
    {"FV005_0019", "Noff", P::ToolTip},
    {"FV005_0020", "Dams", P::ToolTip},
    {"FV005_0021", "Label5", P::Caption},
    {"FV005_0022", "Label4", P::Caption},
    {"FV005_0023", "Label3", P::Caption},
    {"FV005_0024", "Label1", P::Caption},
    {"FV005_0025", "Frame1", P::Caption},
};

} // namespace

// The array sits in an unnamed namespace, so other source files reach it through this span. It
// points at static constexpr storage and stays valid for the whole run. Its length, 32 here, is
// deduced from the array, so a new row needs no count beside it, but the total of 799 in
// CaptionsTest has to follow.
std::span<const CaptionStore> captionTableLoops() { return kLoops; }
// Hands out the same rows that SetCaptionsContributions applies, so a check of this table is a
// check of what the window receives. Rows must stay in rising key order, with captions and tool
// tips of one control as separate rows.
std::span<const CaptionStore> captionTableContributions() { return kContributions; }

// The language texts must be loaded before this call: a control whose key has no text is blanked
// and does not keep its design-time text. Controls absent from the window are skipped, and a null
// window changes nothing.
void SetCaptionsLoops(QWidget* window) { applyCaptions(window, kLoops); }
// Names such as Label1 and Frame1 also occur in kLoops under other keys, so the pointer must be
// the window this table was written for.
void SetCaptionsContributions(QWidget* window) { applyCaptions(window, kContributions); }

} // namespace tavir
