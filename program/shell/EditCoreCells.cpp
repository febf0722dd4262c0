/*
 * Describes every editable cell as a row of one table: a box name, the wording for messages, and
 * an accessor that returns a pointer into CoreData, so the same row serves for reading and for
 * writing. Display walks the table and makes one text per row; storing walks it again, compares
 * the edited texts with those shown before, and parses the ones that differ. Lists of texts are
 * matched to cells by position alone, so they must keep the table's order and length. Storing
 * checks the edited numbers first and writes afterwards, which leaves the data untouched when one
 * is refused.
 */
#include "EditCoreCells.h"

#include "NumberText.h"
#include "StrN.h"

#include <QRegularExpression>

namespace tavir {
namespace {

// Trait numbers count from 1 and the smaller comes first, so the cells address only entries [a][b]
// with a < b. The row number fixes the box numbers: row 3, {2, 3}, belongs to Corrs(6) and
// Corrs(7).
constexpr int TraitPairs[6][2] = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};

QString arrayName(const char* base, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(i);
}

std::vector<EditCoreCell> buildCells()
{
    std::vector<EditCoreCell> cells;
    // Each of the three helpers fills just the accessor that fits its kind and leaves the other
    // two empty. Calling an empty std::function throws, so code that uses a cell must choose the
    // accessor by kind.
    auto name = [&](QString n, QString what, std::function<QString*(CoreData&)> f) {
        // Names carry false for indexInput, so a store limited to the index inputs passes over
        // them.
        cells.push_back({std::move(n), std::move(what), CellKind::Name, false, std::move(f), {}, {}});
    };
    // The kind is a parameter because correlations are floats too and differ only in how they are
    // shown.
    auto single = [&](QString n, QString what, bool index, std::function<float*(CoreData&)> f,
                      CellKind kind = CellKind::Single) {
        cells.push_back({std::move(n), std::move(what), kind, index, {}, std::move(f), {}});
    };
    auto real = [&](QString n, QString what, bool index, std::function<double*(CoreData&)> f) {
        cells.push_back({std::move(n), std::move(what), CellKind::Double, index, {}, {}, std::move(f)});
    };

    name(QStringLiteral("pname"), QStringLiteral("the production system name"),
         [](CoreData& d) { return &d.SystemName; });
    // Box numbers count from 0 and the trait entries used here from 1, so Tsd(0) shows PhenSD[1].
    // The lambdas capture t by value because they outlive the loop.
    for (int i = 0; i < 4; ++i) {
        const int t = i + 1;
        const QString trait = QStringLiteral(" of trait %1").arg(t);
        name(arrayName("Tname", i), "the full name" + trait, [t](CoreData& d) { return &d.TraitNames[t][1]; });
        name(arrayName("Tshort", i), "the short name" + trait, [t](CoreData& d) { return &d.TraitNames[t][0]; });
        name(arrayName("TUnits", i), "the units" + trait, [t](CoreData& d) { return &d.TraitUnits[t]; });
        single(arrayName("Tsd", i), "the standard deviation" + trait, true, [t](CoreData& d) { return &d.PhenSD[t]; });
        single(arrayName("Th2", i), "the heritability" + trait, true, [t](CoreData& d) { return &d.Heritabilities[t]; });
        real(arrayName("Tew", i), "the economic weight" + trait, true, [t](CoreData& d) { return &d.EconWeights[t]; });
        real(arrayName("Tiw", i), "the index weight" + trait, true, [t](CoreData& d) { return &d.IndexWeights[t]; });
        single(arrayName("Thd", i), "the direct heterosis" + trait, false, [t](CoreData& d) { return &d.HeterosisDirect[t]; });
        single(arrayName("Thm", i), "the maternal heterosis" + trait, false, [t](CoreData& d) { return &d.HeterosisMaternal[t]; });
    }
    // DirMeans(4i + j): trait i + 1, breed j + 1; the second half holds the maternal deviations.
    for (int i = 0; i < 4; ++i) {
        const int b = i + 1;
        name(arrayName("Tbreeds", i), QStringLiteral("the name of breed %1").arg(b),
             [b](CoreData& d) { return &d.BreedNames[b]; });
        // The two halves are added in turn: DirMeans(0), DirMeans(16), DirMeans(1), DirMeans(17).
        // A cell's place in the table is therefore not its box number. DirMeans(17) is 16 + 4 * 0
        // + 1, the maternal deviation of trait 1 in breed 2.
        for (int j = 0; j < 4; ++j) {
            const int t = i + 1, br = j + 1;
            single(arrayName("DirMeans", 4 * i + j),
                   QStringLiteral("the direct mean of trait %1 in breed %2").arg(t).arg(br), false,
                   [t, br](CoreData& d) { return &d.DirectMeans[t][br]; });
            single(arrayName("DirMeans", 16 + 4 * i + j),
                   QStringLiteral("the maternal deviation of trait %1 in breed %2").arg(t).arg(br), false,
                   [t, br](CoreData& d) { return &d.MaternalDeviations[t][br]; });
        }
    }
    // Even box numbers hold the phenotypic and odd ones the genetic correlation of the same pair.
    for (int p = 0; p < 6; ++p) {
        const int a = TraitPairs[p][0], b = TraitPairs[p][1];
        single(arrayName("Corrs", 2 * p), QStringLiteral("the phenotypic correlation of traits %1 and %2").arg(a).arg(b),
               true, [a, b](CoreData& d) { return &d.PhenCorr[a][b]; }, CellKind::Correlation);
        single(arrayName("Corrs", 2 * p + 1), QStringLiteral("the genetic correlation of traits %1 and %2").arg(a).arg(b),
               true, [a, b](CoreData& d) { return &d.GenCorr[a][b]; }, CellKind::Correlation);
    }
    struct Pop { const char* what; float CoreData::*field; };
    const Pop pop[] = {
        {"the number of breeding males", &CoreData::PopBreedingMales},
        {"the number of breeding females", &CoreData::PopBreedingFemales},
        {"the weaning rate", &CoreData::PopWeaningRate},
        {"the male survival rate", &CoreData::PopMaleSurvival},
        {"the female survival rate", &CoreData::PopFemaleSurvival},
        {"the males' age at first drop", &CoreData::PopMaleFirstDrop},
        {"the females' age at first drop", &CoreData::PopFemaleFirstDrop},
        {"the males' age at last drop", &CoreData::PopMaleLastDrop},
        {"the females' age at last drop", &CoreData::PopFemaleLastDrop},
    };
    // The bound must equal the number of entries in pop, and their order decides which Tstru box
    // shows which field.
    for (int k = 0; k < 9; ++k) {
        float CoreData::*f = pop[k].field;
        // The member pointer is copied into the lambda, since pop is gone once this function
        // returns.
        single(arrayName("Tstru", k), QString::fromLatin1(pop[k].what), false, [f](CoreData& d) { return &(d.*f); });
    }
    return cells;
}

} // namespace

const std::vector<EditCoreCell>& editCoreCells()
{
    // Built on the first call and constant from then on, so references to cells and indexes into
    // the table stay valid for the whole run.
    static const std::vector<EditCoreCell> cells = buildCells();
    return cells;
}

int editCoreCellIndex(const QString& name)
{
    const auto& cells = editCoreCells();
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].name == name) return static_cast<int>(i);
    return -1;
}

QString editCoreCellText(const EditCoreCell& cell, const CoreData& data)
{
    CoreData& d = const_cast<CoreData&>(data);   // the accessors only read here
    switch (cell.kind) {
    case CellKind::Name:
        return cell.text(d)->trimmed();
    case CellKind::Single:
    case CellKind::Double: {
        // Widening a float to double is exact but exposes its binary remainder: 0.1 becomes
        // 0.100000001490116. The limit of 7 digits below hides that again.
        const double v = cell.kind == CellKind::Single ? double(*cell.single(d)) : *cell.real(d);
        // The economic weights in short; the field keeps every digit until the user types
        // over the cell.
        if (cell.name.startsWith(QLatin1String("Tew("))) return strN(5, v);
        const QString t = numberText(v, cell.kind == CellKind::Single ? 7 : 15);
        // A blank takes the place of the missing minus sign. It does no harm when the text is read
        // back, because editCoreCellNumber trims it.
        return t.startsWith(u'-') ? t : u' ' + t;
    }
    case CellKind::Correlation: {
        QString t = numberText(*cell.single(d), 7);
        // .25 becomes 0.25 and -.25 becomes -0.25; no blank is put before a positive value here.
        if (t.startsWith(u'.')) t.prepend(u'0');
        else if (t.startsWith(QLatin1String("-."))) t.insert(1, u'0');
        return t;
    }
    }
    return {};
}

QStringList editCoreCellTexts(const CoreData& data)
{
    QStringList out;
    for (const EditCoreCell& c : editCoreCells()) out << editCoreCellText(c, data);
    return out;
}

std::optional<double> editCoreCellNumber(const QString& text)
{
    const QString t = text.trimmed();
    // Clearing a number cell therefore stores zero and is not reported as an error.
    if (t.isEmpty()) return 0.0;
    double v = 0;
    if (!parseNumber(t, v)) return std::nullopt;
    return v;
}

EditCoreStoreResult storeEditCoreCells(CoreData& data, const QStringList& texts, const QStringList& shown,
                                       StoreScope scope)
{
    const auto& cells = editCoreCells();
    EditCoreStoreResult r;
    // Accepted edits wait in these two lists until the loop has passed every cell, so an early
    // return leaves data as it was.
    std::vector<std::pair<int, double>> numbers;
    std::vector<int> names;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        const EditCoreCell& c = cells[static_cast<size_t>(i)];
        // Cells outside the scope are skipped before their text is looked at, so a bad entry there
        // cannot stop the index recalculation.
        if (scope == StoreScope::IndexInputs && !c.indexInput) continue;
        if (texts.at(i) == shown.at(i)) continue;    // untouched: the field keeps its full value
        if (c.kind == CellKind::Name) {
            names.push_back(i);
            continue;
        }
        const auto v = editCoreCellNumber(texts.at(i));
        // The range test must come before the cast to float below: 1e39 is a valid double but
        // exceeds the single-precision maximum of about 3.4e38.
        const bool fits = v && (c.kind == CellKind::Double || fitsSingle(*v));
        if (!fits) {
            r.ok = false;
            r.badCell = i;
            return r;
        }
        numbers.emplace_back(i, *v);
    }
    // Stored with any blanks the user typed; editCoreCellText trims them for display.
    for (int i : names) *cells[static_cast<size_t>(i)].text(data) = texts.at(i);
    for (const auto& [i, v] : numbers) {
        const EditCoreCell& c = cells[static_cast<size_t>(i)];
        if (c.kind == CellKind::Double) *c.real(data) = v;
        else *c.single(data) = static_cast<float>(v);
    }
    r.stored = static_cast<int>(names.size() + numbers.size());
    // Must follow the writes, since an edit reaches only one of the two mirrored entries. It also
    // runs when no cell was changed, and the entries it fills are not counted in stored.
    data.symmetriseCorrelations();
    return r;
}

QString editCoreBadCellMessage(const EditCoreCell& cell, const QString& text)
{
    // Written as a number, yet refused: beyond what the cell's field holds (single precision,
    // or for a double cell beyond any double).
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?$"));
    // 12., .5 and 1d400 have the form of a number and get the range message; a lone point or 1e
    // does not and gets the other one.
    if (number.match(text.trimmed()).hasMatch()) {
        const QString most = largestNumberText(cell.kind != CellKind::Double);
        // The texts go into a single arg call, so a %2 typed by the user is not taken for a
        // placeholder.
        return QStringLiteral("%1 is outside the range of %2 (-%3 to %3): please correct it.\rNothing was stored.")
            .arg(text.trimmed(), cell.what, most);
    }
    return QStringLiteral("\"%1\" is not a number: please correct %2.\rNothing was stored.")
        .arg(text.trimmed(), cell.what);
}

} // namespace tavir
