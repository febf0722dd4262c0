/*
 * Checks the caption tables, the English language file and the way texts reach Qt widgets. The
 * table tests walk captionWindowClasses() and captionTable() and compare the keys with
 * LangTexts::allKeys(). The file test reads raw bytes, checks the column layout, then loads the
 * lines and reads texts back through LT(). The widget tests store a few texts, build small windows
 * whose children carry object names, and run applyCaptions() or a setter on them. LangTexts is one
 * shared store, so the fixture empties it around each test.
 */
#include "Captions.h"
#include "LangTexts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tavir;

namespace {

// The application object must exist before the first QWidget is built. A function-local static
// creates it on the first call and returns the same one afterwards, since Qt allows only one per
// process.
QApplication& app()
{
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these have
    // to be static and not locals of one call.
    static int argc = 1;
    static char name[] = "captions_test";
    static char* argv[] = {name, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

// Window class -> key family, one window per family (019 has none).
const QMap<QString, QString>& families()
{
    // Class names are case-sensitive here, hence the lower-case "mate". The number becomes the key
    // prefix: "Loops" with "018" stands for keys that begin with "FV018_".
    static const QMap<QString, QString> map = {
        {"Ages", "001"}, {"BreedTrait", "002"}, {"CalcSelIndex", "003"}, {"Connect", "004"},
        {"Contributions", "005"}, {"Cross", "006"}, {"CrossTable", "007"}, {"DataView", "008"},
        {"Desire", "009"}, {"Diversity", "010"}, {"EditCore", "011"}, {"Ellipse", "012"},
        {"Tavir", "013"}, {"Index22", "014"}, {"LangFrm", "015"}, {"Launcher", "016"},
        {"Loci", "017"}, {"Loops", "018"}, {"mate", "020"}, {"Nucleus", "021"},
        {"PopQTL", "022"}, {"Popsim", "023"}, {"PopsimMT", "024"}, {"Relatives", "025"},
        {"Sel", "026"}, {"SireBr", "027"},
    };
    return map;
}

QString keyOf(const CaptionStore& s) { return QString::fromLatin1(s.key); }

// Caption keys that no setter stores.
bool storedByNoSetter(const QString& key)
{
    // The Ellipse window caption and the whole 019 family; the completeness check leaves these out
    // of the keys it expects.
    return key == QLatin1String("FV012_0001") || key.startsWith(QLatin1String("FV019_"));
}

class CaptionsTest : public ::testing::Test {
protected:
    // app() comes first because the test bodies build widgets. Clearing gives each test only the
    // texts it stores itself.
    void SetUp() override { app(); LangTexts::instance().clear(); }
    void TearDown() override { LangTexts::instance().clear(); }
    static void setText(const char* key, const QString& text)
    {
        LangTexts::instance().store(QString::fromLatin1(key), text);
    }
};

} // namespace

// Compares each table with the family map, row by row. A failure inside the loop names the window
// through SCOPED_TRACE.
TEST_F(CaptionsTest, EveryWindowHasATableOfItsOwnFamilyInKeyOrder)
{
    EXPECT_EQ(QSet<QString>(captionWindowClasses().begin(), captionWindowClasses().end()),
              QSet<QString>(families().keyBegin(), families().keyEnd()));
    // The comparison of sets above would hide a class listed twice; the count does not.
    EXPECT_EQ(captionWindowClasses().size(), 26);

    for (auto it = families().begin(); it != families().end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const auto table = captionTable(it.key());
        // An assertion and not an expectation, because table.front() below must not be called on
        // an empty span.
        ASSERT_FALSE(table.empty());
        // An empty string sorts before every key, so the first row passes the order check.
        QString previous;
        for (const CaptionStore& s : table) {
            const QString key = keyOf(s);
            EXPECT_TRUE(LangTexts::isKey(key)) << s.key;
            EXPECT_TRUE(key.startsWith(QLatin1String("FV") + it.value() + QLatin1Char('_'))) << s.key;
            // Text order equals number order because the numbers are padded with zeros:
            // "FV018_0009" is below "FV018_0010". Being strict, the check also rejects a repeated
            // key.
            EXPECT_GT(key, previous) << "stores out of key order at " << s.key;
            EXPECT_NE(QString::fromLatin1(s.control), QString()) << s.key;
            if (s.property == CaptionProperty::WindowCaption) {
                EXPECT_EQ(QString::fromLatin1(s.control), it.key()) << s.key;
                // Together with the strict order this allows at most one window caption in a
                // table.
                EXPECT_TRUE(key.endsWith(QLatin1String("_0001"))) << s.key;
            }
            previous = key;
        }
        // Every window captions itself first, except Ellipse, which builds its own caption.
        const bool captionFirst = table.front().property == CaptionProperty::WindowCaption;
        // Compares two truth values, so it fails both when Ellipse gains a window caption and when
        // another window loses its own.
        EXPECT_EQ(captionFirst, it.key() != QLatin1String("Ellipse"));
    }
}

TEST_F(CaptionsTest, SettersStoreEveryCaptionKeyExactlyOnce)
{
    QStringList stored;
    for (const QString& cls : captionWindowClasses()) {
        for (const CaptionStore& s : captionTable(cls)) stored << keyOf(s);
    }
    // The sum of rows over all 26 tables; adding or removing a row means changing this number.
    EXPECT_EQ(stored.size(), 799);
    const QSet<QString> unique(stored.begin(), stored.end());
    // The set drops duplicates, so equal sizes prove that no key occurs twice, even across tables.
    EXPECT_EQ(unique.size(), stored.size()) << "a key is stored twice";

    QSet<QString> expected;
    for (const QString& key : LangTexts::allKeys()) {
        // Keeps caption keys and passes over the message keys, which begin with "MV".
        if (key.startsWith(QLatin1String("FV")) && !storedByNoSetter(key)) expected.insert(key);
    }
    // Equality works both ways: it finds a key that no table stores and a row whose key is
    // unknown.
    EXPECT_EQ(unique, expected);
    EXPECT_FALSE(unique.contains(QStringLiteral("FV012_0001")));
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(unique.contains(QStringLiteral("FV019_000%1").arg(n)));
}

// Window classes must match in case, unlike control names, which are also found when their case
// differs. An unknown or empty class gives an empty table.
TEST_F(CaptionsTest, TableLookupIsExact)
{
    EXPECT_FALSE(captionTable(QStringLiteral("mate")).empty());
    EXPECT_TRUE(captionTable(QStringLiteral("Mate")).empty());
    EXPECT_TRUE(captionTable(QStringLiteral("popsim")).empty());
    EXPECT_TRUE(captionTable(QString()).empty());
    EXPECT_EQ(captionTable(QStringLiteral("Popsim")).size(), 102u);
    EXPECT_EQ(captionTable(QStringLiteral("Ellipse")).size(), 26u);
    EXPECT_EQ(captionTable(QStringLiteral("Connect")).size(), 21u);
    EXPECT_EQ(captionTable(QStringLiteral("Diversity")).size(), 49u);
}

TEST_F(CaptionsTest, EnglishFileHasFixedColumnsAndEveryCaptionKey)
{
    QFile file(QStringLiteral(TAVIR_ENGLISH_LNG));
    // Opened without the Text flag, so no platform turns CR LF into LF before the line ends are
    // checked.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << TAVIR_ENGLISH_LNG;
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "every line ends with CR LF";

    // Texts that the window designs leave empty: starting texts of Diversity's boxes, and
    // Popsim's parts of composed texts that English does not need.
    const QSet<QString> emptyTexts = {"FV010_0038", "FV010_0046", "FV010_0047", "FV010_0048",
                                      "MV023_0009", "MV023_0038", "MV023_0050", "MV023_0053", "MV023_0054",
                                      "MV023_0069", "MV023_0070", "MV022_0009", "MV024_0009", "MV024_0038",
                                      "MV024_0054", "MV024_0055"};

    QList<QByteArray> lines = bytes.split('\n');
    // The file ends with a line feed, so split() leaves one empty piece at the end.
    lines.removeLast();
    QSet<QString> seen;
    QString previous;
    QStringList textLines;
    for (QByteArray line : lines) {
        line.chop(1); // the CR
        SCOPED_TRACE(line.toStdString());
        // Columns count from 0: 31 characters, the key in 31 to 40, a blank in 41 and the text
        // from 42. A line of exactly 42 characters has an empty text, and a shorter one would make
        // at(41) invalid.
        ASSERT_GE(line.size(), 42);
        const QString key = QString::fromLatin1(line.mid(31, 10));
        EXPECT_TRUE(LangTexts::isKey(key));
        EXPECT_EQ(line.at(41), ' ');
        EXPECT_FALSE(seen.contains(key)) << "key twice";
        // "FV" sorts before "MV", so all captions must come before the messages.
        EXPECT_GT(key, previous) << "lines not ordered by key";
        seen.insert(key);
        previous = key;
        const QByteArray text = line.mid(42);
        if (!emptyTexts.contains(key)) {
            EXPECT_FALSE(text.isEmpty());
        }
        // Keeps the whole line without its CR, leading columns included, as loadLines() gets it
        // below.
        textLines << QString::fromLatin1(line);
    }
    // Every message family: every key present with a text (015 and 019 have no message keys).
    const QStringList completeMessageFamilies = {"001", "002", "003", "004", "005", "006", "007", "008", "009",
                                                 "010", "011", "012", "013", "014", "016", "017", "018", "020",
                                                 "021", "022", "023", "024", "025", "026", "027", "028", "029"};
    for (const QString& key : LangTexts::allKeys()) {
        // Compared as text with both ends included, which exempts the 15 keys from 0023 to 0037.
        const bool readByNobody = key >= QLatin1String("MV013_0023") && key <= QLatin1String("MV013_0037");
        // mid(2, 3) cuts the family out of the key: "MV013_0023" gives "013".
        if (key.startsWith(QLatin1String("FV")) || (completeMessageFamilies.contains(key.mid(2, 3)) && !readByNobody)) {
            EXPECT_TRUE(seen.contains(key)) << key.toStdString();
        }
    }

    // Loaded as a language file, texts keep their blanks and access-key marks.
    LangTexts::instance().loadLines(textLines);
    EXPECT_EQ(LT("FV016_0008"), QStringLiteral("    Launch a Tavir simulation module: "));
    EXPECT_EQ(LT("FV013_0017"), QStringLiteral("&Loci  - From genes to genetic variance"));
    EXPECT_EQ(LT("FV023_0007"), QStringLiteral("   Y       X  "));
    EXPECT_EQ(LT("FV002_0003"), QStringLiteral("      You must select exacly   breed and   trait"));
    EXPECT_EQ(LT("FV010_0038"), QString());
}

TEST_F(CaptionsTest, SetterPutsTextsOnTheNamedControls)
{
    setText("FV004_0001", QStringLiteral("Links between herds"));
    setText("FV004_0002", QStringLiteral("Go"));
    setText("FV004_0003", QStringLiteral("Run a new simulation"));
    setText("FV004_0006", QStringLiteral("Progeny rows"));
    setText("FV004_0007", QStringLiteral("Rows generated"));
    setText("FV004_0010", QStringLiteral("Phenotypic SD"));

    // The window lives on the stack and owns its children, so the plain new calls below need no
    // delete.
    QWidget window;
    window.setObjectName(QStringLiteral("Connect"));
    auto* run = new QPushButton(QStringLiteral("Run"), &window);
    run->setObjectName(QStringLiteral("resetButton"));
    auto* rows = new QGroupBox(QStringLiteral("Rows"), &window);
    rows->setObjectName(QStringLiteral("Frame3"));
    // Sits inside the group box and not directly in the window, which shows that the search goes
    // below the first level.
    auto* sd = new QLineEdit(QStringLiteral("12.5"), rows); // a grandchild
    sd->setObjectName(QStringLiteral("StdDevTextBox"));

    // The window caption and the five stores of its three controls; the others are missing.
    EXPECT_EQ(applyCaptions(&window, captionTable(QStringLiteral("Connect"))), 6);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Links between herds"));
    EXPECT_EQ(run->text(), QStringLiteral("Go"));
    EXPECT_EQ(run->toolTip(), QStringLiteral("Run a new simulation"));
    EXPECT_EQ(rows->title(), QStringLiteral("Progeny rows"));
    EXPECT_EQ(rows->toolTip(), QStringLiteral("Rows generated"));
    EXPECT_EQ(sd->toolTip(), QStringLiteral("Phenotypic SD"));
    EXPECT_EQ(sd->text(), QStringLiteral("12.5")) << "a tool tip store leaves the box's content";
}

TEST_F(CaptionsTest, MenusArrayElementsAndNamesInOtherCase)
{
    setText("FV023_0085", QStringLiteral("&Archivo"));
    setText("FV023_0086", QStringLiteral("&Abrir simulacion"));
    setText("FV023_0074", QStringLiteral("Tipo de seleccion"));
    setText("FV009_0008", QStringLiteral("Fijar"));

    QWidget popsim;
    auto* bar = new QMenuBar(&popsim);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* read = file->addAction(QStringLiteral("&Open simulation previously saved"));
    read->setObjectName(QStringLiteral("ReadResults"));
    auto* type = new QGroupBox(&popsim);
    type->setObjectName(QStringLiteral("Frame3D2")); // the tables name it Frame3d2
    SetCaptionsPopsim(&popsim);
    EXPECT_EQ(file->title(), QStringLiteral("&Archivo"));
    EXPECT_EQ(read->text(), QStringLiteral("&Abrir simulacion"));
    EXPECT_EQ(type->title(), QStringLiteral("Tipo de seleccion"));

    QWidget desire;
    auto* fix1 = new QCheckBox(QStringLiteral("Check1"), &desire);
    fix1->setObjectName(QStringLiteral("FixDesire(1)"));
    auto* fix2 = new QCheckBox(QStringLiteral("Check1"), &desire);
    fix2->setObjectName(QStringLiteral("FixDesire(2)"));
    SetCaptionsDesire(&desire);
    EXPECT_EQ(fix1->text(), QStringLiteral("Fijar"));
    EXPECT_EQ(fix2->text(), QStringLiteral("Check1")) << "only element 1 has a key";
}

TEST_F(CaptionsTest, MissingControlsAreSkipped)
{
    setText("FV023_0001", QStringLiteral("POPSIM"));
    QWidget bare;
    // Of the 102 Popsim rows only the window caption finds a target, as it needs no named control.
    EXPECT_EQ(applyCaptions(&bare, captionTable(QStringLiteral("Popsim"))), 1);
    EXPECT_EQ(bare.windowTitle(), QStringLiteral("POPSIM"));
    EXPECT_EQ(applyCaptions(nullptr, captionTable(QStringLiteral("Popsim"))), 0);
    // Nothing to compare here: the test passes if the setter returns normally for a null window.
    SetCaptionsPopsim(nullptr);
}

TEST_F(CaptionsTest, TextsArriveUnchangedAndMissingTextsBlankTheControl)
{
    setText("FV023_0041", QStringLiteral("  &Zip  "));
    setText("FV026_0003", QStringLiteral("Medias"));
    // FV026_0002 has no text: the language file lacked its line.

    QWidget popsim;
    auto* zip = new QPushButton(QStringLiteral("&Zip to end"), &popsim);
    zip->setObjectName(QStringLiteral("GraphZip"));
    SetCaptionsPopsim(&popsim);
    EXPECT_EQ(zip->text(), QStringLiteral("  &Zip  "));

    QWidget sel;
    auto* change = new QPushButton(QStringLiteral("Change breed or trait ..."), &sel);
    change->setObjectName(QStringLiteral("Change"));
    auto* results = new QPushButton(QStringLiteral("Show generation means"), &sel);
    results->setObjectName(QStringLiteral("Results"));
    SetCaptionsSel(&sel);
    // The row is applied although its text is missing, so an incomplete language file shows up as
    // an empty button.
    EXPECT_EQ(change->text(), QString()) << "no fallback to the design-time text";
    EXPECT_EQ(results->text(), QStringLiteral("Medias"));
}

// An "&" in a label's text marks its access key, as on a button: the text stays as stored,
// the label shows it without the "&", and the key takes the focus to the control after it.
TEST_F(CaptionsTest, LabelAccessKeysLeadToTheNextControl)
{
    setText("FV026_0007", QStringLiteral("Media &inicial"));
    setText("FV026_0008", QStringLiteral("Rock && roll"));
    setText("FV026_0013", QStringLiteral("&Desvio"));
    QWidget sel;
    auto* initial = new QLabel(&sel);
    initial->setObjectName(QStringLiteral("Label5"));
    auto* off = new QLineEdit(&sel);
    // Stands between the label and the next box but is disabled, so it cannot take the focus and
    // must be passed over.
    off->setEnabled(false);
    auto* mean = new QLineEdit(&sel);
    auto* size = new QLabel(&sel);
    size->setObjectName(QStringLiteral("Label4"));
    auto* sdBox = new QLineEdit(&sel);
    auto* sd = new QLabel(&sel);
    sd->setObjectName(QStringLiteral("Label3"));
    // This box was created before its label, so a search for the following control would not find
    // it; the buddy can only survive if the setter leaves it alone.
    sd->setBuddy(sdBox);
    SetCaptionsSel(&sel);

    EXPECT_EQ(initial->text(), QStringLiteral("Media &inicial"));
    EXPECT_EQ(initial->buddy(), mean) << "the next control that takes the focus";
    // Equal size hints show that the "&" takes no room, since the reference label has the same
    // text without it.
    EXPECT_EQ(initial->sizeHint(), QLabel(QStringLiteral("Media inicial")).sizeHint());
    // sdBox follows this label and would have become its buddy if the doubled mark had counted as
    // a key.
    EXPECT_EQ(size->buddy(), nullptr) << "\"&&\" marks no key";
    EXPECT_EQ(sd->buddy(), sdBox) << "a label's own buddy stays";
}

// Both windows hold a button of the same name, so a search through all windows of the application
// would change the first one as well.
TEST_F(CaptionsTest, SetterCaptionsOnlyTheWindowItIsGiven)
{
    setText("FV017_0002", QStringLiteral("Again"));
    QWidget first, second;
    auto* rerun1 = new QPushButton(QStringLiteral("ReRun"), &first);
    rerun1->setObjectName(QStringLiteral("ReRun"));
    auto* rerun2 = new QPushButton(QStringLiteral("ReRun"), &second);
    rerun2->setObjectName(QStringLiteral("ReRun"));
    SetCaptionsLoci(&second);
    EXPECT_EQ(rerun1->text(), QStringLiteral("ReRun"));
    EXPECT_EQ(rerun2->text(), QStringLiteral("Again"));
}
