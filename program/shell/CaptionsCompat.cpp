/*
 * Supplies the caption tables for three shell windows when no Captions.h can be found, and
 * otherwise compiles to nothing beyond its include. CaptionsCompat.h tests the same condition, so
 * declarations and definitions switch together. Each table row ties a text key to an object name
 * and to the property that receives the text. The setters hand a window and its table to
 * applyCaptions, while captionTable gives the same rows to callers that know the window's class
 * name.
 */
#include "CaptionsCompat.h"

#if !__has_include("Captions.h")
#include <QWidget>

namespace tavir {
namespace {
// The first row names the window itself and the other rows are menu entries. The names are plain
// strings that the compiler cannot check, and their prefixes vary between mnu, Mnu and Mnu_, so
// copy a name exactly when adding or renaming an entry.
const CaptionStore kTavir[] = {
    {"FV013_0001", "Tavir", CaptionProperty::WindowCaption},
    {"FV013_0002", "mnuFile", CaptionProperty::MenuCaption},
    {"FV013_0003", "mnuFileOpen", CaptionProperty::MenuCaption},
    {"FV013_0004", "mnuFileSave", CaptionProperty::MenuCaption},
    {"FV013_0005", "mnuFileExit", CaptionProperty::MenuCaption},
    {"FV013_0006", "mnuEdit", CaptionProperty::MenuCaption},
    {"FV013_0007", "mnuEditCore", CaptionProperty::MenuCaption},
    {"FV013_0008", "mnuMod", CaptionProperty::MenuCaption},
    {"FV013_0009", "mnuModAges", CaptionProperty::MenuCaption},
    {"FV013_0010", "mnuModContributions", CaptionProperty::MenuCaption},
    {"FV013_0011", "mnuModCross", CaptionProperty::MenuCaption},
    {"FV013_0012", "mnuModConnect", CaptionProperty::MenuCaption},
    {"FV013_0013", "mnuModCrossTable", CaptionProperty::MenuCaption},
    {"FV013_0014", "mnuModDesire", CaptionProperty::MenuCaption},
    {"FV013_0015", "mnuModDiversity", CaptionProperty::MenuCaption},
    {"FV013_0016", "mnuModEllipse", CaptionProperty::MenuCaption},
    {"FV013_0017", "mnuModLoci", CaptionProperty::MenuCaption},
    {"FV013_0018", "mnuModLoops", CaptionProperty::MenuCaption},
    {"FV013_0019", "mnuModIndex", CaptionProperty::MenuCaption},
    {"FV013_0020", "mnuModNuc", CaptionProperty::MenuCaption},
    {"FV013_0021", "mnuModPopsim", CaptionProperty::MenuCaption},
    {"FV013_0022", "mnuModPopsimMT", CaptionProperty::MenuCaption},
    {"FV013_0023", "mnuModPopQTL", CaptionProperty::MenuCaption},
    {"FV013_0024", "mnuModRel", CaptionProperty::MenuCaption},
    {"FV013_0025", "mnuModSel", CaptionProperty::MenuCaption},
    {"FV013_0026", "mnuModSireBr", CaptionProperty::MenuCaption},
    {"FV013_0027", "mnuModUnsupport", CaptionProperty::MenuCaption},
    {"FV013_0028", "mnuModMate", CaptionProperty::MenuCaption},
    {"FV013_0029", "mnuView", CaptionProperty::MenuCaption},
    {"FV013_0030", "mnuViewData", CaptionProperty::MenuCaption},
    {"FV013_0031", "mnuViewLaunch", CaptionProperty::MenuCaption},
    {"FV013_0032", "Mnu_Language", CaptionProperty::MenuCaption},
    {"FV013_0033", "Mnu_SetLang", CaptionProperty::MenuCaption},
    {"FV013_0034", "Mnu_English", CaptionProperty::MenuCaption},
    {"FV013_0035", "Mnu_Spanish", CaptionProperty::MenuCaption},
    {"FV013_0036", "Mnu_LangOpt", CaptionProperty::MenuCaption},
    {"FV013_0037", "mnuWin", CaptionProperty::MenuCaption},
    {"FV013_0038", "mnuWinCas", CaptionProperty::MenuCaption},
    {"FV013_0039", "mnuWinTileH", CaptionProperty::MenuCaption},
    {"FV013_0040", "mnuWinTileV", CaptionProperty::MenuCaption},
    {"FV013_0041", "MnuWinArr", CaptionProperty::MenuCaption},
    {"FV013_0042", "mnuHelp", CaptionProperty::MenuCaption},
    {"FV013_0043", "mnuHelpCon", CaptionProperty::MenuCaption},
    {"FV013_0044", "mnuHelpTech", CaptionProperty::MenuCaption},
    {"FV013_0045", "mnuHelpTopic", CaptionProperty::MenuCaption},
    {"FV013_0046", "mnuHelpTopicHow", CaptionProperty::MenuCaption},
    {"FV013_0047", "mnuHelpTopicTech", CaptionProperty::MenuCaption},
    {"FV013_0048", "mnuHelpTopicExercise", CaptionProperty::MenuCaption},
    {"FV013_0049", "mnuHelpTopicQuiz", CaptionProperty::MenuCaption},
    {"FV013_0050", "mnuHelpAbout", CaptionProperty::MenuCaption},
};
// An object may have several rows, one for each property: Bt_OK takes its caption from FV015_0002
// and its tooltip from FV015_0003.
const CaptionStore kLangFrm[] = {
    {"FV015_0001", "LangFrm", CaptionProperty::WindowCaption},
    {"FV015_0002", "Bt_OK", CaptionProperty::Caption},
    {"FV015_0003", "Bt_OK", CaptionProperty::ToolTip},
    {"FV015_0004", "Cb_ShowDLG", CaptionProperty::Caption},
    {"FV015_0005", "Lb_Text", CaptionProperty::Caption},
};
// Keys in this table share the prefix FV016, as those of the other two share FV013 and FV015. A
// row's key and object name belong together, so reordering rows must move them as a pair.
const CaptionStore kLauncher[] = {
    {"FV016_0001", "Launcher", CaptionProperty::WindowCaption},
    {"FV016_0002", "Launchexit", CaptionProperty::Caption},
    {"FV016_0003", "LaunchClose", CaptionProperty::Caption},
    {"FV016_0004", "LaunchOpen", CaptionProperty::Caption},
    {"FV016_0005", "LaunchQuiz", CaptionProperty::Caption},
    {"FV016_0006", "LaunchTech", CaptionProperty::Caption},
    {"FV016_0007", "LaunchHelp", CaptionProperty::Caption},
    {"FV016_0008", "Label1", CaptionProperty::Caption},
};
} // namespace

// The array turns into a span that carries its length, so a row added to the table is passed on
// without changing a count here.
void SetCaptionsTavir(QWidget* window) { applyCaptions(window, kTavir); }
void SetCaptionsLangFrm(QWidget* window) { applyCaptions(window, kLangFrm); }
void SetCaptionsLauncher(QWidget* window) { applyCaptions(window, kLauncher); }
// The returned span points into the constant tables above, which live as long as the program, so
// callers may keep it but cannot change the rows.
std::span<const CaptionStore> captionTable(const QString& windowClass)
{
    // The comparison is exact, including upper and lower case. A new table needs a line here as
    // well as its own setter.
    if (windowClass == QLatin1String("Tavir")) return kTavir;
    if (windowClass == QLatin1String("LangFrm")) return kLangFrm;
    if (windowClass == QLatin1String("Launcher")) return kLauncher;
    // An unknown class name yields an empty span, so a loop over the result simply does nothing.
    return {};
}
} // namespace tavir
#endif
