/*
 * Turns the text of a work file into an EvsolveInput, or into a line number and a problem text.
 * readEvsolveInput takes the mode from the first record and hands the rest to the inbreeding or
 * the BLUP layout; both draw their values from one RecordReader, which holds the position, the
 * line and the first problem. The reader moves only forward, so calls must follow the order of the
 * file, with startRecord before each record. A step that meets a fault returns false and its
 * caller stops at once, so the reader's line still marks the place of the fault.
 */
#include "EvsolveInput.h"

#include "EvsolveWorkFiles.h"
#include "WorkNumbers.h"

#include <algorithm>

namespace tavir {
namespace {

using worknumbers::Field;
using worknumbers::outOfRangeText;
using worknumbers::quotedItem;
using worknumbers::Reading;
using worknumbers::readWhole;

// Separators in a row count as one: "3,,7" gives 3 and then 7, so a value cannot be left empty.
// The carriage return is among them, which is why CR LF files need no handling of their own.
bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

// Reads records the way a free-format read does: each record begins on a new line, its values
// may run over several lines, and whatever follows its last value on that line is skipped.
class RecordReader {
public:
    explicit RecordReader(std::string_view text) : m_text(text) {}

    void startRecord()
    {
        // The first call must not move, or the first line would be skipped unread. After 2 and 5
        // were read from "2 5 note", a later call passes over " note" and stands at the start of
        // the next line.
        if (m_started) {
            while (m_pos < m_text.size() && m_text[m_pos] != '\n')
                ++m_pos;
            if (m_pos < m_text.size())
                nextLine();
        }
        m_started = true;
    }

    bool readInt(int& value)
    {
        std::string_view t;
        if (!token(t, "a whole number"))
            return false;
        // Read into a local, so that value keeps its old content when the item is refused.
        std::int32_t v = 0;
        const Reading r = readWhole(t, v);
        if (r == Reading::OutOfRange)
            return fail(outOfRangeText(t, Field::Whole));
        if (r != Reading::Number)
            return fail(quotedItem(t) + " is not a whole number");
        value = v;
        return true;
    }

    // Held in double precision: beyond the largest double a value is out of range, below the
    // smallest it reads as 0.
    bool readReal(double& value)
    {
        std::string_view t;
        if (!token(t, "a number"))
            return false;
        const Reading r = worknumbers::readReal(t, value);
        if (r == Reading::OutOfRange)
            return fail(outOfRangeText(t, Field::Double));
        if (r != Reading::Number)
            return fail(quotedItem(t) + " is not a number");
        return true;
    }

    // A text between apostrophes (blanks and commas allowed) or up to the next separator.
    bool readText(std::string& value)
    {
        if (!skipSeparators())
            return fail("the file ends where a name was expected");
        if (m_text[m_pos] != '\'') {
            std::string_view t;
            // skipSeparators has already found a character, so token cannot fail here and its
            // result needs no check.
            token(t, "a name");
            value = std::string(t);
            return true;
        }
        // The search also stops at a line end, so a missing apostrophe is refused on its own line
        // instead of swallowing the records below it.
        const std::size_t close = m_text.find_first_of("'\n", m_pos + 1);
        if (close == std::string_view::npos || m_text[close] != '\'')
            return fail("a name has no closing apostrophe");
        // Two apostrophes side by side give an empty name, since the length is then 0.
        value = std::string(m_text.substr(m_pos + 1, close - m_pos - 1));
        m_pos = close + 1;
        return true;
    }

    // Keeps the first problem and ignores later ones. The constant false lets a caller report and
    // give up in one return statement.
    bool fail(std::string problem)
    {
        if (m_problem.empty())
            m_problem = std::move(problem);
        return false;
    }

    int line() const { return m_line; }
    const std::string& problem() const { return m_problem; }

private:
    // To be called only with m_pos on a line feed; moving both members together keeps m_line in
    // step with the position.
    void nextLine()
    {
        ++m_pos;
        ++m_line;
    }

    bool skipSeparators()
    {
        while (m_pos < m_text.size() && isSeparator(m_text[m_pos])) {
            if (m_text[m_pos] == '\n')
                nextLine();
            else
                ++m_pos;
        }
        return m_pos < m_text.size();
    }

    bool token(std::string_view& t, const char* what)
    {
        if (!skipSeparators())
            return fail(std::string("the file ends where ") + what + " was expected");
        const std::size_t begin = m_pos;
        // The separator that ends the item stays unread. A line end there is still ahead for
        // startRecord, and m_line remains the item's own line for a report.
        while (m_pos < m_text.size() && !isSeparator(m_text[m_pos]))
            ++m_pos;
        t = m_text.substr(begin, m_pos - begin);
        return true;
    }

    // A view, not a copy: the caller's text must outlive the reader.
    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 1;
    bool m_started = false;
    std::string m_problem;
};

// Each row is a record of its own, stored by rows: for n = 2 the first value of the second row
// lands at index 2.
bool readMatrixRows(RecordReader& r, int n, std::vector<double>& m)
{
    m.assign(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i) {
        r.startRecord();
        for (int j = 0; j < n; ++j)
            if (!r.readReal(m[static_cast<std::size_t>(i) * n + j]))
                return false;
    }
    return true;
}

// Parents must precede their offspring: the inbreeding and the equations rely on it.
bool readParents(RecordReader& r, int animal, EvsolveInput& in)
{
    int s = 0, d = 0;
    if (!r.readInt(s) || !r.readInt(d))
        return false;
    // Animal 5 may have parents 0 to 4. Animal 1 can have none but 0, so the first animal always
    // has unknown parents.
    if (s < 0 || d < 0 || s >= animal || d >= animal)
        return r.fail("animal " + std::to_string(animal) + " has a parent not numbered below it");
    in.sire.push_back(s);
    in.dam.push_back(d);
    return true;
}

bool readAnimalCount(RecordReader& r, EvsolveInput& in)
{
    if (!r.readInt(in.nanim))
        return false;
    // Checked before the count drives a loop or a sum. Zero animals pass and leave the lists per
    // animal empty.
    if (in.nanim < 0 || in.nanim > EvsolveWorkFiles::MaxAnimals)
        return r.fail("the number of animals is out of range");
    return true;
}

bool readInbreedingFile(RecordReader& r, EvsolveInput& in)
{
    r.startRecord();
    if (!readAnimalCount(r, in))
        return false;
    for (int a = 1; a <= in.nanim; ++a) {
        r.startRecord();
        if (!readParents(r, a, in))
            return false;
    }
    return true;
}

bool readBlupFile(RecordReader& r, EvsolveInput& in)
{
    int nfix = 0, ncov = 0;
    r.startRecord();
    if (!readAnimalCount(r, in) || !r.readInt(in.ntrt) || !r.readInt(nfix) || !r.readInt(ncov))
        return false;
    // A BLUP run needs a trait; inbreeding alone is mode 2.
    if (in.ntrt < 1 || in.ntrt > EvsolveWorkFiles::MaxTraits)
        return r.fail("the number of traits is out of range");
    if (nfix < 0 || ncov < 0)
        return r.fail("a negative number of effects");
    if (nfix > EvsolveWorkFiles::MaxFixedEffects)
        return r.fail("more than " + std::to_string(EvsolveWorkFiles::MaxFixedEffects) + " fixed effects");
    if (ncov > EvsolveWorkFiles::MaxCovariates)
        return r.fail("more than " + std::to_string(EvsolveWorkFiles::MaxCovariates) + " covariates");
    // Records are stored as they arrive, so a count larger than the file allocates nothing.
    for (int k = 0; k < nfix; ++k) {
        EvsolveInput::FixedEffect e;
        r.startRecord();
        if (!r.readText(e.name) || !r.readInt(e.nlevel))
            return false;
        if (e.nlevel < 1)
            return r.fail("a fixed effect has fewer than one level");
        // Cuts a name to 20 bytes; the minimum is needed because resize alone would pad a shorter
        // name with null characters.
        e.name.resize(std::min<std::size_t>(e.name.size(), 20));
        in.fixed.push_back(std::move(e));
    }
    for (int c = 0; c < ncov; ++c) {
        EvsolveInput::Covariate cv;
        r.startRecord();
        if (!r.readText(cv.name) || !r.readInt(cv.ncovterm))
            return false;
        if (cv.ncovterm < 0 || cv.ncovterm > EvsolveWorkFiles::MaxCovariateTerms)
            return r.fail("a covariate's number of terms is out of range");
        cv.name.resize(std::min<std::size_t>(cv.name.size(), 20));
        in.covariates.push_back(std::move(cv));
    }
    // Mean, animals and terms already count; the levels in use follow from the records.
    auto tooManyEquations = [&](long long equations) {
        return r.fail("the model has " + std::to_string(equations) + " equations, above the limit of "
                      + std::to_string(EvsolveWorkFiles::MaxEquations));
    };
    // The 1 is the mean; in 64 bits, the sum over many covariates cannot overflow an int.
    long long equations = 1 + static_cast<long long>(in.nanim);
    for (const EvsolveInput::Covariate& c : in.covariates)
        equations += c.ncovterm;
    // The levels can only add to this count, so a model already too large is refused before its
    // records are read.
    if (equations > EvsolveWorkFiles::MaxEquations)
        return tooManyEquations(equations);
    if (!readMatrixRows(r, in.ntrt, in.gcov) || !readMatrixRows(r, in.ntrt, in.rcov))
        return false;
    // Each level up to the highest in use costs an equation; levels above it have no data and
    // get none. Counted in 64 bits, checked once the records are read.
    std::vector<int> highest(in.fixed.size(), 1);
    for (int a = 1; a <= in.nanim; ++a) {
        r.startRecord();
        if (!readParents(r, a, in))
            return false;
        for (std::size_t k = 0; k < in.fixed.size(); ++k) {
            int level = 0;
            if (!r.readInt(level))
                return false;
            if (level > in.fixed[k].nlevel)
                return r.fail("animal " + std::to_string(a) + " has a level above its effect's count");
            highest[k] = std::max(highest[k], level);
            // A level of 0 or below is stored as 1, the level to which the solver gives no
            // equation, so such a record adds nothing for this effect.
            in.fixlev.push_back(std::max(level, 1));
        }
        for (int c = 0; c < ncov; ++c) {
            double v = 0;
            if (!r.readReal(v))
                return false;
            // Appended animal by animal, so covariate c of 0-based animal i is at i * ncov + c,
            // the index the solver uses; fixlev and yobs follow the same pattern.
            in.covval.push_back(v);
        }
        for (int t = 0; t < in.ntrt; ++t) {
            double v = 0;
            if (!r.readReal(v))
                return false;
            in.yobs.push_back(v);
        }
    }
    // Level 1 has no equation, hence the minus 1. With 100 animals, one covariate of 2 terms and
    // one effect used up to level 5, the total is 1 + 100 + 2 + 4 = 107.
    for (int h : highest)
        equations += static_cast<long long>(h) - 1;
    if (equations > EvsolveWorkFiles::MaxEquations)
        return tooManyEquations(equations);
    return true;
}

}  // namespace

std::optional<EvsolveInput> readEvsolveInput(std::string_view text, EvsolveReadError& err)
{
    RecordReader r(text);
    EvsolveInput in;
    r.startRecord();
    bool ok = r.readInt(in.fileMode);
    if (ok)
        ok = in.inbreedingOnly() ? readInbreedingFile(r, in) : readBlupFile(r, in);
    // The partly filled input is dropped here, so a caller never receives one that failed a check.
    if (!ok) {
        err.line = r.line();
        err.problem = r.problem();
        return std::nullopt;
    }
    return in;
}

}  // namespace tavir
