// Captions of the gene-frequency modules.

#include "Captions.h"
#include "CaptionTables.h"

namespace tavir {
namespace {

using P = CaptionProperty;

// Loci.
constexpr CaptionStore kLoci[] = {
    {"FV017_0001", "Loci", P::WindowCaption},
    {"FV017_0002", "ReRun", P::Caption},
    {"FV017_0003", "ReRun", P::ToolTip},
    {"FV017_0004", "Frame3D1", P::Caption},
    {"FV017_0005", "Label10", P::Caption},
    {"FV017_0006", "Label9", P::Caption},
    {"FV017_0007", "Label8", P::Caption},
    {"FV017_0008", "Label7", P::Caption},
    {"FV017_0009", "Label6", P::Caption},
    {"FV017_0010", "Label5", P::Caption},
    {"FV017_0011", "Label4", P::Caption},
    {"FV017_0012", "Label3", P::Caption},
    {"FV017_0013", "Label2", P::Caption},
    {"FV017_0014", "Label1", P::Caption},
};

// Diversity; element 1 of each row array exists at load (the family has no keys 0015, 0035, 0039, 0040).
constexpr CaptionStore kDiversity[] = {
    {"FV010_0001", "Diversity", P::WindowCaption},
    {"FV010_0002", "SaveButton", P::Caption},
    {"FV010_0003", "SaveButton", P::ToolTip},
    {"FV010_0004", "OpenButton", P::Caption},
    {"FV010_0005", "OpenButton", P::ToolTip},
    {"FV010_0006", "updateButton", P::Caption},
    {"FV010_0007", "updateButton", P::ToolTip},
    {"FV010_0008", "MaxMeritButton", P::Caption},
    {"FV010_0009", "MaxMeritButton", P::ToolTip},
    {"FV010_0010", "MaxVarButton", P::Caption},
    {"FV010_0011", "MaxVarButton", P::ToolTip},
    {"FV010_0012", "Wipe", P::Caption},
    {"FV010_0013", "Wipe", P::ToolTip},
    {"FV010_0014", "ResultsFrame", P::Caption},
    {"FV010_0016", "WeightText", P::ToolTip},
    {"FV010_0017", "LabelMerit1", P::Caption},
    {"FV010_0018", "LabelWeighted1", P::Caption},
    {"FV010_0019", "LabelTotal1", P::Caption},
    {"FV010_0020", "LabelWithin1", P::Caption},
    {"FV010_0021", "LabelBetween1", P::Caption},
    {"FV010_0022", "LabelWeight", P::Caption},
    {"FV010_0023", "LabelWeight", P::ToolTip},
    {"FV010_0024", "LabelWeighted", P::Caption},
    {"FV010_0025", "LabelTotal", P::Caption},
    {"FV010_0026", "LabelWithin", P::Caption},
    {"FV010_0027", "LabelBetween", P::Caption},
    {"FV010_0028", "LabelMerit", P::Caption},
    {"FV010_0029", "Label6", P::Caption},
    {"FV010_0030", "LabelVW(1)", P::Caption},
    {"FV010_0031", "DistanceButton", P::Caption},
    {"FV010_0032", "MoreFit", P::Caption},
    {"FV010_0033", "MoreFit", P::ToolTip},
    {"FV010_0034", "Text1", P::Text},
    {"FV010_0036", "LabelLocus(1)", P::Caption},
    {"FV010_0037", "LocusTitle", P::Caption},
    {"FV010_0038", "FreqText(1)", P::Text},
    {"FV010_0041", "resetButton", P::Caption},
    {"FV010_0042", "resetButton", P::ToolTip},
    {"FV010_0043", "Label2", P::Caption},
    {"FV010_0044", "TitleLabel", P::Caption},
    {"FV010_0045", "FixSaved(1)", P::Caption},
    {"FV010_0046", "SavedText(1)", P::Text},
    {"FV010_0047", "AvailableText(1)", P::Text},
    {"FV010_0048", "MeritText(1)", P::Text},
    {"FV010_0049", "LabelBreed(1)", P::Caption},
    {"FV010_0050", "Label4", P::Caption},
    {"FV010_0051", "Label5", P::Caption},
    {"FV010_0052", "Label3", P::Caption},
    {"FV010_0053", "Label1", P::Caption},
};

} // namespace

// Names are compared whole, so "Label1" can't pick up Label10 although one begins with the other.
std::span<const CaptionStore> captionTableLoci() { return kLoci; }
// Names such as LabelMerit1 and LabelMerit are two separate controls, and the 1 without brackets
// is not an array index as it is in "LabelVW(1)". Four keys are absent, so the last store,
// FV010_0053, is at index 48.
std::span<const CaptionStore> captionTableDiversity() { return kDiversity; }

// Texts are looked up at the moment of the call, so the language has to be loaded before it.
// Calling again after a change of language replaces the title, captions and tool tip with the new
// texts.
void SetCaptionsLoci(QWidget* window) { applyCaptions(window, kLoci); }
// Run this before the boxes are filled with working values. Besides captions, the stores with the
// Text property write into Text1, FreqText(1), SavedText(1), AvailableText(1) and MeritText(1), so
// a second call replaces whatever those boxes hold by then. Setting a Qt text box this way also
// emits its change signal if the content differs, so slots already connected to it will run during
// the call.
void SetCaptionsDiversity(QWidget* window) { applyCaptions(window, kDiversity); }

} // namespace tavir
