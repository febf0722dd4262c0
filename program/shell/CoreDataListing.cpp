/*
 * Turns one CoreData record into plain text lines, reading the record and changing nothing. Small
 * helpers make the fixed-width pieces (column heads, number cells, row labels), and
 * coreDataListing strings them together from top to bottom. Loops run from 1 to 4 because element
 * 0 of the trait and breed arrays holds no data, apart from TraitNames[t][0], the short name.
 */
#include "CoreDataListing.h"

#include "LangTexts.h"
#include "StrN.h"

namespace tavir {
namespace {

QString heading(const CoreData& d, int t)
{
    // right(6) cuts from the front: "ABCD" becomes "  ABCD", while a seven-letter name loses its
    // first letter.
    const QString s = QStringLiteral("  ") + d.TraitNames[t][0];
    return s.right(6);
}

QString headings(const CoreData& d)
{
    QString s;
    for (int t = 1; t <= 4; ++t) s += heading(d, t);
    return s;
}

QString cell(double v) { return u' ' + strN(4, v); }

template <typename Arr> QString cells(const Arr& values)
{
    QString s;
    for (int t = 1; t <= 4; ++t) s += cell(values[t]);
    return s;
}

// With the dot this makes 7 characters, as wide as the row labels of the correlation table:
// "Angus" gives "Angus ." here.
QString breedLabel(const CoreData& d, int b) { return (d.BreedNames[b] + QStringLiteral("    ")).left(6) + u'.'; }

} // namespace

QStringList coreDataListing(const CoreData& d)
{
    QStringList out;
    out << LT("MV029_0001") + headings(d);
    out << LT("MV029_0002") + cells(d.PhenSD);
    out << LT("MV029_0003") + cells(d.Heritabilities);
    out << LT("MV029_0004") + cells(d.EconWeights);
    out << LT("MV029_0005") + cells(d.IndexWeights);
    out << LT("MV029_0006") + cells(d.HeterosisDirect);
    out << LT("MV029_0007") + cells(d.HeterosisMaternal);
    auto breedTable = [&](const char* title, const char* head, const ByTraitPair<float>& v) {
        out << LT(title);
        out << LT(head) + headings(d);
        for (int b = 1; b <= 4; ++b) {
            QString line = breedLabel(d, b);
            // The tables are indexed trait first, but each printed row is a breed, so the row
            // number goes into the second index.
            for (int t = 1; t <= 4; ++t) line += cell(v[t][b]);
            out << line;
        }
    };
    breedTable("MV029_0008", "MV029_0009", d.DirectMeans);
    breedTable("MV029_0010", "MV029_0011", d.MaternalDeviations);
    out << LT("MV029_0012");
    out << LT("MV029_0013") + headings(d);
    // Phenotypic correlations above the diagonal, genetic ones below.
    for (int i = 1; i <= 4; ++i) {
        QString line = (d.TraitNames[i][0] + QStringLiteral("     ")).left(7);
        // Row 1, column 2 reads PhenCorr[1][2]; row 2, column 1 reads GenCorr[2][1]. The genetic
        // values therefore come from the lower half of their table, which has to be filled as well
        // as the upper one.
        for (int j = 1; j <= 4; ++j) {
            if (i == j) line += QStringLiteral("   - ");
            else line += cell(i < j ? d.PhenCorr[i][j] : d.GenCorr[i][j]);
        }
        out << line;
    }
    out << QStringLiteral(" ");
    const std::pair<const char*, float> pop[] = {
        {"MV029_0014", d.PopBreedingMales}, {"MV029_0015", d.PopBreedingFemales},
        {"MV029_0016", d.PopWeaningRate},   {"MV029_0017", d.PopMaleSurvival},
        {"MV029_0018", d.PopFemaleSurvival}, {"MV029_0019", d.PopMaleFirstDrop},
        {"MV029_0020", d.PopMaleLastDrop},  {"MV029_0021", d.PopFemaleFirstDrop},
        {"MV029_0022", d.PopFemaleLastDrop},
    };
    for (const auto& [key, v] : pop) out << LT(key) + strN(5, v);
    return out;
}

} // namespace tavir
