/*
 * Tests the core data editor from its cell table up to the whole window. The table tests check
 * which record field each cell name leads to and how numbers become text and are read back. The
 * window tests open the editor with ShowEditCore, fill cells, call the OK, Save or recalculation
 * handler, and then compare core(), the scripted messages and the host's hooks. Cell names count
 * from 0 while the record's arrays are used from 1, so Tsd(0) belongs to PhenSD[1]. A store is all
 * or nothing: one refused cell leaves the record as it was.
 */
#include "DialogTestSupport.h"

#include "CalcSelIndex.h"
#include "DataView.h"
#include "EditCore.h"
#include "StrN.h"
#include "EditCoreCells.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <limits>

using namespace tavir;

namespace {

// Every production-system field, compared bit for bit.
bool sameBits(const CoreData& a, const CoreData& b)
{
    // memcmp finds even a change in the last bit, which a comparison with a tolerance would miss.
    // The parameters are references, so an array keeps its type and sizeof covers all its
    // elements.
    auto eq = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return a.SystemName == b.SystemName && a.TraitNames == b.TraitNames && a.BreedNames == b.BreedNames
        && a.TraitUnits == b.TraitUnits && eq(a.EconWeights, b.EconWeights) && eq(a.IndexWeights, b.IndexWeights)
        && eq(a.DirectMeans, b.DirectMeans) && eq(a.MaternalDeviations, b.MaternalDeviations)
        && eq(a.PhenSD, b.PhenSD) && eq(a.Heritabilities, b.Heritabilities) && eq(a.PhenCorr, b.PhenCorr)
        && eq(a.GenCorr, b.GenCorr) && eq(a.HeterosisDirect, b.HeterosisDirect)
        && eq(a.HeterosisMaternal, b.HeterosisMaternal) && eq(a.PopBreedingMales, b.PopBreedingMales)
        && eq(a.PopBreedingFemales, b.PopBreedingFemales) && eq(a.PopWeaningRate, b.PopWeaningRate)
        && eq(a.PopMaleFirstDrop, b.PopMaleFirstDrop) && eq(a.PopMaleLastDrop, b.PopMaleLastDrop)
        && eq(a.PopFemaleFirstDrop, b.PopFemaleFirstDrop) && eq(a.PopFemaleLastDrop, b.PopFemaleLastDrop)
        && eq(a.PopMaleSurvival, b.PopMaleSurvival) && eq(a.PopFemaleSurvival, b.PopFemaleSurvival);
}

// Sets the text in one go, without key events. The assertion leaves only this helper when the cell
// is missing: the test is marked as failed, but its caller goes on.
void type(EditCoreWindow& w, const char* cell, const QString& text)
{
    QLineEdit* box = w.cell(QString::fromLatin1(cell));
    ASSERT_NE(box, nullptr) << cell;
    box->setText(text);
}

// Select-all, then the text key by key, as the user types it.
void typeKeys(QLineEdit* box, const QString& text)
{
    // With everything selected, the first key replaces the old text. An empty text sends no key
    // after this and so leaves the box unchanged.
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(box, &selectAll);
    for (const QChar c : text) {
        // Qt's key codes for letters are those of the capitals, while the text argument carries
        // the character as typed.
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

} // namespace

// Compares addresses rather than values, so two fields that happen to hold the same number cannot
// be mistaken for each other.
TEST(EditCoreCells, EachCellMapsToItsField)
{
    CoreData d;
    // The expected field of every cell, written out from the editor's layout.
    std::vector<std::pair<QString, const void*>> expected;
    auto add = [&](QString name, const void* field) { expected.emplace_back(std::move(name), field); };
    add("pname", &d.SystemName);
    for (int i = 0; i < 4; ++i) {
        const int t = i + 1;
        add(QString("Tname(%1)").arg(i), &d.TraitNames[t][1]);
        add(QString("Tshort(%1)").arg(i), &d.TraitNames[t][0]);
        add(QString("TUnits(%1)").arg(i), &d.TraitUnits[t]);
        add(QString("Tsd(%1)").arg(i), &d.PhenSD[t]);
        add(QString("Th2(%1)").arg(i), &d.Heritabilities[t]);
        add(QString("Tew(%1)").arg(i), &d.EconWeights[t]);
        add(QString("Tiw(%1)").arg(i), &d.IndexWeights[t]);
        add(QString("Thd(%1)").arg(i), &d.HeterosisDirect[t]);
        add(QString("Thm(%1)").arg(i), &d.HeterosisMaternal[t]);
        add(QString("Tbreeds(%1)").arg(i), &d.BreedNames[t]);
        // One run of 32 cells covers two tables, row by row: 0 to 15 are the direct means and 16
        // to 31 the maternal deviations. With i = 1 and j = 2, DirMeans(6) is DirectMeans[2][3]
        // and DirMeans(22) is MaternalDeviations[2][3].
        for (int j = 0; j < 4; ++j) {
            add(QString("DirMeans(%1)").arg(4 * i + j), &d.DirectMeans[i + 1][j + 1]);
            add(QString("DirMeans(%1)").arg(16 + 4 * i + j), &d.MaternalDeviations[i + 1][j + 1]);
        }
    }
    // Only the trait pairs above the diagonal have cells, two for each pair: the even index is
    // phenotypic and the odd one genetic. Corrs(9) has p = 4, the pair {2, 4}, and so is
    // GenCorr[2][4].
    const int pairs[6][2] = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    for (int p = 0; p < 6; ++p) {
        add(QString("Corrs(%1)").arg(2 * p), &d.PhenCorr[pairs[p][0]][pairs[p][1]]);
        add(QString("Corrs(%1)").arg(2 * p + 1), &d.GenCorr[pairs[p][0]][pairs[p][1]]);
    }
    // The order here fixes the Tstru index: the survival rates come before the drop numbers, so
    // Tstru(3) is PopMaleSurvival.
    const float* pop[] = {&d.PopBreedingMales, &d.PopBreedingFemales, &d.PopWeaningRate, &d.PopMaleSurvival,
                          &d.PopFemaleSurvival, &d.PopMaleFirstDrop, &d.PopFemaleFirstDrop, &d.PopMaleLastDrop,
                          &d.PopFemaleLastDrop};
    for (int k = 0; k < 9; ++k) add(QString("Tstru(%1)").arg(k), pop[k]);

    // One system name, 4 × (10 + 8) trait, breed and mean cells, 12 correlations and 9 population
    // cells make 94. The lookups below would not notice a cell that is absent from the expected
    // list; this count does.
    ASSERT_EQ(editCoreCells().size(), 94u);
    ASSERT_EQ(expected.size(), 94u);
    for (const auto& [name, field] : expected) {
        SCOPED_TRACE(name.toStdString());
        const int i = editCoreCellIndex(name);
        ASSERT_GE(i, 0);
        const EditCoreCell& c = editCoreCells()[static_cast<size_t>(i)];
        // A cell reaches its field through one of three accessors, for text, single or double
        // precision. The first one that is set is called, and its pointer is compared as a plain
        // address.
        const void* actual = c.text ? static_cast<const void*>(c.text(d))
                           : c.single ? static_cast<const void*>(c.single(d))
                                      : static_cast<const void*>(c.real(d));
        EXPECT_EQ(actual, field);
    }
}

TEST(EditCoreCells, NumberTextsAndParsing)
{
    CoreData d;
    d.PhenSD[1] = 0.25f;
    d.Heritabilities[1] = -0.5f;
    d.EconWeights[1] = 0.123456789012345;
    d.IndexWeights[1] = 1234567.891;
    d.PhenCorr[1][2] = 0.5f;
    d.GenCorr[1][2] = -0.25f;
    d.PopBreedingMales = 1e-5f;
    d.EconWeights[2] = -2.5;
    d.IndexWeights[2] = 0.221231118538068;
    // The formats differ by cell. Tsd keeps a leading place for the sign, so 0.25 gives " .25" but
    // -0.5 in Th2 gives "-.5". Tew is held to five characters, so 0.123456789012345 gives ".1235",
    // while Tiw shows its digits in full. Corrs writes the zero before the point and has no
    // leading place.
    const struct { const char* cell; const char* text; } rows[] = {
        {"Tsd(0)", " .25"},   {"Th2(0)", "-.5"},       {"Tew(0)", ".1235"}, {"Tew(1)", " -2.5"},
        {"Tiw(0)", " 1234567.891"}, {"Tiw(1)", " .221231118538068"}, {"Corrs(0)", "0.5"}, {"Corrs(1)", "-0.25"},
        {"Tstru(0)", " 1E-05"},
    };
    for (const auto& r : rows) {
        const auto& c = editCoreCells()[static_cast<size_t>(editCoreCellIndex(r.cell))];
        EXPECT_EQ(editCoreCellText(c, d).toStdString(), r.text) << r.cell;
    }
    // Blank text counts as 0 and spaces around a number are ignored. A comma or a trailing letter
    // makes the whole text no number: "3x" must not be read as 3.
    const struct { const char* text; std::optional<double> value; } parses[] = {
        {"", 0.0}, {"  ", 0.0}, {" 2.5e1 ", 25.0}, {"-.5", -0.5}, {"1,5", std::nullopt},
        {"abc", std::nullopt}, {"3x", std::nullopt},
    };
    for (const auto& p : parses) EXPECT_EQ(editCoreCellNumber(p.text), p.value) << p.text;
}

class EditCore : public DialogTest {};

TEST_F(EditCore, OkWithoutEditsChangesNothing)
{
    CoreData& d = core();
    d.EconWeights[1] = 0.123456789012345;    // a 5-character text would show .1235
    d.EconWeights[2] = 1234567.0;            // and this would not fit at all
    d.IndexWeights[3] = -0.000123456789;
    d.PhenSD[2] = 0.1f;                      // not a short decimal in binary
    d.DirectMeans[4][2] = 123.456789f;
    d.TraitNames[2][1] = "  indented name ";  // shown trimmed, kept as stored
    // A copy, taken after the awkward values are set, while d goes on referring to the live record
    // that OK stores into.
    const CoreData before = d;

    ShowEditCore();
    EditCoreWindow* w = editCoreWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(fileOpenEnabled);
    EXPECT_EQ(w->windowTitle(), LT("MV011_0001") + "default.tvr");
    EXPECT_EQ(w->findChild<QPushButton*>("RecalcIW")->text(), LT("FV011_0005"));   // captions applied
    EXPECT_EQ(w->findChild<QLabel*>("Label19")->text(), LT("FV011_0006"));
    EXPECT_FALSE(LT("FV011_0006").isEmpty());
    // Reading every cell back would turn EconWeights[1] into 0.1235, so cells that were not edited
    // have to keep their stored value.
    w->okClicked();
    EXPECT_TRUE(sameBits(before, d));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(main->windowTitle(), LT("MV011_0003") + "default.tvr  [ Beef cattle ]");
    ASSERT_NE(dataViewWindow(), nullptr);   // a store brings up the listing
}

TEST_F(EditCore, StoreWritesEditedCellsAndSymmetrisesCorrelations)
{
    CoreData& d = core();
    d.PhenCorr[1][1] = 0.5f;                 // a damaged diagonal is mended by any store
    d.GenCorr[3][3] = 0;
    ShowEditCore();
    EditCoreWindow& w = *editCoreWindow();
    // Corrs(0) is the phenotypic pair 1 and 2, and Corrs(9) the genetic pair 2 and 4. Each has a
    // single cell, so the store has to write the mirrored element as well.
    type(w, "Corrs(0)", "0.3");
    type(w, "Corrs(9)", "-.2");
    type(w, "Th2(2)", " 2.5e-1");
    type(w, "Tew(0)", "0.123456789012345");
    type(w, "Tstru(3)", "");
    type(w, "pname", "Sheep ");
    // 17 is 16 + 4 × 0 + 1, the second cell of the maternal half, hence MaternalDeviations[1][2]
    // below.
    type(w, "DirMeans(17)", "42");
    w.okClicked();
    EXPECT_FLOAT_EQ(d.PhenCorr[1][2], 0.3f);
    EXPECT_FLOAT_EQ(d.PhenCorr[2][1], 0.3f);
    EXPECT_FLOAT_EQ(d.GenCorr[2][4], -0.2f);
    EXPECT_FLOAT_EQ(d.GenCorr[4][2], -0.2f);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(d.PhenCorr[i][i], 1.0f);
        EXPECT_EQ(d.GenCorr[i][i], 1.0f);
        // Goes over the full matrices, so pairs that were not edited must be symmetric after the
        // store too.
        for (int j = 1; j <= 4; ++j) {
            EXPECT_EQ(d.PhenCorr[i][j], d.PhenCorr[j][i]);
            EXPECT_EQ(d.GenCorr[i][j], d.GenCorr[j][i]);
        }
    }
    EXPECT_FLOAT_EQ(d.Heritabilities[3], 0.25f);
    EXPECT_EQ(d.EconWeights[1], 0.123456789012345);
    EXPECT_EQ(d.PopMaleSurvival, 0.0f);      // an emptied cell stores 0
    EXPECT_EQ(d.SystemName, "Sheep ");       // names are stored as typed
    EXPECT_EQ(d.MaternalDeviations[1][2], 42.0f);
    EXPECT_TRUE(dataViewWindow()->lines().join('\n').contains("  .3 "));
}

TEST_F(EditCore, NonNumericCellIsNamedAndNothingIsStored)
{
    const CoreData before = core();
    ShowEditCore();
    EditCoreWindow& w = *editCoreWindow();
    // A valid edit beside the bad one: it must stay out of the record as well, which shows that
    // all cells are checked before the first is written.
    type(w, "Th2(0)", "0.4");
    type(w, "Tsd(1)", "1,5");
    type(w, "pname", "Changed");
    w.okClicked();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains("1,5"));
    EXPECT_TRUE(ui.messages[0].text.contains("standard deviation of trait 2"));
    EXPECT_TRUE(sameBits(before, core()));
    w.saveClicked();                         // Save stores first, so it stops as well
    EXPECT_EQ(saves, 0);
    // Only the bad cell is corrected. The editor has kept the other two edits, so the Save below
    // stores 0.4 and "Changed" without their being typed again.
    type(w, "Tsd(1)", "1.5");
    w.saveClicked();
    EXPECT_EQ(saves, 1);
    EXPECT_FLOAT_EQ(core().Heritabilities[1], 0.4f);
    EXPECT_EQ(core().SystemName, "Changed");
}

// A cell keeps every key typed, over any starting text; the store then refuses what is no
// number, so a comma or a letter never turns into another number unseen.
TEST_F(EditCore, TypedKeysAreKeptAndTheStoreRefusesWhatIsNoNumber)
{
    const struct { const char* cell; const char* typed; const char* what; } rows[] = {
        {"Th2(0)", "0,5", "heritability of trait 1"},
        {"Tsd(1)", "abc", "standard deviation of trait 2"},
        {"Tew(2)", "1x", "economic weight of trait 3"},
        {"Corrs(4)", "-,3", "phenotypic correlation of traits 1 and 4"},
    };
    const CoreData before = core();
    ShowEditCore();
    EditCoreWindow& w = *editCoreWindow();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        QLineEdit* box = w.cell(QString::fromLatin1(r.cell));
        // Kept so that the cell can be put back at the end of the round; otherwise the next row
        // would start with two bad cells and the message might name the wrong one.
        const QString shown = box->text();
        typeKeys(box, QString::fromLatin1(r.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(r.typed));
        ui.messages.clear();
        w.okClicked();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.contains(QString::fromLatin1(r.typed)));
        EXPECT_TRUE(ui.messages[0].text.contains(QString::fromLatin1(r.what)));
        EXPECT_TRUE(sameBits(before, core()));
        typeKeys(box, shown);
    }
}

// A number the cell's field cannot hold is named as a number out of range, with the range;
// text that is no number ("abc", "1,5") is still refused as such. Nothing is stored either way.
TEST_F(EditCore, OutOfRangeNumberIsToldWithItsRange)
{
    // The range told is that of the field's own type: single precision for Tstru and Corrs, double
    // for Tew. The message quotes the text without its outer spaces, so " -4E38 " appears as
    // -4E38, and "\r" separates its two lines.
    const struct { const char* cell; const char* typed; const char* text; } rows[] = {
        {"Tstru(0)", "1E300",
         "1E300 is outside the range of the number of breeding males (-3.4028235E+38 to 3.4028235E+38): please correct it."
         "\rNothing was stored."},
        {"Corrs(3)", " -4E38 ",
         "-4E38 is outside the range of the genetic correlation of traits 1 and 3 (-3.4028235E+38 to 3.4028235E+38): please "
         "correct it.\rNothing was stored."},
        {"Tstru(0)", "3.4028236E38",
         "3.4028236E38 is outside the range of the number of breeding males (-3.4028235E+38 to 3.4028235E+38): please "
         "correct it.\rNothing was stored."},
        {"Tew(0)", "1E400",
         "1E400 is outside the range of the economic weight of trait 1 (-1.7976931348623157E+308 to 1.7976931348623157E+308): please "
         "correct it.\rNothing was stored."},
        {"Tstru(0)", "abc", "\"abc\" is not a number: please correct the number of breeding males.\rNothing was stored."},
        {"Tstru(1)", "1,5", "\"1,5\" is not a number: please correct the number of breeding females.\rNothing was stored."},
    };
    const CoreData before = core();
    ShowEditCore();
    EditCoreWindow& w = *editCoreWindow();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        const QString shown = w.cell(QString::fromLatin1(r.cell))->text();
        // An edit that is valid by itself, so sameBits also shows that nothing else was stored
        // along with the refused cell.
        type(w, "pname", "Changed");
        type(w, r.cell, QString::fromLatin1(r.typed));
        ui.messages.clear();
        w.okClicked();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text.toStdString(), r.text);
        EXPECT_TRUE(sameBits(before, core()));
        // Puts the good text back, so that each round, and the final store after the loop, has no
        // other cell at fault.
        type(w, r.cell, shown);
    }
    // Up to the largest single-precision number the field holds, the value is stored.
    type(w, "Tstru(0)", "3.4028235E+38");
    ui.messages.clear();
    w.okClicked();
    EXPECT_TRUE(ui.messages.empty());
    // The typed 3.4028235E+38 is slightly above the true maximum of about 3.40282347E+38 but
    // rounds to it, so it has to be accepted. 3.4028236E38 in the table lies past the halfway
    // point of about 3.40282357E+38 and is refused. A plain comparison in double precision would
    // refuse both.
    EXPECT_EQ(core().PopBreedingMales, std::numeric_limits<float>::max());
}

TEST_F(EditCore, OneEditorAndFileOpenDisabledWhileItExists)
{
    ShowEditCore();
    EditCoreWindow* w = editCoreWindow();
    type(*w, "Thd(0)", "9");
    ShowEditCore();                          // a second show neither refills nor stores
    EXPECT_EQ(editCoreWindow(), w);
    EXPECT_EQ(w->cell("Thd(0)")->text(), "9");
    EXPECT_NE(core().HeterosisDirect[1], 9.0f);
    EXPECT_FALSE(fileOpenEnabled);
    w->findChild<QPushButton*>("Cancel")->click();
    // The lookup gives null only after the deferred delete has run, so it is sent before the
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editCoreWindow(), nullptr);
    EXPECT_TRUE(fileOpenEnabled);
    EXPECT_NE(core().HeterosisDirect[1], 9.0f);   // closing discards unstored edits
}

TEST_F(EditCore, RecalcStoresIndexInputsAndShowsNewWeights)
{
    CoreData& d = core();
    ShowEditCore();
    EditCoreWindow& w = *editCoreWindow();
    // Identity correlations: each weight is h² × economic weight.
    for (int p = 0; p < 12; ++p) type(w, QString("Corrs(%1)").arg(p).toLatin1().constData(), "0");
    type(w, "Tew(0)", ".123456");
    type(w, "Thd(0)", "77");                 // not an index input: stays unstored
    // Zeros in all twelve cells, with the diagonals that a store sets to 1, make both correlation
    // matrices the identity. No trait then affects another's weight: a heritability of 0.4, for
    // example, would give 0.4 × 0.123456 = 0.0493824.
    const double h2 = d.Heritabilities[1];
    bool dialogSeen = false;
    // Has to be queued before recalcClicked, which does not return until the modal dialog is
    // closed. The dialog's own event loop fires the timer, and the click on OK ends that loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CalcSelIndexDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialogSeen = true;
        dialog->findChild<QPushButton*>("OK")->click();
    });
    w.recalcClicked();
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(d.EconWeights[1], 0.123456);
    EXPECT_NEAR(d.IndexWeights[1], h2 * 0.123456, 1e-7);
    // The recalculation stores only the cells it needs as input; the typed 77 waits in its cell
    // until the OK further down.
    EXPECT_NE(d.HeterosisDirect[1], 77.0f);
    // The cell shows the new weight cut to five characters, so its text is less exact than the
    // stored double. The OK below must not read that text back into the record.
    EXPECT_EQ(w.cell("Tiw(0)")->text(), strN(5, d.IndexWeights[1]));
    // The shown weight stands for the stored one: OK now leaves it as it is.
    const double weight = d.IndexWeights[1];
    w.okClicked();
    EXPECT_EQ(d.IndexWeights[1], weight);
    EXPECT_EQ(d.HeterosisDirect[1], 77.0f);

    // A typed weight is stored whole before the dialog, which is cancelled: its cell then shows
    // it in five characters.
    type(w, "Tiw(1)", ".123456");
    // A new timer for the second dialog, as a single shot fires once. Cancel here gives up the
    // calculation but not the input stored before it.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<CalcSelIndexDialog*>(QApplication::activeModalWidget()))
            dialog->findChild<QPushButton*>("Cancel")->click();
    });
    w.recalcClicked();
    // All six typed digits are in the record, although the cell is then rewritten as ".1235".
    EXPECT_EQ(d.IndexWeights[2], 0.123456);
    EXPECT_EQ(w.cell("Tiw(1)")->text(), ".1235");
}

TEST_F(EditCore, CannotBeShrunkPastItsCells)
{
    ShowEditCore();
    EditCoreWindow* w = editCoreWindow();
    ASSERT_TRUE(w);
    w->resize(1, 1);
    QCoreApplication::processEvents();
    // Every control stays within the window: no bare title bar.
    EXPECT_GE(w->width(), w->childrenRect().right() + 1);
    // QRect's right() and bottom() name the last pixel inside the rectangle, hence the + 1:
    // controls whose last row is 399 need a height of 400.
    EXPECT_GE(w->height(), w->childrenRect().bottom() + 1);
}
