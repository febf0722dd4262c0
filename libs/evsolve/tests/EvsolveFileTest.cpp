/*
 * Runs the library from work file to result file and compares the text it writes, either through
 * the built shared library or through EvsolveRun directly. A test writes "evsolve.tmp" into a
 * temporary folder, runs there and reads "evsolve.out" back. Since a failed run leaves only its
 * status line in that file, the tests that need the reason for a refusal call readEvsolveInput on
 * the same text. Other tests vary line ends, locale, level codes and counts to pin down what may
 * change the result and what must not.
 */
#include "DecimalCommaLocale.h"
#include "EvsolveInput.h"
#include "EvsolveRun.h"
#include "EvsolveTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <sstream>

using namespace tavir;
using tavir::evtest::TempFolder;

namespace {

// The built shared library, loaded as the program loads it; proves the export.
class EvsolveLibrary {
public:
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a run; RTLD_LOCAL
    // keeps the library's symbols from resolving references elsewhere in the test program.
    EvsolveLibrary() : m_handle(dlopen(EVSOLVE_LIBRARY, RTLD_NOW | RTLD_LOCAL))
    {
        // If loading failed, m_entry stays null and loaded() reports it. Check loaded() before
        // call(), which does not test the pointer.
        if (m_handle)
            m_entry = reinterpret_cast<void (*)()>(dlsym(m_handle, "evsolve"));
    }
    ~EvsolveLibrary()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    void* handle() const { return m_handle; }
    void call() const { m_entry(); }
    bool loaded() const { return m_entry != nullptr; }

private:
    void* m_handle;
    void (*m_entry)() = nullptr;
};

std::string runInFolder(const std::string& workFile)
{
    TempFolder folder;
    folder.write("evsolve.tmp", workFile);
    // The run gets "." and not the folder's path, so it depends on TempFolder having made its
    // folder the current directory. The folder must therefore outlive both the run and the read.
    EvsolveRun(".").run();
    return folder.read("evsolve.out");
}

std::vector<std::vector<double>> numbersPerLine(const std::string& text)
{
    std::vector<std::vector<double>> lines;
    std::istringstream in(text);
    std::string line;
    // Drops the status line, so lines[0] belongs to animal 1.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        lines.emplace_back();
        // Extraction stops at the first text that is not a number; a CR at the line's end counts
        // as blank space and adds nothing.
        for (double v; fields >> v;)
            lines.back().push_back(v);
    }
    return lines;
}

// Header for 3 animals, 4 traits, 2 fixed effects and no covariate, up to the last row of RCOV.
// Tests cut it by position: substr(3) drops the FILEMODE " 1 " and substr(19) starts at 'Year',
// after the record of counts. A change in the spacing of the first two records breaks those cuts.
const std::string kFourTraitHeader =
    " 1 \r\n 3  4  2  0 \r\n'Year' 2 \r\n'Sex' 2 \r\n"
    " 1  .3  .2  .1 \r\n .3  2  .4  .2 \r\n .2  .4  1.5  .3 \r\n .1  .2  .3  .8 \r\n"
    " 3  .5  .4  .2 \r\n .5  4  .6  .4 \r\n .4  .6  3  .5 \r\n .2  .4  .5  2 \r\n";

}  // namespace

TEST(EvsolveFiles, InbreedingThroughTheLibrary)
{
    EvsolveLibrary lib;
    ASSERT_TRUE(lib.loaded()) << dlerror();
    // Only the entry point is visible.
    EXPECT_EQ(dlsym(lib.handle(), "_ZN5tavir12solveEvsolveERKNS_11EvsolveInputE"), nullptr);

    TempFolder folder;
    // Animal 4 comes from animal 3 and that animal's own parent 1. Their relationship is 0.5, and
    // F is half of it, 0.25.
    folder.write("evsolve.tmp", " 2 \r\n 4 \r\n 0  0 \r\n 0  0 \r\n 1  2 \r\n 3  1 \r\n");
    lib.call();
    EXPECT_EQ(folder.read("evsolve.out"),
              " No Error\r\n     1 0.00000\r\n     2 0.00000\r\n     3 0.00000\r\n     4 0.25000\r\n");

    // A second call in the same process, after a failing one, gives the same file.
    folder.write("evsolve.tmp", " 2 \r\n 3 \r\n 0  0 \r\n 0  0 \r\n 1 ");
    // The third record ends after its sire, so the run fails and replaces the good result of the
    // first call.
    lib.call();
    EXPECT_EQ(folder.read("evsolve.out"), " Error\r\n");
    folder.write("evsolve.tmp", " 2 \n 4 \n 0  0 \n 0  0 \n 1  2 \n 3  1 \n");
    lib.call();
    EXPECT_EQ(folder.read("evsolve.out"),
              " No Error\r\n     1 0.00000\r\n     2 0.00000\r\n     3 0.00000\r\n     4 0.25000\r\n");
}

TEST(EvsolveFiles, BlupResultLayout)
{
    // FILEMODE 7 is the full model; levels written as 0 or negative are level 1.
    const std::string work = " 7 " + kFourTraitHeader.substr(3) +
                             " 0  0   1    1   10  20  15  12 \r\n"
                             " 0  0   2    0   11  22  14  13 \r\n"
                             " 1  2   -3   2   12  19  16  11 \r\n";
    const std::string out = runInFolder(work);
    // The mode 1 status has no leading blank, unlike mode 2: eight characters and CR LF make the
    // ten compared here.
    ASSERT_EQ(out.substr(0, 10), "No Error\r\n");
    const auto lines = numbersPerLine(out);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 6u);  // animal, four solutions, F
        EXPECT_EQ(lines[i][0], i + 1.0);
    }
    // Two calls give the same file; CR LF and LF work files read alike.
    EXPECT_EQ(runInFolder(work), out);
    std::string lf = work;
    std::erase(lf, '\r');
    EXPECT_EQ(runInFolder(lf), out);
}

// A level code may stand above the number of animals (a year, say): the levels below it that no
// record uses change nothing.
// A host with a decimal comma in the C library's locale (a German desktop): the library reads
// ".3" and writes "0.25000" as under "C", byte for byte.
TEST(EvsolveFiles, DecimalCommaLocaleReadsAndWritesTheSameBytes)
{
    EvsolveLibrary lib;
    ASSERT_TRUE(lib.loaded()) << dlerror();
    // One work file for each mode. The second holds decimals such as 10.5 and .3 and the exponent
    // form 2.2D1, which is 22, so both the reading and the writing of numbers are exercised.
    const std::string works[] = {
        " 2 \r\n 4 \r\n 0  0 \r\n 0  0 \r\n 1  2 \r\n 3  1 \r\n",
        " 1 " + kFourTraitHeader.substr(3) + " 0  0   1    1   10.5  20  15  12 \r\n 0  0   2    2   11  2.2D1  14  13 \r\n"
            " 1  2   1    2   12  19  16.25  11 \r\n",
    };
    // A fresh folder for each run keeps an earlier "evsolve.out" from passing as the new result.
    auto run = [&lib](const std::string& work) {
        TempFolder folder;
        folder.write("evsolve.tmp", work);
        lib.call();
        return folder.read("evsolve.out");
    };
    // These two runs must come before the locale object below is created, or the reference itself
    // would be made under a decimal comma.
    const std::string underC[] = {run(works[0]), run(works[1])};
    ASSERT_EQ(underC[0], " No Error\r\n     1 0.00000\r\n     2 0.00000\r\n     3 0.00000\r\n     4 0.25000\r\n");
    ASSERT_EQ(underC[1].substr(0, 10), "No Error\r\n");

    DecimalCommaLocale comma;
    ASSERT_TRUE(comma.active()) << DecimalCommaLocale::missing();
    EXPECT_EQ(run(works[0]), underC[0]);
    EXPECT_EQ(run(works[1]), underC[1]);
}

// A refused item is named as written. Beyond the largest double a number is out of range; below
// the smallest it reads as 0.
TEST(EvsolveFiles, ReaderNamesItemsAsWritten)
{
    const char* const beyond = "is outside the range of a double-precision number (-1.7976931348623157E+308 to "
                               "1.7976931348623157E+308)";
    struct Row { std::string observation; double value; std::string problem; } rows[] = {
        {"1E-400", 0, ""}, {"-1D-400", 0, ""}, {"1D-2", 0.01, ""}, {"+2.5", 2.5, ""},
        {"4.94065645841247E-324", std::numeric_limits<double>::denorm_min(), ""},
        {"1E400", 0, std::string("'1E400' ") + beyond}, {"-1D400", 0, std::string("'-1D400' ") + beyond},
        {"1D", 0, "'1D' is not a number"}, {"nan", 0, "'nan' is not a number"}, {"+-1", 0, "'+-1' is not a number"},
        // Quoted short, what does not print by its code.
        {"1\xA0", 0, "'1<U+00A0>' is not a number"},
        {std::string(100000, '7') + "x", 0, "'7777777777777777777777777777777777777777'... (100001 characters) is not a number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.observation);
        EvsolveReadError err;
        const auto in = readEvsolveInput(" 1 \n 1  1  0  0 \n 1 \n 1 \n 0  0  " + row.observation + " \n", err);
        EXPECT_EQ(err.problem, row.problem);
        if (row.problem.empty()) {
            ASSERT_TRUE(in);
            // The comparison is exact, with no tolerance. "-1D-400" may read as -0.0, which equals
            // 0.
            EXPECT_EQ(in->yobs, std::vector<double>{row.value});
        } else {
            EXPECT_FALSE(in);
            EXPECT_EQ(err.line, 5);
        }
    }
    EvsolveReadError err;
    // 2147483648 is one above the largest 32-bit integer. The lower bound in the message is
    // -2147483647, one short of the type's own minimum.
    EXPECT_FALSE(readEvsolveInput(" 2 \n 2147483648 \n", err));
    EXPECT_EQ(err.problem, "'2147483648' is outside the range of a whole-number field (-2147483647 to 2147483647)");
    EXPECT_FALSE(readEvsolveInput(" 2 \n 2.0 \n", err));
    EXPECT_EQ(err.problem, "'2.0' is not a whole number");
}

TEST(EvsolveFiles, LevelCodesAboveTheAnimalCountAreTaken)
{
    // Animal 1 has level 1, animals 2 and 3 have the given level. Levels 2000 and 2 thus describe
    // the same grouping, one with a long gap of unused codes.
    auto work = [](int level) {
        const std::string l = std::to_string(level);
        return " 1 \n 3  1  1  0 \n 'Year' " + l + " \n 1 \n 2 \n 0  0  1  10 \n 0  0  " + l + "  12 \n 1  2  " + l
               + "  11 \n";
    };
    const std::string coded = runInFolder(work(2000));
    ASSERT_EQ(coded.substr(0, 10), "No Error\r\n");
    const auto a = numbersPerLine(coded), b = numbersPerLine(runInFolder(work(2)));
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    // Both files are rounded to 6 decimals, so equal solutions may already differ by 1e-6 as text;
    // the tolerance leaves room for that.
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < a[i].size(); ++j)
            EXPECT_NEAR(a[i][j], b[i][j], 2e-6) << i << " " << j;
}

TEST(EvsolveFiles, WideSolutionsStaySeparated)
{
    // Solutions of -999995 and 999995 (mean 0, α = 1): within the size limit, so written in
    // full, and each still has a blank before it.
    const std::string out = runInFolder(" 1 \n 2  1  0  0 \n 1 \n 1 \n 0  0  -1999990 \n 0  0  1999990 \n");
    // "-999995.000000" takes 14 of the 15 columns, which leaves exactly one blank after the animal
    // number.
    EXPECT_EQ(out, "No Error\r\n"
                   "     1 -999995.000000     0.000000\r\n"
                   "     2  999995.000000     0.000000\r\n");
}

TEST(EvsolveFiles, FaultsLeaveErrorStatusAlone)
{
    const std::string animals2 = " 0  0   1    1   10  20  15  12 \n 0  0   2    2   11  22  14  13 \n";
    // Some rows fail by their numbers and not their form. GCOV {1, 2, 2, 4} has determinant 1 * 4
    // - 2 * 2 = 0. Records of -2e7 and 2e7 with α = 1 give solutions of -1e7 and 1e7, above the
    // limit of 999999. The covariate 1000 to the power 100 is 1e300, still a double, but the
    // product of two such powers is not.
    struct Row {
        const char* name;
        std::string work;
    } rows[] = {
        {"singular GCOV (genetic correlation 1)", " 1 \n 2  2  0  0 \n 1  2 \n 2  4 \n 2  0 \n 0  2 \n 0  0  1  2 \n 0  0  3  1 \n"},
        {"heritability 0", " 1 \n 2  1  0  0 \n 0 \n 5 \n 0  0  1 \n 0  0  3 \n"},
        {"NTRT 5", " 1 \n 1  5  0  0 \n" + std::string(10, '\n') + " 0  0  1  2  3  4  5 \n"},
        {"RCOV not positive definite", " 1 \n 2  2  0  0 \n 1  0 \n 0  1 \n 1  2 \n 2  1 \n 0  0  1  2 \n 0  0  3  1 \n"},
        {"RCOV negative", " 1 \n 2  1  0  0 \n 1 \n -4 \n 0  0  1 \n 0  0  3 \n"},
        {"missing work file", ""},
        {"empty work file", "\n"},
        {"short pedigree", " 2 \n 3 \n 0  0 \n 0  0 \n"},
        {"record cut short", " 2 \n 2 \n 0  0 \n 1 \n"},
        {"unreadable value", " 2 \n 2 \n 0  0 \n 1  x2 \n"},
        {"decimal in a whole number", " 2 \n 2 \n 0  0 \n 1.0  0 \n"},
        {"not a number", " 1 \n 1  1  0  0 \n 1 \n 1 \n 0  0  nan \n"},
        {"number out of range", " 1 \n 1  1  0  0 \n 1 \n 1 \n 0  0  1e400 \n"},
        {"NANIM negative", " 2 \n -1 \n"},
        {"NTRT negative", " 1 \n 1  -1  0  0 \n 0  0 \n"},
        {"NTRT 0: a BLUP run with no trait", " 1 \n 2  0  0  0 \n 0  0 \n 1  0 \n"},
        {"NFIX negative", " 1 \n 1  1  -1  0 \n 1 \n 1 \n 0  0  1 \n"},
        {"NCOV negative", " 1 \n 1  1  0  -1 \n 1 \n 1 \n 0  0  1 \n"},
        {"NLEVEL 0", " 1 \n 1  1  1  0 \n 'Year' 0 \n 1 \n 1 \n 0  0  1  1 \n"},
        {"level above NLEVEL", " 1 \n 1  1  1  0 \n 'Year' 2 \n 1 \n 1 \n 0  0  3  1 \n"},
        {"name without closing apostrophe", " 1 \n 1  1  1  0 \n 'Year 2 \n 1 \n 1 \n 0  0  1  1 \n"},
        {"parent not below its offspring", " 2 \n 2 \n 0  0 \n 2  1 \n"},
        {"parent beyond NANIM", " 2 \n 2 \n 0  0 \n 0  7 \n"},
        {"negative parent", " 2 \n 2 \n 0  0 \n -1  1 \n"},
        {"solution too large", " 1 \n 2  1  0  0 \n 1 \n 1 \n 0  0  -2e7 \n 0  0  2e7 \n"},
        // Found by fuzzing: a failed trait had no solutions to copy.
        {"covariate powers beyond double", " 1 \n 2  1  0  1 \n 'W' 100 \n 1 \n 1 \n 0  0  1000  1 \n 0  0  2  3 \n"},
        {"fewer animal records than NANIM", " 1 \n 3  4  2  0 \n" + kFourTraitHeader.substr(19) + animals2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        // With an old result in place, a run that gave up without writing would leave "stale"
        // behind and be noticed.
        folder.write("evsolve.out", "stale\r\n");
        if (std::string(row.name) != "missing work file")
            folder.write("evsolve.tmp", row.work);
        ::testing::internal::CaptureStdout();
        EvsolveRun(".").run();
        // Holds for the singular GCOV row too: such a matrix must be refused without the line that
        // INVERT prints.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(folder.read("evsolve.out"), " Error\r\n");
        // No partly written result may stay beside the finished one, even after a failure.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "evsolve.out.part"));
    }
}

// Work files that are small but ask for huge tables: each is refused while reading, with its
// reason, before anything is sized by the counts (the sanitizer build would report an
// allocation beyond its limit).
TEST(EvsolveFiles, HostileCountsRefusedBeforeAllocating)
{
    // The counts in the messages are 1 for the mean, plus the animals, plus the highest level in
    // use less one for each effect. The first row gives 1 + 2 + 36530759 = 36530762, although
    // 40000000 levels are declared. The third exceeds 32 bits, so the sum needs a wider type. With
    // 300000 animals the mean alone passes the limit, before an animal record is read.
    struct Row {
        std::string work;
        const char* reason;
    } rows[] = {
        {" 1 \n 2  1  1  0 \n 'Year' 40000000 \n 1 \n 1 \n 0  0  36530760  1 \n 0  0  1  2 \n",
         "the model has 36530762 equations, above the limit of 300000"},
        {" 1 \n 1  1  1  0 \n 'Year' 2000000000 \n 1 \n 1 \n 0  0  2000000000  1 \n",
         "the model has 2000000001 equations, above the limit of 300000"},
        {" 1 \n 1  1  2  0 \n 'A' 2147483647 \n 'B' 2147483647 \n 1 \n 1 \n 0  0  2147483000  2147483000  1 \n",
         "the model has 4294966000 equations, above the limit of 300000"},
        {" 1 \n 1  1  21  0 \n", "more than 20 fixed effects"},
        {" 1 \n 1  1  0  2147483647 \n", "more than 20 covariates"},
        {" 1 \n 1  1  0  1 \n 'W' 101 \n", "number of terms is out of range"},
        {" 1 \n 1000000  1  0  0 \n", "number of animals is out of range"},
        {" 1 \n 300000  1  0  0 \n 1 \n 1 \n", "above the limit of 300000"},
        {" 2 \n 2147483647 \n", "number of animals is out of range"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.work);
        EvsolveReadError err;
        // The result file says only " Error", so the reason is checked on the reader and the file
        // afterwards.
        EXPECT_FALSE(readEvsolveInput(row.work, err));
        EXPECT_NE(err.problem.find(row.reason), std::string::npos) << err.problem;

        TempFolder folder;
        folder.write("evsolve.tmp", row.work);
        EvsolveRun(".").run();
        EXPECT_EQ(folder.read("evsolve.out"), " Error\r\n");
    }
}

TEST(EvsolveFiles, EquationCountBoundedAcrossEffects)
{
    // Twenty effects each using up to NANIM levels: every level is within its bounds, but
    // together they pass the limit on equations.
    const int nanim = 20000;
    std::string work = " 1 \n " + std::to_string(nanim) + "  1  20  0 \n";
    for (int k = 0; k < 20; ++k)
        work += " 'E" + std::to_string(k) + "' " + std::to_string(nanim) + " \n";
    work += " 1 \n 1 \n";
    // Each animal uses its own number as its level in all twenty effects. That makes 1 + 20 *
    // 19999 + 20000 = 419981 equations, while each effect alone would stay well under the limit.
    for (int a = 1; a <= nanim; ++a) {
        work += " 0 0";
        for (int k = 0; k < 20; ++k)
            work += " " + std::to_string(a);
        work += " 1 \n";
    }
    EvsolveReadError err;
    EXPECT_FALSE(readEvsolveInput(work, err));
    // The message is matched without its count, so the test does not fix at which record the
    // reader stops.
    EXPECT_NE(err.problem.find("equations, above the limit of 300000"), std::string::npos) << err.problem;
}
