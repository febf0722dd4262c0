/*
 * Turns the text of the settings file into a checked PedflowSettings and estimates the memory such
 * a run needs. readSettings takes two raw lines and then numeric records from a RecordReader in
 * one fixed order, testing a value before those whose number or meaning depends on it. The first
 * refusal leaves as a PedflowStop, while a notice lets the reading go on. Totals that could
 * outgrow 64 bits go through helpers that stop at kCap, and storageBytes uses the same helpers to
 * add up the tables of the simulation.
 */
#include "PedflowSettings.h"

#include "PedflowSimulation.h"
#include "PedflowStop.h"
#include "WorkNumbers.h"

#include <algorithm>
#include <iostream>

namespace pedflow {

void consoleLine(const std::string& line)
{
    std::cout << line << '\n' << std::flush;
}

namespace {

using tavir::worknumbers::Field;
using tavir::worknumbers::quotedItem;
using tavir::worknumbers::Reading;
using tavir::worknumbers::readReal;
using tavir::worknumbers::readWhole;
using tavir::worknumbers::outOfRangeText;

const char* const WorkFile = "sim_in.txt";

// Free-format reading: values separated by commas or blanks, each record starting
// on a new line, surplus values of a line ignored, a short record continuing on
// the next line.
class RecordReader {
public:
    explicit RecordReader(std::istream& in) : m_in(in) {}

    // A raw line, without its line end (LF or CRLF).
    std::string rawLine(const char* what)
    {
        std::string line;
        if (!readLine(line))
            throw PedflowStop(std::string(WorkFile) + ": the file ends before " + what);
        return line;
    }

    // Drops what is left of the current line and makes the next token come from a fresh one.
    // Without this call, values asked for in a row may share a line.
    void startRecord() { m_tokens.clear(); m_next = 0; m_needLine = true; }

    long long integer(const char* what)
    {
        const std::string t = token(what);
        // Held to 32 bits here, so the callers' casts from long long to int lose nothing.
        std::int32_t v = 0;
        const Reading r = readWhole(t, v);
        if (r != Reading::Number)
            throw refused(r, t, Field::Whole, what);
        return v;
    }

    // Every real of the settings is single precision.
    double real(const char* what)
    {
        const std::string t = token(what);
        double v = 0;
        const Reading r = readReal(t, v, Field::Single);
        if (r != Reading::Number)
            throw refused(r, t, Field::Single, what);
        return v;
    }

private:
    bool readLine(std::string& line)
    {
        if (!std::getline(m_in, line))
            return false;
        ++m_lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }

    std::string token(const char* what)
    {
        // Loops rather than testing once because a blank line gives no tokens: the search then
        // moves on to the next line, and the end of the file stops it with a message.
        while (m_needLine || m_next >= m_tokens.size()) {
            std::string line;
            if (!readLine(line))
                throw PedflowStop(std::string(WorkFile) + ": the file ends before " + what);
            m_needLine = false;
            m_tokens.clear();
            m_next = 0;
            std::string cur;
            for (char c : line) {
                // A run of separators counts as one, so "5, 3,,2" gives the three values 5, 3 and
                // 2 and no empty one between the commas.
                if (c == ',' || c == ' ' || c == '\t') {
                    if (!cur.empty())
                        m_tokens.push_back(cur);
                    cur.clear();
                } else {
                    cur += c;
                }
            }
            if (!cur.empty())
                m_tokens.push_back(cur);
        }
        return m_tokens[m_next++];
    }

    // The item as written: not a number, or beyond its field's range.
    PedflowStop refused(Reading r, const std::string& t, Field field, const char* what) const
    {
        // m_lineNo still names the line the item came from, since token reads no further than the
        // line it takes a value from.
        const std::string where = std::string(WorkFile) + " line " + std::to_string(m_lineNo);
        if (r == Reading::OutOfRange)
            return PedflowStop(where + ", " + what + ": " + outOfRangeText(t, field));
        return PedflowStop(where + ": " + quotedItem(t) + " is not a valid value for " + what);
    }

    std::istream& m_in;
    std::vector<std::string> m_tokens;
    std::size_t m_next = 0;
    bool m_needLine = true;
    int m_lineNo = 0;
};

std::string padTo(std::string s, std::size_t width)
{
    s.resize(width, ' ');
    return s;
}

} // namespace

// Gives 0 for class 1. With n_males = {5, 3, 2}, class 3 gets 5 + 3 = 8, the number of male
// columns of Z that lie ahead of its own.
int PedflowSettings::malesBefore(int ageClass) const
{
    int sum = 0;
    for (int c = 1; c < ageClass; ++c)
        sum += n_males.at(c - 1);
    return sum;
}

int PedflowSettings::femalesBefore(int ageClass) const
{
    int sum = 0;
    for (int c = 1; c < ageClass; ++c)
        sum += n_females.at(c - 1);
    return sum;
}

namespace {

// Half the range of a signed 64-bit integer. A result equal to it means "this much or more" and is
// no longer an exact count.
constexpr std::int64_t kCap = std::int64_t{1} << 62;

// a x b and a + b for counts 0 .. kCap, stopping at kCap.
std::int64_t cappedProduct(std::int64_t a, std::int64_t b)
{
    if (a <= 0 || b <= 0)
        return 0;
    // The division detects the overflow before the product is formed. With b = 8 the bound is
    // 2^59: a larger a gives kCap at once, and a smaller one a product that fits.
    return a > kCap / b ? kCap : std::min(a * b, kCap);
}

std::int64_t cappedSum(std::int64_t a, std::int64_t b)
{
    return std::min(a + b, kCap);
}

std::string tooLarge(const char* what, std::int64_t count, std::int64_t limit)
{
    // A saturated count has no true figure to print, so the message falls back on the limit.
    const std::string n = count >= kCap ? "more than " + std::to_string(limit) : std::to_string(count);
    return std::string("ERROR!!, the run asks for ") + n + ' ' + what + ", above the limit of " + std::to_string(limit);
}

} // namespace

// Mirrors the allocations of the Simulation constructor and of run_replicate, so a table added or
// resized there needs its term changed here too. It reads M, F, m, f and N, which readSettings
// derives last.
std::int64_t storageBytes(const PedflowSettings& s)
{
    const std::int64_t n = cappedSum(s.N, 1);
    const std::int64_t cols = cappedSum(s.M, s.F);
    const std::int64_t block = cappedSum(s.m, s.f);
    const std::int64_t generation = cappedProduct(s.F, std::int64_t{s.n_moff} + s.n_foff);
    const std::int64_t classes = 2 * std::int64_t{s.n_ageclass};
    std::int64_t bytes = 0;
    // Animal table with its parent slots and Z rows; the inbreeding step's work lists.
    bytes = cappedSum(bytes, cappedProduct(n, sizeof(animal_rec) + 2 * sizeof(std::int32_t) + 52));
    // Z: (m + f) x n_ageclass rows by M + F columns of floats.
    bytes = cappedSum(bytes, cappedProduct(cappedProduct(cappedProduct(block, s.n_ageclass), cols), sizeof(float)));
    // Contributions and columns of the ancestor generation, by age class.
    bytes = cappedSum(bytes, cappedProduct(cappedProduct(generation, s.n_ageclass), 2 * sizeof(float)));
    // Candidate lists, parent lists and the permutation.
    bytes = cappedSum(bytes, cappedProduct(cappedSum(generation, cols), 16));
    // Generation starts, and each replicate's results: five tables by class (beta twice under
    // BLUP) and their vectors.
    bytes = cappedSum(bytes, cappedProduct(cappedSum(s.n_gen, s.n_ageclass), sizeof(int)));
    const std::int64_t perReplicate = cappedSum(cappedProduct(classes, (s.sel_method == 3 ? 6 : 5) * sizeof(float)), 160);
    return cappedSum(bytes, cappedProduct(perReplicate, s.n_rep));
}

bool isPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // unsigned char matters: as a signed char, a byte from 0x80 up would be negative, fall below
    // 0x20 and be refused like a control character.
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':')
            return false;
    return true;
}

std::string reportNameField(const std::string& rawLine)
{
    std::string s = padTo(rawLine.substr(0, std::min<std::size_t>(rawLine.size(), 12)), 12);
    // 1: leading blanks off, padded again.
    const std::size_t lead = s.find_first_not_of(' ');
    s = padTo(lead == std::string::npos ? std::string() : s.substr(lead), 12);
    // 2: opening quote off, a blank appended.
    s = s.substr(1) + ' ';
    // 3: trailing blanks moved to the front.
    const std::size_t last = s.find_last_not_of(' ');
    const std::string body = last == std::string::npos ? std::string() : s.substr(0, last + 1);
    // Step 2 left a blank at the end, so body has at most 11 characters and the subtraction cannot
    // wrap.
    s = std::string(12 - body.size(), ' ') + body;
    // 4: closing quote off, a blank appended.
    return s.substr(0, 11) + ' ';
}

PedflowSettings readSettings(std::istream& in, std::vector<std::string>& notices)
{
    RecordReader r(in);
    PedflowSettings s;

    s.run_name = padTo(r.rawLine("the run name"), 50);
    s.out_field = reportNameField(r.rawLine("the report file name"));
    {
        const std::size_t a = s.out_field.find_first_not_of(' ');
        const std::size_t b = s.out_field.find_last_not_of(' ');
        s.out_file = a == std::string::npos ? std::string() : s.out_field.substr(a, b - a + 1);
    }

    r.startRecord();
    s.n_gen = static_cast<int>(r.integer("n_gen"));
    if (s.n_gen < 1)
        throw PedflowStop("ERROR!!, less than one generation");

    r.startRecord();
    s.anc_gen = static_cast<int>(r.integer("anc_gen"));
    if (s.anc_gen < 1 || s.anc_gen > s.n_gen)
        throw PedflowStop("ERROR, ancestor generation lower than one, or higher than"
                          " total number of generations");

    r.startRecord();
    s.n_ageclass = static_cast<int>(r.integer("n_ageclass"));
    if (s.n_ageclass < 1)
        throw PedflowStop("ERROR!!, less than one agegroup");
    // Each age class brings two counts; a count beyond any storage is refused
    // before the lists are made.
    if (s.n_ageclass > PedflowLimits::MaxAgeClasses)
        throw PedflowStop("null_test fail:. .read_input_1");

    r.startRecord();
    s.n_males.resize(s.n_ageclass);
    s.n_females.resize(s.n_ageclass);
    // One record holds the males of every class followed by the females: with two classes, 5 3 20
    // 10 means 5 and 3 males, 20 and 10 females.
    for (int& v : s.n_males)
        v = static_cast<int>(r.integer("the numbers of parents"));
    for (int& v : s.n_females)
        v = static_cast<int>(r.integer("the numbers of parents"));
    const auto negative = [](int v) { return v < 0; };
    if (std::any_of(s.n_males.begin(), s.n_males.end(), negative)
        || std::any_of(s.n_females.begin(), s.n_females.end(), negative))
        throw PedflowStop("ERROR!!, attempt to enter negative numbers of parents");
    // Summed in 64 bits because up to a million 32-bit counts are added; the totals are narrowed
    // to int only after the limit check below.
    std::int64_t sumM = 0, sumF = 0;
    for (int v : s.n_males)
        sumM += v;
    for (int v : s.n_females)
        sumF += v;
    // A single class may be empty, but the total of each sex must be positive: later divisions by
    // M and F rely on it.
    if (sumM == 0 || sumF == 0)
        throw PedflowStop("error, number of males or females equals zero");
    if (sumM > PedflowLimits::MaxAnimals || sumF > PedflowLimits::MaxAnimals)
        throw PedflowStop(tooLarge("parents of one sex", std::max(sumM, sumF), PedflowLimits::MaxAnimals));
    s.M = static_cast<int>(sumM);
    s.F = static_cast<int>(sumF);
    s.m = *std::max_element(s.n_males.begin(), s.n_males.end());
    s.f = *std::max_element(s.n_females.begin(), s.n_females.end());

    r.startRecord();
    s.n_moff = static_cast<int>(r.integer("n_moff"));
    if (s.n_moff < 1)
        throw PedflowStop("ERROR!!, less than one male replacement per mating");
    if (s.n_moff > PedflowLimits::MaxAnimals)
        throw PedflowStop(tooLarge("male offspring per mating", s.n_moff, PedflowLimits::MaxAnimals));

    r.startRecord();
    s.n_foff = static_cast<int>(r.integer("n_foff"));
    if (s.n_foff < 1)
        throw PedflowStop("ERROR!!, less than one female replacement per mating");
    if (s.n_foff > PedflowLimits::MaxAnimals)
        throw PedflowStop(tooLarge("female offspring per mating", s.n_foff, PedflowLimits::MaxAnimals));

    r.startRecord();
    s.heritab = static_cast<float>(r.real("heritab"));
    if (s.heritab < 0.0f || s.heritab > 1.0f)
        throw PedflowStop("ERROR!!, heritability out of range");

    r.startRecord();
    s.n_rep = static_cast<int>(r.integer("n_rep"));
    if (s.n_rep < 1)
        throw PedflowStop("ERROR!!, less than one replicate");
    if (s.n_rep > PedflowLimits::MaxReplicates)
        throw PedflowStop(tooLarge("replicates", s.n_rep, PedflowLimits::MaxReplicates));

    r.startRecord();
    s.sel_method = static_cast<int>(r.integer("sel_method"));
    if (s.sel_method < 1 || s.sel_method > 3)
        throw PedflowStop("ERROR!!, selection method must be 1, 2 or 3");

    if (s.sel_method == 2) {
        // These records stand in the file only for method 2, and the weights only when opt_wts is
        // 0; with 1, b_wts stays at zero here.
        r.startRecord();
        s.opt_wts = static_cast<int>(r.integer("opt_wts"));
        if (s.opt_wts != 0 && s.opt_wts != 1)
            throw PedflowStop("ERROR!!, sib index weight option must be 0 or 1");
        if (s.opt_wts == 0) {
            r.startRecord();
            for (float& b : s.b_wts)
                b = static_cast<float>(r.real("b_wts"));
        }
    }

    // Whole-number division: with M = 10, F from 10 to 19 is stopped here. F below M gives 0 and
    // is stopped later by the remainder test of hierarchical_rand.
    if (s.sel_method == 3 && s.F / s.M == 1) {
        throw PedflowStop("BLUP IS NOT AVAILABLE FOR A MATING RATIO OF 1\n"
                          "THIS RESULTS IN A SINGULAR COV MATRIX OF INFORMATION SOURCES");
    }
    // Not a refusal: the line goes to the console at once and into notices, and the run continues
    // with the method asked for.
    if (s.sel_method != 1 && s.n_ageclass > 1) {
        notices.emplace_back("BLUP AND SIB INDEX NOT AVAILABLE FOR OVERLAPPING GENERATIONS");
        consoleLine(notices.back());
    }

    // Every factor is bounded above, so the products saturate rather than wrap.
    s.N = cappedSum(cappedProduct(std::int64_t{s.m} + s.f, s.n_ageclass),
                    cappedProduct(cappedProduct(s.F, std::int64_t{s.n_moff} + s.n_foff), s.n_gen));
    // N gives each base class m + f animals, whatever its own counts. With m = 10, f = 20, one
    // class, F = 20, two offspring of each sex per mating and 5 generations, N = 30 + 20 x 4 x 5 =
    // 430.
    if (s.N > PedflowLimits::MaxAnimals)
        throw PedflowStop(tooLarge("animals per replicate", s.N, PedflowLimits::MaxAnimals));
    if (cappedProduct(s.N, s.n_rep) > PedflowLimits::MaxAnimalsAllReplicates)
        throw PedflowStop(tooLarge("animals in all replicates", cappedProduct(s.N, s.n_rep),
                                   PedflowLimits::MaxAnimalsAllReplicates));
    return s;
}

} // namespace pedflow
