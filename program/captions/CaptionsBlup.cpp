// Captions of the breeding-value modules.

#include "Captions.h"
#include "CaptionTables.h"

namespace tavir {
namespace {

using P = CaptionProperty;

// Relatives; only element 0 of the phenotype and EBV label arrays exists at load.
constexpr CaptionStore kRelatives[] = {
    {"FV025_0001", "Relatives", P::WindowCaption},
    {"FV025_0002", "AllLinks", P::Caption},
    {"FV025_0003", "AllLinks", P::ToolTip},
    {"FV025_0004", "FitMeanButton", P::Caption},
    {"FV025_0005", "FitMeanButton", P::ToolTip},
    {"FV025_0006", "GlobPhen", P::Caption},
    {"FV025_0007", "GlobHerit", P::Caption},
    {"FV025_0008", "PedCustom", P::Caption},
    {"FV025_0009", "PedCustom", P::ToolTip},
    {"FV025_0010", "Pedsixteen", P::Caption},
    {"FV025_0011", "Pedsixteen", P::ToolTip},
    {"FV025_0012", "PedTen", P::Caption},
    {"FV025_0013", "PedTen", P::ToolTip},
    {"FV025_0014", "PhenPic", P::ToolTip},
    {"FV025_0015", "OptEbv", P::Caption},
    {"FV025_0016", "OptEbv", P::ToolTip},
    {"FV025_0017", "OptInb", P::Caption},
    {"FV025_0018", "OptInb", P::ToolTip},
    {"FV025_0019", "Tphen(0)", P::Caption},
    {"FV025_0020", "Tphen(0)", P::ToolTip},
    {"FV025_0021", "Tebv(0)", P::Caption},
    {"FV025_0022", "Tebv(0)", P::ToolTip},
};

// Connect (the family has no key 0008).
constexpr CaptionStore kConnect[] = {
    {"FV004_0001", "Connect", P::WindowCaption},
    {"FV004_0002", "resetButton", P::Caption},
    {"FV004_0003", "resetButton", P::ToolTip},
    {"FV004_0004", "ShowFull", P::Caption},
    {"FV004_0005", "ShowFull", P::ToolTip},
    {"FV004_0006", "Frame3", P::Caption},
    {"FV004_0007", "Frame3", P::ToolTip},
    {"FV004_0009", "Frame2", P::Caption},
    {"FV004_0010", "StdDevTextBox", P::ToolTip},
    {"FV004_0011", "HeritabilityLabel", P::Caption},
    {"FV004_0012", "StdDevLabel", P::Caption},
    {"FV004_0013", "StdDevLabel", P::ToolTip},
    {"FV004_0014", "Frame1", P::Caption},
    {"FV004_0015", "EnvironmentalLabel", P::Caption},
    {"FV004_0016", "GeneticLabel", P::Caption},
    {"FV004_0017", "PhenKey", P::Caption},
    {"FV004_0018", "PhenKey", P::ToolTip},
    {"FV004_0019", "EBVKey", P::Caption},
    {"FV004_0020", "EBVKey", P::ToolTip},
    {"FV004_0021", "TBVKey", P::Caption},
    {"FV004_0022", "TBVKey", P::ToolTip},
};

} // namespace

// The span takes its length from the array, so a store added to kRelatives needs no count changed
// elsewhere. It stays valid for the whole run because the array is a namespace-scope constant.
std::span<const CaptionStore> captionTableRelatives() { return kRelatives; }
// Take a store by its key, not by its position: key 0008 is absent, so FV004_0009 sits at index 7,
// not 8.
std::span<const CaptionStore> captionTableConnect() { return kConnect; }

// Call it once the controls exist, element 0 of the label arrays included, because a name not
// found is skipped without a message. Elements created later get nothing from this call. A null
// window leaves everything as it was.
void SetCaptionsRelatives(QWidget* window) { applyCaptions(window, kRelatives); }
// Set the tab order first. When a label such as StdDevLabel gets a text with an access key and has
// no buddy yet, applyCaption links it to the next enabled tab stop at that moment, and a later
// call keeps that link.
void SetCaptionsConnect(QWidget* window) { applyCaptions(window, kConnect); }

} // namespace tavir
