/*
 * Maps a window class name to its caption stores and lists the names that have them. Both
 * functions read one constant array, so a row added there shows up in the lookup and in the list
 * alike.
 */
#include "Captions.h"

#include "CaptionTables.h"

namespace tavir {
namespace {

// Pairs a name with a function pointer rather than a span, so the array can be constexpr although
// the stores are defined in other source files.
struct TableEntry {
    const char* windowClass;
    std::span<const CaptionStore> (*table)();
};

// In the order of the key families (001 Ages ... 027 SireBr; family 019 has no window).
constexpr TableEntry kTables[] = {
    {"Ages", captionTableAges},
    {"BreedTrait", captionTableBreedTrait},
    {"CalcSelIndex", captionTableCalcSelIndex},
    {"Connect", captionTableConnect},
    {"Contributions", captionTableContributions},
    {"Cross", captionTableCross},
    {"CrossTable", captionTableCrossTable},
    {"DataView", captionTableDataView},
    {"Desire", captionTableDesire},
    {"Diversity", captionTableDiversity},
    {"EditCore", captionTableEditCore},
    {"Ellipse", captionTableEllipse},
    {"Tavir", captionTableTavir},
    {"Index22", captionTableIndex22},
    {"LangFrm", captionTableLangFrm},
    {"Launcher", captionTableLauncher},
    {"Loci", captionTableLoci},
    {"Loops", captionTableLoops},
    {"mate", captionTablemate},
    {"Nucleus", captionTableNucleus},
    {"PopQTL", captionTablePopQTL},
    {"Popsim", captionTablePopsim},
    {"PopsimMT", captionTablePopsimMT},
    {"Relatives", captionTableRelatives},
    {"Sel", captionTableSel},
    {"SireBr", captionTableSireBr},
};

} // namespace

// Compares the whole name with its case: "mate" finds its stores, while "Mate" falls through to
// the empty span.
std::span<const CaptionStore> captionTable(const QString& windowClass)
{
    for (const TableEntry& e : kTables) {
        if (windowClass == QLatin1String(e.windowClass)) return e.table();
    }
    return {};
}

const QStringList& captionWindowClasses()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList names = [] {
        QStringList out;
        for (const TableEntry& e : kTables) out << QString::fromLatin1(e.windowClass);
        return out;
    }();
    return names;
}

} // namespace tavir
