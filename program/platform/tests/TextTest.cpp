#include "DecimalCommaLocale.h"
#include "FileFaults.h"
#include "FreeFormatReader.h"
#include "NumberText.h"
#include "TextFile.h"
#include "WorkNumbers.h"

#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

using namespace tavir;

TEST(TextFile, Windows1252RoundTrip)
{
    QByteArray bytes;
    for (int b = 0x20; b < 0x100; ++b) bytes.append(static_cast<char>(b));
    const QString text = decodeWindows1252(bytes);
    EXPECT_EQ(text[0x80 - 0x20], QChar(0x20AC));   // euro sign
    EXPECT_EQ(text[0xF1 - 0x20], QChar(0xF1));     // n with tilde
    EXPECT_EQ(encodeWindows1252(text), bytes);
}

TEST(TextFile, SplitLinesAcceptsEveryLineEnd)
{
    EXPECT_EQ(splitLines("a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines("a\r\n\r\n"), (QStringList{"a", ""}));
    EXPECT_EQ(splitLines("last line without end"), (QStringList{"last line without end"}));
}

TEST(TextFile, WritesCrlfAndKeepsOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.txt");
    ASSERT_TRUE(writeTextLines(path, {"Año", "b"}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("A\xF1o\r\nb\r\n"));
    QString err;
    EXPECT_FALSE(writeTextLines(dir.filePath("no/such/folder/x.txt"), {"a"}, &err));
    EXPECT_FALSE(err.isEmpty());

    // A write that fails over an existing file leaves every byte of it; a truncating write
    // would have replaced it.
    const QByteArray old("old\r\ncontent\r\n");
    const QString existing = existingFileThatCannotBeReplaced(dir.path(), old);
    ASSERT_FALSE(existing.isEmpty());
    err.clear();
    EXPECT_FALSE(writeTextLines(existing, {"new"}, &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_NE(err, "Unknown error");
    EXPECT_EQ(fileBytes(existing), old);
}

// Every kind of file has a limit: one byte more is refused by its size before anything is read
// (the files are sparse: hundreds of megabytes that take no disk or memory), with the file's
// size in the reason (not its name: the caller puts that in front), and the caller's text is
// left as it was.
TEST(TextFile, RefusesAFileLargerThanItsKindBeforeReadingIt)
{
    QTemporaryDir dir;
    const TextFileKind kinds[] = {TextFileKind::ParameterFile, TextFileKind::LanguageFile, TextFileKind::PedigreeFile,
                                  TextFileKind::DesireFile,    TextFileKind::DiversityFile, TextFileKind::InputFile,
                                  TextFileKind::ResultsFile,   TextFileKind::WorkFile};
    for (const TextFileKind kind : kinds) {
        const qint64 limit = textFileLimit(kind);
        SCOPED_TRACE(limit);
        EXPECT_GE(limit, 1024 * 1024);   // far above a parameter file of a few kilobytes
        const QString path = dir.filePath("huge.tvr");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_TRUE(f.write("1\r\n") == 3 && f.resize(limit + 1));
        }
        QString content = "kept", why;
        EXPECT_FALSE(readTextFile(path, kind, content, &why));
        EXPECT_EQ(content, "kept");
        EXPECT_TRUE(why.startsWith(QStringLiteral("the file is %1 bytes long, larger than ").arg(limit + 1)))
            << why.toStdString();
        EXPECT_FALSE(why.contains(QStringLiteral("huge"))) << why.toStdString();
        QStringList lines{"kept"};
        EXPECT_FALSE(readTextLines(path, kind, lines));
        EXPECT_EQ(lines, QStringList{"kept"});
    }
    // At the limit exactly, the file is read.
    const QString full = dir.filePath("full.tvr");
    ASSERT_TRUE(writeTextFile(full, QString(textFileLimit(TextFileKind::ParameterFile), QLatin1Char(' '))));
    QString content;
    EXPECT_TRUE(readTextFile(full, TextFileKind::ParameterFile, content));
    EXPECT_EQ(content.size(), textFileLimit(TextFileKind::ParameterFile));
}

// A stream has no size to check: reading stops as soon as it passes the limit.
TEST(TextFile, StopsReadingAnEndlessStreamAtTheLimit)
{
    QString content = "kept", why;
    EXPECT_FALSE(readTextFile("/dev/zero", TextFileKind::ParameterFile, content, &why));
    EXPECT_EQ(content, "kept");
    EXPECT_EQ(why, "the file is longer than 1048576 bytes, larger than a parameter file may be (1048576 bytes at most); "
                   "it was not read.");
}

// The file is named once, and a line only where the fault lies on one.
TEST(TextFile, ProblemTextNamesTheFileAndALineAboveZero)
{
    const struct { int line; const char* problem; const char* text; } rows[] = {
        {0, "the file is 1500513 bytes long", "popsim.inp: the file is 1500513 bytes long"},
        {-1, "the file is 1500513 bytes long", "popsim.inp: the file is 1500513 bytes long"},
        {7, "'1O' is not a number", "popsim.inp: line 7: '1O' is not a number"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(fileProblemText("popsim.inp", r.line, QString::fromLatin1(r.problem)), QString::fromLatin1(r.text));
    }
    // Neither a name nor a problem is taken as a place marker.
    const struct { const char* file; int line; const char* problem; const char* text; } marked[] = {
        {"50%2off.div", 1, "'%1' is not a number", "50%2off.div: line 1: '%1' is not a number"},
        {"run%1%2.txt", 3, "'x' is not a number", "run%1%2.txt: line 3: 'x' is not a number"},
        {"run%1%2.txt", 0, "%3 is missing", "run%1%2.txt: %3 is missing"},
    };
    for (const auto& r : marked) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(fileProblemText(QString::fromLatin1(r.file), r.line, QString::fromLatin1(r.problem)).toStdString(), r.text);
    }
}

TEST(FreeFormatReader, TextAndNumberItems)
{
    FreeFormatReader r(" Beef, cattle\r\n\"Quoted, with comma\"\r\n\r\n 1  2,3\n-.5 1E-05\n  7\n");
    QString t;
    ASSERT_TRUE(r.readText(t)); EXPECT_EQ(t, "Beef");
    ASSERT_TRUE(r.readText(t)); EXPECT_EQ(t, "cattle");
    ASSERT_TRUE(r.readText(t)); EXPECT_EQ(t, "Quoted, with comma");
    ASSERT_TRUE(r.readText(t)); EXPECT_EQ(t, "");
    double d;
    for (double expected : {1.0, 2.0, 3.0, -0.5, 1e-5, 7.0}) {
        ASSERT_TRUE(r.readNumber(d)); EXPECT_DOUBLE_EQ(d, expected);
    }
    EXPECT_FALSE(r.readNumber(d));
    EXPECT_TRUE(r.atEnd());
}

TEST(FreeFormatReader, RefusesWhatIsNotANumberAndNamesTheLine)
{
    FreeFormatReader r("1\n2\n1O\n");
    double d;
    ASSERT_TRUE(r.readNumber(d));
    ASSERT_TRUE(r.readNumber(d));
    EXPECT_FALSE(r.readNumber(d));
    EXPECT_EQ(r.line(), 3);
    EXPECT_EQ(r.problem(), "'1O' is not a number");
}

// A number has one sign at most, and only blanks, tabs, commas and line ends separate items:
// any other character belongs to its item, which is then no number, and the refusal shows it
// by its code.
TEST(FreeFormatReader, OneSignAndOnlyBlanksTabsCommasAndLineEndsBetweenItems)
{
    struct Row { QString text; bool accepted; double value; const char* problem; } rows[] = {
        {QStringLiteral("+5"), true, 5, ""},
        {QStringLiteral("+-5"), false, 0, "'+-5' is not a number"},
        {QStringLiteral("-+5"), false, 0, "'-+5' is not a number"},
        {QStringLiteral("++5"), false, 0, "'++5' is not a number"},
        {QStringLiteral("+-5E1"), false, 0, "'+-5E1' is not a number"},
        {QStringLiteral("5E+-1"), false, 0, "'5E+-1' is not a number"},
        {QStringLiteral("\t5\t,"), true, 5, ""},
        {QStringLiteral("5\u00A0"), false, 0, "'5<U+00A0>' is not a number"},
        {QStringLiteral("\u00A0"), false, 0, "'<U+00A0>' is not a number"},
        {QStringLiteral("\f5"), false, 0, "'<U+000C>5' is not a number"},
        {QStringLiteral("5\u00AD"), false, 0, "'5<U+00AD>' is not a number"},
        {QStringLiteral("\u20AC5"), false, 0, "'\u20AC5' is not a number"},   // the euro sign prints
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        FreeFormatReader r(QStringLiteral("1 ") + row.text + QStringLiteral(" 2\r\n"));
        double d = 7;
        ASSERT_TRUE(r.readNumber(d));
        d = 7;
        EXPECT_EQ(r.readNumber(d), row.accepted);
        EXPECT_EQ(d, row.accepted ? row.value : 7.0);
        EXPECT_EQ(r.problem().toStdString(), row.problem);
        if (row.accepted) {
            ASSERT_TRUE(r.readNumber(d));
            EXPECT_EQ(d, 2);
        }
    }
}

// A refusal quotes its item short: a file of one 10 MB item (or 16 MB of NUL bytes) gives a
// message of a line, not one that takes minutes to show.
TEST(NumberText, RefusalsQuoteAnItemShortAndShowWhatDoesNotPrintByItsCode)
{
    const QString forty(40, u'7');
    struct Row { QString item; const char* quoted; } rows[] = {
        {QString(), "an empty item"},
        {QStringLiteral("1O"), "'1O'"},
        {forty, "'7777777777777777777777777777777777777777'"},
        {forty + u'x', "'7777777777777777777777777777777777777777'... (41 characters)"},
        {QString(10 * 1024 * 1024, u'0') + u'x', "'0000000000000000000000000000000000000000'... (10485761 characters)"},
        {QString(16 * 1024 * 1024, QChar(0)), "'<U+0000><U+0000><U+0000><U+0000><U+0000>'... (16777216 characters)"},
        // A code is shown whole or not at all.
        {QString(39, u'7') + QChar(0xA0), "'777777777777777777777777777777777777777'... (40 characters)"},
        {QStringLiteral("a\rb\u0085\u2007\u200B"), "'a<U+000D>b<U+0085><U+2007><U+200B>'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.quoted);
        EXPECT_EQ(quotedItem(row.item).toStdString(), row.quoted);
    }
    EXPECT_EQ(quotedNumber(QString()).toStdString(), "an empty item, read as 0,");
    EXPECT_EQ(quotedNumber(QStringLiteral("1O")).toStdString(), "'1O'");
    EXPECT_EQ(outsideRangeProblem(QString(), 1, 100).toStdString(), "an empty item, read as 0, is outside 1..100");

    // Through the reader, each kind of refusal.
    const QString huge = QString(10 * 1024 * 1024, u'9');
    const QString cut = QStringLiteral("'9999999999999999999999999999999999999999'... (10485760 characters)");
    const QString sixty = QStringLiteral("123456789012345678901234567890123456789012345678901234567890");
    FreeFormatReader r(huge + u'x' + u' ' + huge + u' ' + QString(huge.size(), u'0') + QStringLiteral(".5 ") + sixty);
    double d = 0;
    float f = 0;
    long l = 0;
    EXPECT_FALSE(r.readNumber(d));
    EXPECT_EQ(r.problem(), QStringLiteral("'9999999999999999999999999999999999999999'... (10485761 characters) is not a number"));
    EXPECT_FALSE(r.readNumber(f));
    EXPECT_EQ(r.problem(), cut + QStringLiteral(" is outside the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)"));
    EXPECT_FALSE(r.readInt(l));
    EXPECT_EQ(r.problem(), QStringLiteral("'0000000000000000000000000000000000000000'... (10485762 characters) is not a whole number"));
    EXPECT_FALSE(r.readInt(l));
    EXPECT_EQ(r.problem(), QStringLiteral("'1234567890123456789012345678901234567890'... (60 characters) is outside the range "
                                          "of a whole-number field (-2147483647 to 2147483647)"));
    EXPECT_EQ(outsideRangeProblem(huge, 0, 1), cut + QStringLiteral(" is outside 0..1"));
}

// The program quotes an item as the libraries do, byte for character.
TEST(NumberText, TheProgramQuotesAsTheLibrariesDo)
{
    for (int b = 0; b < 256; ++b) {
        const std::string bytes(3, static_cast<char>(b));
        SCOPED_TRACE(b);
        EXPECT_EQ(quotedItem(decodeWindows1252(QByteArray::fromStdString(bytes))),
                  decodeWindows1252(QByteArray::fromStdString(worknumbers::quotedItem(bytes))));
    }
    const std::string longItem(100, '\xA0');
    EXPECT_EQ(quotedItem(decodeWindows1252(QByteArray::fromStdString(longItem))).toStdString(),
              worknumbers::quotedItem(longItem));
}

TEST(FreeFormatReader, WholeNumbersSayWhetherTheyAreFractionalOrOutOfRange)
{
    struct Row { const char* text; bool accepted; int value; const char* problem; } rows[] = {
        {"2147483647", true, 2147483647, ""},
        {"-2147483647", true, -2147483647, ""},
        {"2.5", false, 0, "'2.5' is not a whole number"},
        // The item as written, not the value at 6 digits ("1e+11").
        {"99999999999.5", false, 0, "'99999999999.5' is not a whole number"},
        {"-2147483648", false, 0, "'-2147483648' is outside the range of a whole-number field (-2147483647 to 2147483647)"},
        {"2147483648", false, 0, "'2147483648' is outside the range of a whole-number field (-2147483647 to 2147483647)"},
        {"1E300", false, 0, "'1E300' is outside the range of a whole-number field (-2147483647 to 2147483647)"},
        {"21474836470D-1", true, 2147483647, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        FreeFormatReader r{QString::fromLatin1(row.text)};
        int i = 7;
        EXPECT_EQ(r.readInt(i), row.accepted);
        EXPECT_EQ(i, row.accepted ? row.value : 7);
        EXPECT_EQ(r.problem(), QString::fromLatin1(row.problem));
        // Beyond the field's kind, not a fraction: a reader with a range of its own names that.
        EXPECT_EQ(r.outOfRange(), r.problem().contains(QLatin1String("outside")));
    }
}

TEST(FreeFormatReader, SinglePrecisionRefusesValuesBeyondItsRange)
{
    const float most = std::numeric_limits<float>::max();
    struct Row { const char* text; bool accepted; float value; const char* problem; } rows[] = {
        {"3.4E38", true, 3.4e38f, ""}, {"-3.4E38", true, -3.4e38f, ""}, {"1E-50", true, 0.0f, ""},
        // The largest float as its own text, and as a double field writes it, read as it.
        {"3.4028235E38", true, most, ""}, {"-3.4028235E+38", true, -most, ""}, {"3.40282346638529E+38", true, most, ""},
        {"3.4028236E38", false, 0,
         "'3.4028236E38' is outside the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)"},
        {"1E39", false, 0, "'1E39' is outside the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)"},
        {"-1E39", false, 0, "'-1E39' is outside the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)"},
        {"1.8D308", false, 0, "'1.8D308' is outside the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)"},
        {"1E400", false, 0, "'1E400' is outside the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        FreeFormatReader r(QStringLiteral("5\n") + QLatin1String(row.text) + QStringLiteral("\n"));
        float f = 7.0f;
        ASSERT_TRUE(r.readNumber(f));
        f = 7.0f;
        EXPECT_EQ(r.readNumber(f), row.accepted);
        EXPECT_EQ(f, row.accepted ? row.value : 7.0f);   // a refused value leaves the field alone
        EXPECT_EQ(r.line(), 2);
        EXPECT_EQ(r.problem().toStdString(), row.problem);
        EXPECT_EQ(r.outOfRange(), !row.accepted);
    }
}

// Beyond the largest double a number is out of range; below the smallest it reads as 0, the
// nearest double (a denormal reads as itself).
TEST(FreeFormatReader, DoublePrecisionRangeEdges)
{
    const double most = std::numeric_limits<double>::max();
    struct Row { const char* text; bool accepted; double value; const char* problem; } rows[] = {
        {"1.7976931348623157E+308", true, most, ""}, {"-1.7976931348623158D308", true, -most, ""},
        {"1000E305", true, 1e308, ""}, {".00001E313", true, 1e308, ""},
        {"1E-400", true, 0, ""}, {"-1E-400", true, 0, ""}, {".001E-330", true, 0, ""}, {"0E999999", true, 0, ""},
        {"4.94065645841247E-324", true, std::numeric_limits<double>::denorm_min(), ""},
        {"1E400", false, 0,
         "'1E400' is outside the range of a double-precision number (-1.7976931348623157E+308 to 1.7976931348623157E+308)"},
        {"-1.8E308", false, 0,
         "'-1.8E308' is outside the range of a double-precision number (-1.7976931348623157E+308 to 1.7976931348623157E+308)"},
        {"10000E305", false, 0,
         "'10000E305' is outside the range of a double-precision number (-1.7976931348623157E+308 to 1.7976931348623157E+308)"},
        {".0001E313", false, 0,
         "'.0001E313' is outside the range of a double-precision number (-1.7976931348623157E+308 to 1.7976931348623157E+308)"},
        {"1E4O0", false, 0, "'1E4O0' is not a number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        FreeFormatReader r{QLatin1String(row.text)};
        double d = 7;
        EXPECT_EQ(r.readNumber(d), row.accepted);
        EXPECT_EQ(d, row.accepted ? row.value : 7.0);
        EXPECT_EQ(r.problem().toStdString(), row.problem);
        const bool beyond = r.problem().contains(QLatin1String("outside"));
        EXPECT_EQ(r.outOfRange(), beyond);
        double parsed = 7;
        bool parsedBeyond = !beyond;
        EXPECT_EQ(parseNumber(QString::fromLatin1(row.text), parsed, nullptr, NumberField::Double, &parsedBeyond), row.accepted);   // without a reader the same
        EXPECT_EQ(parsed, d);
        EXPECT_EQ(parsedBeyond, beyond);
    }
}

// A reader whose field has a range of its own (a count, a frequency) learns that a number was
// refused for its size alone, and names that range with the item as written.
TEST(FreeFormatReader, OutOfRangeTellsASizeRefusalFromAFormOne)
{
    enum Kind { Double, Single, Whole };
    const QString longNumber = QStringLiteral("1") + QString(400, u'0');   // read from the string, not the buffer
    struct Row { QString text; Kind kind; bool outOfRange; } rows[] = {
        {QStringLiteral("1E400"), Double, true}, {longNumber, Double, true}, {QStringLiteral("1E39"), Single, true},
        {QStringLiteral("3E9"), Whole, true},    {QStringLiteral("1O"), Double, false}, {QStringLiteral("2.5"), Whole, false},
        {longNumber + u'x', Double, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.left(20).toStdString());
        FreeFormatReader r(QStringLiteral("1E400 ") + row.text);
        double d = 0;
        float f = 0;
        long l = 0;
        ASSERT_FALSE(r.readNumber(d));
        ASSERT_TRUE(r.outOfRange());
        EXPECT_FALSE(row.kind == Double ? r.readNumber(d) : row.kind == Single ? r.readNumber(f) : r.readInt(l));
        EXPECT_EQ(r.outOfRange(), row.outOfRange);
        EXPECT_EQ(r.item(), row.text);
    }
    EXPECT_EQ(outsideRangeProblem(QStringLiteral("1E400"), -32767, 32767).toStdString(), "'1E400' is outside -32767..32767");
    EXPECT_EQ(outsideRangeProblem(QStringLiteral("-.5"), 0, 1).toStdString(), "'-.5' is outside 0..1");
}

TEST(NumberText, PrintNumberRows)
{
    struct Row { double value; int digits; const char* text; } rows[] = {
        {0.25, 7, " .25 "}, {-0.4, 7, "-.4 "}, {1e-5, 7, " 1E-05 "}, {0.0001, 7, " .0001 "},
        {0, 7, " 0 "}, {200, 7, " 200 "}, {-5, 7, "-5 "}, {0.85f, 7, " .85 "},
        {1.5, 15, " 1.5 "}, {0.123456789012345, 15, " .123456789012345 "},
        {12345678, 7, " 1.234568E+07 "}, {1234567, 7, " 1234567 "}, {350, 7, " 350 "}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(printNumber(r.value, r.digits).toStdString(), r.text);
    }
}

TEST(NumberText, PrintedNumbersReadBackToTheirDigits)
{
    for (double v : {0.1, 1.0 / 3.0, -2.718281828459045, 123456.789, 9.87654e-9, 3.4e12}) {
        SCOPED_TRACE(v);
        double back = 0;
        ASSERT_TRUE(parseNumber(numberText(v, 15), back));
        EXPECT_NEAR(back, v, std::abs(v) * 1e-14);
        ASSERT_TRUE(parseNumber(numberText(v, 7), back));
        EXPECT_NEAR(back, v, std::abs(v) * 1e-6);
    }
    double back = 0;
    ASSERT_TRUE(parseNumber(numberText(0.85, 7), back));
    EXPECT_EQ(static_cast<float>(back), 0.85f);   // typed values come back exactly
}

TEST(NumberText, RoundingToTheFieldMatchesPrintf)
{
    // Values needing more digits than the field keeps are rounded as printf's %.*e rounds them.
    std::uint64_t state = 12345;
    auto next = [&] { state = state * 6364136223846793005ULL + 1442695040888963407ULL; return state >> 11; };
    for (int i = 0; i < 5000; ++i) {
        const double v = (static_cast<double>(next()) / 9007199254740992.0 - 0.5) * std::pow(10.0, static_cast<int>(next() % 24) - 12);
        for (int digits : {7, 15}) {
            const double shown = digits <= 7 ? static_cast<double>(static_cast<float>(v)) : v;
            char want[64];
            std::snprintf(want, sizeof want, "%.*e", digits - 1, shown);
            double back = 0;
            ASSERT_TRUE(parseNumber(numberText(v, digits), back)) << numberText(v, digits).toStdString();
            EXPECT_EQ(back, std::strtod(want, nullptr)) << v << " " << digits;
        }
    }
}

// Number items of forms no other reader test holds: the D exponent reads, and what is no
// decimal number (infinity, NaN, hexadecimal, a sign or point alone, two points, an empty
// exponent) is refused as written.
TEST(FreeFormatReader, NumberItemsOfOddFormsReadOrAreRefused)
{
    struct Row { const char* item; double value; const char* problem; } rows[] = {
        {"1D-2", 0.01, ""}, {"7d1", 70, ""},
        {"inf", 0, "'inf' is not a number"}, {"nan", 0, "'nan' is not a number"},
        {"0x10", 0, "'0x10' is not a number"}, {".", 0, "'.' is not a number"},
        {"-", 0, "'-' is not a number"}, {"1.5.2", 0, "'1.5.2' is not a number"},
        {"1e", 0, "'1e' is not a number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        const bool ok = !*row.problem;
        double got = -1;
        FreeFormatReader r(QStringLiteral(" ") + QLatin1String(row.item) + QStringLiteral("\r\n"));
        EXPECT_EQ(r.readNumber(got), ok);
        EXPECT_EQ(r.problem().toStdString(), row.problem);
        EXPECT_EQ(got, ok ? row.value : -1);
    }
}

// The reader shares the caller's text and never writes to it, so the text of a file is held
// once, and an item is read where it lies in it, however long.
TEST(FreeFormatReader, ReadsTheCallersTextInPlace)
{
    const QString longItem(1000, u'9');
    QString content = QStringLiteral("1 ") + longItem + QStringLiteral(" 7x\r\nBeef, cattle\r\nlast line\r\n");
    const QChar* const text = content.constData();
    FreeFormatReader r(content);
    double d = 0;
    QString name;
    QStringView line;
    ASSERT_TRUE(r.readNumber(d));
    EXPECT_FALSE(r.readNumber(d));
    EXPECT_EQ(r.item().constData(), text + 2);
    EXPECT_EQ(r.item().size(), longItem.size());
    EXPECT_FALSE(r.readNumber(d));
    EXPECT_EQ(r.item().constData(), text + 3 + longItem.size());
    ASSERT_TRUE(r.readText(name) && r.skipText());
    EXPECT_EQ(name, QStringLiteral("Beef"));
    ASSERT_TRUE(r.readLine(line));
    EXPECT_EQ(line, QStringLiteral("last line"));
    EXPECT_EQ(line.constData(), content.constData() + content.indexOf(QStringLiteral("last")));
    EXPECT_FALSE(content.isDetached());   // still shared with the reader
    EXPECT_EQ(content.constData(), text);
}

TEST(NumberText, ValIsAPrefixParse)
{
    // prefix: the number text Val reads, which a reader parses to refuse one beyond its field.
    struct Row { const char* text; double value; const char* prefix; } rows[] = {
        {"", 0, ""}, {"abc", 0, ""}, {"12abc", 12, "12"}, {" -3.5", -3.5, "-3.5"}, {".25", 0.25, ".25"},
        {"1e3x", 1000, "1e3"}, {"1e", 1, "1"}, {"+", 0, ""}, {"2,5", 2, "2"}, {"-.", 0, ""},
        {"+1.5D2", 150, "+1.5D2"}, {"1e400", 0, "1e400"}};
    const auto check = [&rows] {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.text);
            EXPECT_DOUBLE_EQ(Val(r.text), r.value);
            EXPECT_EQ(valPrefix(QString::fromLatin1(r.text)), QString::fromLatin1(r.prefix));
        }
    };
    check();
    // The point stays the decimal sign under a locale with a decimal comma.
    DecimalCommaLocale comma;
    ASSERT_TRUE(comma.active()) << DecimalCommaLocale::missing();
    ASSERT_EQ(std::strtod("1.5", nullptr), 1.0);   // the fault this guards against
    check();
}

TEST(NumberText, PrintZones)
{
    // Each item starts at the first zone start (columns 1, 15, 29, ...) at or after the text
    // written so far; an item that ends on a zone boundary is followed at once.
    const QString pad11(11, ' ');
    struct Row { const char* what; PrintLine line; QString text; } rows[] = {
        {"short items", PrintLine().zoned(" 1 ").zoned(" 2 ").nextZone(), " 1 " + pad11 + " 2 " + pad11},
        {"14 characters", PrintLine().zoned(printNumber(-1.234567e-5)).zoned(" 2 "), "-1.234567E-05  2 "},
        {"14, then pad", PrintLine().zoned(printNumber(-1.234567e-5)).nextZone(), "-1.234567E-05 "},
        {"15 characters", PrintLine().zoned(" .123456789012 ").zoned(" 2 "), " .123456789012 " + QString(13, ' ') + " 2 "},
        {"28 characters", PrintLine().plain(QString(28, 'x')).zoned(" 2 "), QString(28, 'x') + " 2 "},
        {"after plain text", PrintLine().plain(" 7 ").nextZone().plain(" 8 "), " 7 " + pad11 + " 8 "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.line.text().toStdString(), r.text.toStdString());
    }
    EXPECT_EQ(printNumber(-1.234567e-5).size(), PrintLine::ZoneWidth);
}
