// Captions of the main window and the shared dialogs.

#include "Captions.h"
#include "CaptionTables.h"

namespace tavir {
namespace {

using P = CaptionProperty;

// Main window: its caption and every menu title and entry.
constexpr CaptionStore kTavir[] = {
    {"FV013_0001", "Tavir", P::WindowCaption},
    {"FV013_0002", "mnuFile", P::MenuCaption},
    {"FV013_0003", "mnuFileOpen", P::MenuCaption},
    {"FV013_0004", "mnuFileSave", P::MenuCaption},
    {"FV013_0005", "mnuFileExit", P::MenuCaption},
    {"FV013_0006", "mnuEdit", P::MenuCaption},
    {"FV013_0007", "mnuEditCore", P::MenuCaption},
    {"FV013_0008", "mnuMod", P::MenuCaption},
    {"FV013_0009", "mnuModAges", P::MenuCaption},
    {"FV013_0010", "mnuModContributions", P::MenuCaption},
    {"FV013_0011", "mnuModCross", P::MenuCaption},
    {"FV013_0012", "mnuModConnect", P::MenuCaption},
    {"FV013_0013", "mnuModCrossTable", P::MenuCaption},
    {"FV013_0014", "mnuModDesire", P::MenuCaption},
    {"FV013_0015", "mnuModDiversity", P::MenuCaption},
    {"FV013_0016", "mnuModEllipse", P::MenuCaption},
    {"FV013_0017", "mnuModLoci", P::MenuCaption},
    {"FV013_0018", "mnuModLoops", P::MenuCaption},
    {"FV013_0019", "mnuModIndex", P::MenuCaption},
    {"FV013_0020", "mnuModNuc", P::MenuCaption},
    {"FV013_0021", "mnuModPopsim", P::MenuCaption},
    {"FV013_0022", "mnuModPopsimMT", P::MenuCaption},
    {"FV013_0023", "mnuModPopQTL", P::MenuCaption},
    {"FV013_0024", "mnuModRel", P::MenuCaption},
    {"FV013_0025", "mnuModSel", P::MenuCaption},
    {"FV013_0026", "mnuModSireBr", P::MenuCaption},
    {"FV013_0027", "mnuModUnsupport", P::MenuCaption},
    {"FV013_0028", "mnuModMate", P::MenuCaption},
    {"FV013_0029", "mnuView", P::MenuCaption},
    {"FV013_0030", "mnuViewData", P::MenuCaption},
    {"FV013_0031", "mnuViewLaunch", P::MenuCaption},
    {"FV013_0032", "Mnu_Language", P::MenuCaption},
    {"FV013_0033", "Mnu_SetLang", P::MenuCaption},
    {"FV013_0034", "Mnu_English", P::MenuCaption},
    {"FV013_0035", "Mnu_Spanish", P::MenuCaption},
    {"FV013_0036", "Mnu_LangOpt", P::MenuCaption},
    {"FV013_0037", "mnuWin", P::MenuCaption},
    {"FV013_0038", "mnuWinCas", P::MenuCaption},
    {"FV013_0039", "mnuWinTileH", P::MenuCaption},
    {"FV013_0040", "mnuWinTileV", P::MenuCaption},
    {"FV013_0041", "MnuWinArr", P::MenuCaption},
    {"FV013_0042", "mnuHelp", P::MenuCaption},
    {"FV013_0043", "mnuHelpCon", P::MenuCaption},
    {"FV013_0044", "mnuHelpTech", P::MenuCaption},
    {"FV013_0045", "mnuHelpTopic", P::MenuCaption},
    {"FV013_0046", "mnuHelpTopicHow", P::MenuCaption},
    {"FV013_0047", "mnuHelpTopicTech", P::MenuCaption},
    {"FV013_0048", "mnuHelpTopicExercise", P::MenuCaption},
    {"FV013_0049", "mnuHelpTopicQuiz", P::MenuCaption},
    {"FV013_0050", "mnuHelpAbout", P::MenuCaption},
};

// Language dialog.
constexpr CaptionStore kLangFrm[] = {
    {"FV015_0001", "LangFrm", P::WindowCaption},
    {"FV015_0002", "Bt_OK", P::Caption},
    {"FV015_0003", "Bt_OK", P::ToolTip},
    {"FV015_0004", "Cb_ShowDLG", P::Caption},
    {"FV015_0005", "Lb_Text", P::Caption},
};

// Core-data listing.
constexpr CaptionStore kDataView[] = {
    {"FV008_0001", "DataView", P::WindowCaption},
    {"FV008_0002", "Expand", P::Caption},
    {"FV008_0003", "Expand", P::ToolTip},
    {"FV008_0004", "UpdateBut", P::Caption},
    {"FV008_0005", "UpdateBut", P::ToolTip},
};

// Core-data editor.
constexpr CaptionStore kEditCore[] = {
    {"FV011_0001", "EditCore", P::WindowCaption},
    {"FV011_0002", "Save", P::Caption},
    {"FV011_0003", "Cancel", P::Caption},
    {"FV011_0004", "OK", P::Caption},
    {"FV011_0005", "RecalcIW", P::Caption},
    {"FV011_0006", "Label19", P::Caption},
    {"FV011_0007", "Label18", P::Caption},
    {"FV011_0008", "Label17", P::Caption},
    {"FV011_0009", "Label16", P::Caption},
    {"FV011_0010", "Label15", P::Caption},
    {"FV011_0011", "Label14", P::Caption},
    {"FV011_0012", "Label13", P::Caption},
    {"FV011_0013", "Label12", P::Caption},
    {"FV011_0014", "Label11", P::Caption},
    {"FV011_0015", "Label10", P::Caption},
    {"FV011_0016", "Label9", P::Caption},
    {"FV011_0017", "Label8", P::Caption},
    {"FV011_0018", "Label7", P::Caption},
    {"FV011_0019", "Label6", P::Caption},
    {"FV011_0020", "Label5", P::Caption},
    {"FV011_0021", "Label4", P::Caption},
    {"FV011_0022", "Label3", P::Caption},
    {"FV011_0023", "Label2", P::Caption},
    {"FV011_0024", "Label1", P::Caption},
};

// Selection-index dialog; the trait check boxes get the trait names afterwards.
constexpr CaptionStore kCalcSelIndex[] = {
    {"FV003_0001", "CalcSelIndex", P::WindowCaption},
    {"FV003_0002", "OkPlus", P::Caption},
    {"FV003_0003", "Cancel", P::Caption},
    {"FV003_0004", "OK", P::Caption},
    {"FV003_0005", "Frame3D1", P::Caption},
    {"FV003_0006", "tr4", P::Caption},
    {"FV003_0007", "tr3", P::Caption},
    {"FV003_0008", "tr2", P::Caption},
    {"FV003_0009", "tr1", P::Caption},
};

// Breed-and-trait dialog; its caption, instruction and check boxes are rewritten when it is shown.
constexpr CaptionStore kBreedTrait[] = {
    {"FV002_0001", "BreedTrait", P::WindowCaption},
    {"FV002_0002", "Cancel", P::Caption},
    {"FV002_0003", "Instruct", P::Text},
    {"FV002_0004", "OK", P::Caption},
    {"FV002_0005", "Frame3D1", P::Caption},
    {"FV002_0006", "Trait1", P::Caption},
    {"FV002_0007", "Trait2", P::Caption},
    {"FV002_0008", "Trait3", P::Caption},
    {"FV002_0009", "Trait4", P::Caption},
    {"FV002_0010", "Frame3d2", P::Caption},
    {"FV002_0011", "Breed4", P::Caption},
    {"FV002_0012", "Breed3", P::Caption},
    {"FV002_0013", "Breed2", P::Caption},
    {"FV002_0014", "Breed1", P::Caption},
};

// Start page.
constexpr CaptionStore kLauncher[] = {
    {"FV016_0001", "Launcher", P::WindowCaption},
    {"FV016_0002", "Launchexit", P::Caption},
    {"FV016_0003", "LaunchClose", P::Caption},
    {"FV016_0004", "LaunchOpen", P::Caption},
    {"FV016_0005", "LaunchQuiz", P::Caption},
    {"FV016_0006", "LaunchTech", P::Caption},
    {"FV016_0007", "LaunchHelp", P::Caption},
    {"FV016_0008", "Label1", P::Caption},
};

} // namespace

// The first of the 50 rows is the window caption and the other 49 are P::MenuCaption, which serves
// for both menu titles and single entries. A new menu entry needs its own row here and an object
// name to match.
std::span<const CaptionStore> captionTableTavir() { return kTavir; }
// Bt_OK takes two of the five rows, caption and tool tip, because one row sets one property of one
// control.
std::span<const CaptionStore> captionTableLangFrm() { return kLangFrm; }
// The view covers constant data, so reading it needs no window and no loaded language; the texts
// are looked up by key only when the table is applied.
std::span<const CaptionStore> captionTableDataView() { return kDataView; }
// Labels run backwards against the keys: Label19 has FV011_0006 and Label1 has FV011_0024, so
// label n belongs to key number 25 - n.
std::span<const CaptionStore> captionTableEditCore() { return kEditCore; }
// The trait rows run backwards too: tr4 has FV003_0006 and tr1 has FV003_0009. Sorting them by
// trait number would break the rising key order that the tests demand.
std::span<const CaptionStore> captionTableCalcSelIndex() { return kCalcSelIndex; }
// The two groups run in opposite directions: Trait1 to Trait4 rise from FV002_0006 to FV002_0009,
// while Breed4 comes first at FV002_0011 and Breed1 last at FV002_0014.
std::span<const CaptionStore> captionTableBreedTrait() { return kBreedTrait; }
// Eight rows without a tool tip: the window caption and seven captions.
std::span<const CaptionStore> captionTableLauncher() { return kLauncher; }

// Menus and actions are found by object name, like other controls. The names here mix "mnu",
// "Mnu_" and "MnuWinArr"; a difference in case alone does not stop a match.
void SetCaptionsTavir(QWidget* window) { applyCaptions(window, kTavir); }
// The dialog is captioned from the texts loaded at the moment of the call. Loading another
// language later changes nothing on it until the setter runs again.
void SetCaptionsLangFrm(QWidget* window) { applyCaptions(window, kLangFrm); }
// Writes the title, two captions and two tool tips only; the listing itself has no row and is not
// touched.
void SetCaptionsDataView(QWidget* window) { applyCaptions(window, kDataView); }
// Save, Cancel and OK are plain names, and other dialogs here use Cancel and OK as well. They are
// unique only within one window, so pass the editor itself.
void SetCaptionsEditCore(QWidget* window) { applyCaptions(window, kEditCore); }
// Has to run before the trait names are filled in. The rows for tr1 to tr4 write to the same check
// boxes, so a call afterwards would put the general captions back over the names.
void SetCaptionsCalcSelIndex(QWidget* window) { applyCaptions(window, kCalcSelIndex); }
// Run this before the dialog is prepared for showing. A later call would overwrite the caption,
// the instruction and the check boxes with the stored texts, since all of them have rows here.
void SetCaptionsBreedTrait(QWidget* window) { applyCaptions(window, kBreedTrait); }
// The title is set on the window passed in, whatever its object name; the other seven rows need a
// control with the matching name.
void SetCaptionsLauncher(QWidget* window) { applyCaptions(window, kLauncher); }

} // namespace tavir
