// Captions of the crossbreeding modules.

#include "Captions.h"
#include "CaptionTables.h"

namespace tavir {
namespace {

using P = CaptionProperty;

// Cross; only the first crossing-system button exists at load.
constexpr CaptionStore kCross[] = {
    {"FV006_0001", "Cross", P::WindowCaption},
    {"FV006_0002", "Shading", P::Caption},
    {"FV006_0003", "Edit_Core", P::Caption},
    {"FV006_0004", "Xb(0)", P::Caption},
};

// Cross table; of the row arrays only element 0 exists at load.
constexpr CaptionStore kCrossTable[] = {
    {"FV007_0001", "CrossTable", P::WindowCaption},
    {"FV007_0002", "calculateObButton", P::Caption},
    {"FV007_0003", "calculateObButton", P::ToolTip},
    {"FV007_0004", "obDataTop(3)", P::Caption},
    {"FV007_0005", "obDataTop(3)", P::ToolTip},
    {"FV007_0006", "obDataTop(2)", P::Caption},
    {"FV007_0007", "obDataTop(2)", P::ToolTip},
    {"FV007_0008", "obDataTop(1)", P::Caption},
    {"FV007_0009", "obDataTop(1)", P::ToolTip},
    {"FV007_0010", "obDataTop(0)", P::Caption},
    {"FV007_0011", "obDataTop(0)", P::ToolTip},
    {"FV007_0012", "breedNumber", P::ToolTip},
    {"FV007_0013", "closeButton", P::Caption},
    {"FV007_0014", "closeButton", P::ToolTip},
    {"FV007_0015", "defaultsButton", P::Caption},
    {"FV007_0016", "defaultsButton", P::ToolTip},
    {"FV007_0017", "updateButton", P::Caption},
    {"FV007_0018", "updateButton", P::ToolTip},
    {"FV007_0019", "ChangeTrait", P::Caption},
    {"FV007_0020", "ChangeTrait", P::ToolTip},
    {"FV007_0021", "resetButton", P::Caption},
    {"FV007_0022", "resetButton", P::ToolTip},
    {"FV007_0023", "obData(0)", P::Caption},
    {"FV007_0024", "obData(0)", P::ToolTip},
    {"FV007_0025", "YMatrix(0)", P::ToolTip},
    {"FV007_0026", "breedMatrix(0)", P::ToolTip},
    {"FV007_0027", "newRow", P::Caption},
    {"FV007_0028", "newRow", P::ToolTip},
    {"FV007_0029", "Label2", P::Caption},
    {"FV007_0030", "Label1", P::Caption},
    {"FV007_0031", "rowLabel(0)", P::Caption},
    {"FV007_0032", "meritLabel", P::Caption},
};

// Sire Breed; of the Tstru boxes only element 2 has a tool tip.
constexpr CaptionStore kSireBr[] = {
    {"FV027_0001", "SireBr", P::WindowCaption},
    {"FV027_0002", "Frame3d4", P::Caption},
    {"FV027_0003", "GradeUp", P::Caption},
    {"FV027_0004", "GradeUp", P::ToolTip},
    {"FV027_0005", "Rotate", P::Caption},
    {"FV027_0006", "Rotate", P::ToolTip},
    {"FV027_0007", "GradeBack", P::Caption},
    {"FV027_0008", "GradeBack", P::ToolTip},
    {"FV027_0009", "Frame3D3", P::Caption},
    {"FV027_0010", "Tstru(2)", P::ToolTip},
    {"FV027_0011", "Label1", P::Caption},
    {"FV027_0012", "Label15", P::Caption},
    {"FV027_0013", "Label15", P::ToolTip},
    {"FV027_0014", "Label17", P::Caption},
    {"FV027_0015", "Label17", P::ToolTip},
    {"FV027_0016", "Label19", P::Caption},
    {"FV027_0017", "Label19", P::ToolTip},
    {"FV027_0018", "Label2", P::Caption},
    {"FV027_0019", "Label2", P::ToolTip},
    {"FV027_0020", "Frame3d2", P::Caption},
    {"FV027_0021", "StopNow", P::Caption},
    {"FV027_0022", "ZipYears", P::Caption},
    {"FV027_0023", "StopByYear", P::Caption},
    {"FV027_0024", "Frame3D1", P::Caption},
    {"FV027_0025", "br1", P::Caption},
    {"FV027_0026", "br2", P::Caption},
    {"FV027_0027", "br3", P::Caption},
    {"FV027_0028", "br4", P::Caption},
    {"FV027_0029", "ShowDist", P::Caption},
    {"FV027_0030", "ShowDist", P::ToolTip},
};

// Mate.
constexpr CaptionStore kmate[] = {
    {"FV020_0001", "mate", P::WindowCaption},
    {"FV020_0002", "Frame3", P::Caption},
    {"FV020_0003", "OptHigh", P::Caption},
    {"FV020_0004", "OptHigh", P::ToolTip},
    {"FV020_0005", "OptMed", P::Caption},
    {"FV020_0006", "OptMed", P::ToolTip},
    {"FV020_0007", "OptLow", P::Caption},
    {"FV020_0008", "OptLow", P::ToolTip},
    {"FV020_0009", "RunMate", P::Caption},
    {"FV020_0010", "KeyData", P::Caption},
    {"FV020_0011", "Edit_Core", P::Caption},
    {"FV020_0012", "Label11", P::Caption},
    {"FV020_0013", "Label10", P::Caption},
    {"FV020_0014", "Label9", P::Caption},
    {"FV020_0015", "Label8", P::Caption},
    {"FV020_0016", "Label7", P::Caption},
    {"FV020_0017", "Label6", P::Caption},
    {"FV020_0018", "Label5", P::Caption},
    {"FV020_0019", "Label1", P::Caption},
    {"FV020_0020", "Label4", P::Caption},
    {"FV020_0021", "Label2", P::Caption},
    {"FV020_0022", "Label3", P::Caption},
};

} // namespace

// The stores hold keys and control names, not texts, so the same span serves whatever language is
// current when it is applied.
std::span<const CaptionStore> captionTableCross() { return kCross; }
// Some controls have a tool tip store and no caption store, such as breedNumber, YMatrix(0) and
// breedMatrix(0), so a reader of this span can't assume that stores come in caption and tool tip
// pairs.
std::span<const CaptionStore> captionTableCrossTable() { return kCrossTable; }
// The frame names mix "Frame3d" and "Frame3D". Two stores differ only by their last digit as far
// as the search is concerned, since it falls back to ignoring case: "Frame3d2" still finds a
// control named "Frame3D2", but never "Frame3D3".
std::span<const CaptionStore> captionTableSireBr() { return kSireBr; }
// The label stores run in key order, which is not the order of the label numbers: keys 0019 to
// 0022 go to Label1, Label4, Label2 and Label3. Match a text to its label through the control
// name.
std::span<const CaptionStore> captionTablemate() { return kmate; }

// Control names need to be unique only within one window. Edit_Core is also a name in the mate
// stores, but the search covers the window passed here and leaves out windows nested in it, so the
// two don't mix.
void SetCaptionsCross(QWidget* window) { applyCaptions(window, kCross); }
// Captions just the array elements the stores name: obDataTop(0) to obDataTop(3), and element 0 of
// the row arrays. The index is part of the object name, so "obData(0)" is found only if the
// control is named exactly so, apart from case. Rows added after this call need their texts from
// elsewhere.
void SetCaptionsCrossTable(QWidget* window) { applyCaptions(window, kCrossTable); }
// An exact name wins over one that differs in case, because the search goes through all the
// children for the exact name before it starts again ignoring case.
void SetCaptionsSireBr(QWidget* window) { applyCaptions(window, kSireBr); }
// The first store sets the title of the window passed in. Its control name "mate" is not looked
// up, so the title is set whatever the window's objectName is.
void SetCaptionsmate(QWidget* window) { applyCaptions(window, kmate); }

} // namespace tavir
