/*
 * Checks how the text of sim_in.txt becomes a PedflowSettings, and with which message a bad text
 * is refused. The helpers form a chain: file() puts two fixed lines before a body, read() parses
 * the text from memory, and refusal() turns a PedflowStop into its message. The tests then cover
 * refused values, accepted limits and derived counts, line endings, the report name field and the
 * file names the program reserves for itself.
 */
#include "PedflowRun.h"
#include "PedflowSettings.h"
#include "PedflowStop.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pedflow;

namespace {

// Lines 3 .. of a work file after a fixed name and report line.
std::string file(const std::string& body, const char* eol = "\n")
{
    std::string text = std::string("\"run\"") + eol + "\"zqout.txt\"" + eol;
    std::string line;
    std::istringstream in(body);
    while (std::getline(in, line))
        text += line + eol;
    return text;
}

// Notices go to the caller's vector if one is given and otherwise to a local one that is dropped,
// so tests that don't look at them can leave the argument out.
PedflowSettings read(const std::string& text, std::vector<std::string>* notices = nullptr)
{
    std::istringstream in(text);
    std::vector<std::string> local;
    return readSettings(in, notices ? *notices : local);
}

// Returns the message of the stop, or "(accepted)", which equals no expected message, so settings
// that are wrongly accepted fail the comparison. Other exception types pass through and fail the
// test.
std::string refusal(const std::string& text)
{
    try {
        read(text);
    } catch (const PedflowStop& stop) {
        return stop.what();
    }
    return "(accepted)";
}

} // namespace

TEST(PedflowSettings, RefusedSettingsEndTheRunWithTheirConsoleLine)
{
    // Each row changes or cuts off one part of otherwise valid settings, so the message can only
    // come from that part. With 10 males and 15 females the ratio is 1.5, yet BLUP refuses it with
    // the message for a ratio of 1. 1E400 is too large even for a double, while -1D39 fits a
    // double but not a float; both must be reported as out of range and not as malformed. In the
    // last row two of three weights are present, so the file ends inside b_wts.
    struct Row { const char* body; const char* line; } rows[] = {
        {"0\n1\n1\n2,4\n1\n1\n0.5\n1\n1\n", "ERROR!!, less than one generation"},
        {"6\n0\n1\n2,4\n1\n1\n0.5\n1\n1\n",
         "ERROR, ancestor generation lower than one, or higher than total number of generations"},
        {"6\n7\n1\n2,4\n1\n1\n0.5\n1\n1\n",
         "ERROR, ancestor generation lower than one, or higher than total number of generations"},
        {"6\n1\n0\n2,4\n1\n1\n0.5\n1\n1\n", "ERROR!!, less than one agegroup"},
        {"6\n1\n1\n-1,5\n1\n1\n0.5\n1\n1\n", "ERROR!!, attempt to enter negative numbers of parents"},
        {"6\n1\n1\n0,5\n1\n1\n0.5\n1\n1\n", "error, number of males or females equals zero"},
        {"6\n1\n1\n2,4\n0\n1\n0.5\n1\n1\n", "ERROR!!, less than one male replacement per mating"},
        {"6\n1\n1\n2,4\n1\n0\n0.5\n1\n1\n", "ERROR!!, less than one female replacement per mating"},
        {"6\n1\n1\n2,4\n1\n1\n-0.01\n1\n1\n", "ERROR!!, heritability out of range"},
        {"6\n1\n1\n2,4\n1\n1\n1.01\n1\n1\n", "ERROR!!, heritability out of range"},
        {"6\n1\n1\n2,4\n1\n1\n0.5\n0\n1\n", "ERROR!!, less than one replicate"},
        {"6\n1\n1\n2,4\n1\n1\n0.5\n1\n4\n", "ERROR!!, selection method must be 1, 2 or 3"},
        {"6\n1\n1\n2,4\n1\n1\n0.5\n1\n0\n", "ERROR!!, selection method must be 1, 2 or 3"},
        {"6\n1\n1\n2,4\n1\n1\n0.5\n1\n2\n2\n", "ERROR!!, sib index weight option must be 0 or 1"},
        {"6\n1\n1\n10,15\n1\n1\n0.5\n1\n3\n",
         "BLUP IS NOT AVAILABLE FOR A MATING RATIO OF 1\nTHIS RESULTS IN A SINGULAR COV MATRIX OF INFORMATION SOURCES"},
        {"6\n1\n1\n2,4\n1\n1\nabc\n1\n1\n", "sim_in.txt line 9: 'abc' is not a valid value for heritab"},
        {"6\n1\n1\n2,4\n1.5\n1\n0.5\n1\n1\n", "sim_in.txt line 7: '1.5' is not a valid value for n_moff"},
        // A refused item is named as written; beyond its field's range it is out of range.
        {"6\n1\n1\n2,4\n1\n1\n1D-2x\n1\n1\n", "sim_in.txt line 9: '1D-2x' is not a valid value for heritab"},
        // Quoted short, what does not print by its code.
        {"6\n1\n1\n2,4\n1\n1\n.5\xA0\n1\n1\n", "sim_in.txt line 9: '.5<U+00A0>' is not a valid value for heritab"},
        {"6\n1\n1\n2,4\n1\n1\n.5555555555555555555555555555555555555555555555x\n1\n1\n",
         "sim_in.txt line 9: '.555555555555555555555555555555555555555'... (48 characters) is not a valid value for heritab"},
        {"6\n1\n1\n2,4\n1\n1\n1E400\n1\n1\n",
         "sim_in.txt line 9, heritab: '1E400' is outside the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)"},
        {"6\n1\n1\n2,4\n1\n1\n0.5\n1\n2\n0\n1,-1D39,1\n",
         "sim_in.txt line 13, b_wts: '-1D39' is outside the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)"},
        {"99999999999\n1\n1\n2,4\n1\n1\n0.5\n1\n1\n",
         "sim_in.txt line 3, n_gen: '99999999999' is outside the range of a whole-number field (-2147483647 to 2147483647)"},
        {"6\n1\n1\n2,4\n1\n1\n0.5\n1\n", "sim_in.txt: the file ends before sel_method"},
        {"6\n1\n1\n2,4\n1\n1\n0.5\n1\n2\n0\n1,1\n", "sim_in.txt: the file ends before b_wts"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.body);
        EXPECT_EQ(refusal(file(r.body)), r.line);
    }
    // An empty text bypasses file(), whose fixed lines would already supply the run name.
    EXPECT_EQ(refusal(""), "sim_in.txt: the file ends before the run name");
}

TEST(PedflowSettings, AcceptedEdgesAndDerivedCounts)
{
    // Heritability 0 and 1 are accepted, and the last generation as the ancestors; method 3
    // with a mating ratio of 2 runs.
    EXPECT_EQ(read(file("6\n6\n1\n2,4\n1\n1\n0.5\n1\n1\n")).anc_gen, 6);
    // Exact comparison is right here and below: 0, 1 and 0.25 have exact float values.
    EXPECT_EQ(read(file("6\n1\n1\n2,4\n1\n1\n0\n1\n1\n")).heritab, 0.0f);
    EXPECT_EQ(read(file("6\n1\n1\n2,4\n1\n1\n1\n1\n1\n")).heritab, 1.0f);
    // D exponents; a value below the smallest double reads as 0.
    EXPECT_EQ(read(file("6\n1\n1\n2,4\n1\n1\n2.5D-1\n1\n1\n")).heritab, 0.25f);
    EXPECT_EQ(read(file("6\n1\n1\n2,4\n1\n1\n1E-400\n1\n1\n")).heritab, 0.0f);
    EXPECT_EQ(read(file("6\n1\n1\n10,20\n1\n1\n0.5\n1\n3\n")).sel_method, 3);

    // Two age classes: males of classes 1 and 2, then the females; a record that
    // needs more values continues on the next line; surplus values are ignored.
    std::vector<std::string> notices;
    // The 9 after the 6 and the 99 after the females are surplus. The parent record needs four
    // values and takes "3 1" from one line and "4,6" from the next. The weights are separated by a
    // comma with a blank and by a blank alone.
    const PedflowSettings s = read(file("6 9\n1\n2\n3 1\n4,6 99\n2\n1\n0.3\n2\n2\n0\n0.5, 0.25 0.125\n"), &notices);
    EXPECT_EQ(s.n_males, (std::vector<int>{3, 1}));
    EXPECT_EQ(s.n_females, (std::vector<int>{4, 6}));
    EXPECT_EQ(s.M, 4);
    EXPECT_EQ(s.F, 10);
    // M and F are totals over the classes, m and f the size of the largest class: 6 for the
    // females, although their first class has 4.
    EXPECT_EQ(s.m, 3);
    EXPECT_EQ(s.f, 6);
    // With 2 + 1 offspring from each of 10 females over 6 generations, N is 18 + 180 = 198.
    EXPECT_EQ(s.N, (3 + 6) * 2 + 10 * 3 * 6);
    EXPECT_EQ(s.b_wts, (std::array<float, 3>{0.5f, 0.25f, 0.125f}));
    // Parents in the classes before the given one, so class 2 starts after 3 males and 4 females.
    EXPECT_EQ(s.malesBefore(2), 3);
    EXPECT_EQ(s.femalesBefore(2), 4);
    // The sib index with two age classes gives a notice; the settings are still returned.
    EXPECT_EQ(notices, std::vector<std::string>{"BLUP AND SIB INDEX NOT AVAILABLE FOR OVERLAPPING GENERATIONS"});

    // Method 1 never reads lines 12 and 13, whatever they hold.
    EXPECT_EQ(read(file("6\n1\n1\n2,4\n1\n1\n0.5\n1\n1\nnonsense\n")).sel_method, 1);
}

TEST(PedflowSettings, RawLinesLoseTheirCarriageReturn)
{
    const PedflowSettings crlf = read(file("6\n1\n1\n2,4\n1\n1\n0.7\n1\n1\n", "\r\n"));
    const PedflowSettings lf = read(file("6\n1\n1\n2,4\n1\n1\n0.7\n1\n1\n", "\n"));
    EXPECT_EQ(crlf.out_file, "zqout.txt");
    // The field has 12 columns: a blank, the name set to the right in 10 columns, and a blank.
    EXPECT_EQ(crlf.out_field, "  zqout.txt ");
    EXPECT_EQ(crlf.run_name, lf.run_name);
    // The run name is padded to 50 characters, so a carriage return left in it would still show up
    // in the search below.
    EXPECT_EQ(crlf.run_name.size(), 50u);
    EXPECT_EQ(crlf.run_name.find('\r'), std::string::npos);
    EXPECT_EQ(crlf.heritab, lf.heritab);

    // A bare name without quotes would end in CR on line 2 if the CR stayed.
    std::istringstream in("run\r\n\"report.out\"\r\n6\r\n1\r\n1\r\n2,4\r\n1\r\n1\r\n0.7\r\n1\r\n1\r\n");
    std::vector<std::string> notices;
    EXPECT_EQ(readSettings(in, notices).out_file, "report.out");
}

TEST(PedflowSettings, ReportNameField)
{
    // Quotes and the blanks before them do not count towards the 10 columns, and an empty name
    // gives 12 blanks.
    struct Row { const char* line; const char* field; } rows[] = {
        {"\"zqout.txt\"", "  zqout.txt "},
        {"\"abcdefghijk\"", " abcdefghij "},      // 11 characters keep the first 10
        {"  \"a.txt\"", "      a.txt "},
        {"\"\"", "            "},
    };
    for (const Row& r : rows)
        EXPECT_EQ(reportNameField(r.line), r.field) << r.line;
}

TEST(PedflowSettings, OwnFileNames)
{
    // Case does not matter, and a reserved name followed by .part is reserved too.
    for (const char* name : {"sim_in.txt", "pedflow.out", "peddraw.txt", "pedcheck.txt", "grdraw.txt",
                             "blup_trace26.txt", "blup_trace27.txt", "PEDFLOW.OUT", "peddraw.txt.part"})
        EXPECT_TRUE(isOwnFileName(name)) << name;
    // Near misses must stay usable as report names: one letter short, no extension, or one
    // character too many.
    for (const char* name : {"zqout.txt", "sim_in.tx", "pedflow", "grdraw.txt2", ""})
        EXPECT_FALSE(isOwnFileName(name)) << name;
}
