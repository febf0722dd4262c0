/*
 * Turns the text of "mate.dat" into a checked MateSettings. RecordReader cuts the text into lines
 * and hands out one record's values at a time; toReal() and toWhole() convert them, and the first
 * failure ends the read with a message in the ReadError. readMateSettings() drives this in record
 * order, then calls problem() and only after it derive(), whose 32-bit products rely on the limits
 * checked there. The reader keeps views into the text, so the text must outlive it.
 */
#include "MateSettings.h"

#include "WorkNumbers.h"

#include <cmath>
#include <limits>
#include <vector>

namespace tavir::mate {

namespace {

using tavir::worknumbers::quotedItem;
using tavir::worknumbers::Reading;
using tavir::worknumbers::readReal;

// Free-format records: values separated by blanks, tabs or commas; a record starts on a
// new line, values left on its last line are skipped, and a short line continues on the
// next ones.
class RecordReader {
public:
    explicit RecordReader(std::string_view text)
    {
        std::size_t start = 0;
        // With <=, text ending in LF, and empty text too, gives one more empty line; it holds no
        // values, so next() merely steps over it.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            m_lines.push_back(line);
            start = end + 1;
        }
    }

    // The next record's first n values as texts, with the line each came from.
    bool next(int record, std::size_t n, std::vector<std::pair<std::string_view, int>>& out, ReadError& err)
    {
        out.clear();
        while (out.size() < n) {
            if (m_line >= m_lines.size()) {
                err.message = "mate.dat ends before record " + std::to_string(record) + " is complete";
                return false;
            }
            const std::string_view line = m_lines[m_line];
            std::size_t i = 0;
            while (i < line.size() && out.size() < n) {
                // A run of separators counts as one, so "1,,2" holds two values with no empty one
                // between them.
                while (i < line.size() && isSeparator(line[i]))
                    ++i;
                const std::size_t begin = i;
                while (i < line.size() && !isSeparator(line[i]))
                    ++i;
                if (i > begin)
                    out.emplace_back(line.substr(begin, i - begin), static_cast<int>(m_line) + 1);
            }
            // Moves on even when values are left, so the next record starts on a fresh line: asked
            // for two values, "7 8 9" gives 7 and 8 and drops the 9.
            ++m_line;
        }
        return true;
    }

private:
    static bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }
    std::vector<std::string_view> m_lines;
    std::size_t m_line = 0;
};

std::string where(int line) { return "mate.dat line " + std::to_string(line) + ": "; }

// A real as written, "." its decimal sign whatever the locale; beyond the largest double, as
// beyond kMaxMagnitude, it is out of range, and below the smallest it reads as 0.
bool toReal(std::pair<std::string_view, int> field, double& value, ReadError& err)
{
    const Reading r = readReal(field.first, value);
    if (r == Reading::NotANumber) {
        err.message = where(field.second) + quotedItem(field.first) + " is not a number";
        return false;
    }
    if (r == Reading::OutOfRange || std::fabs(value) > kMaxMagnitude) {
        err.message = where(field.second) + quotedItem(field.first) + " is out of range";
        return false;
    }
    return true;
}

// Reads through a double, so 4.0 passes as 4 while 4.5 is refused. The range is that of the target
// type: 40000 fits a 32-bit count but not the 16-bit OPENPOP. The range check must precede the
// cast, because converting an out-of-range double to an integer is undefined.
template <typename Int>
bool toWhole(std::pair<std::string_view, int> field, Int& value, ReadError& err)
{
    double v = 0;
    const Reading r = readReal(field.first, v);
    if (r == Reading::NotANumber || (r == Reading::Number && v != std::trunc(v))) {
        err.message = where(field.second) + quotedItem(field.first) + " is not a whole number";
        return false;
    }
    if (r == Reading::OutOfRange || v < static_cast<double>(std::numeric_limits<Int>::min()) ||
        v > static_cast<double>(std::numeric_limits<Int>::max())) {
        err.message = where(field.second) + quotedItem(field.first) + " is out of range";
        return false;
    }
    value = static_cast<Int>(v);
    return true;
}

} // namespace

// NPROG is made even before the later sizes use it. NSIRES 10, NDAMS 5, NPROG 5, NFM 10 and NFF 50
// give NMALES 2, NPROG 4, NHM 100, MALES 200, FMALES 600, NDCTOT 800 and NDCGS 151.
void MateSettings::derive()
{
    NTRAITS = 1;
    if (H2 > 1)
        H2 = 1;
    if (H2 < 0)
        H2 = 0;
    // Zero-based breed pairs in the order of Heterosis and of the F1 sources, so p indexes all of
    // them. Purebred values 10 and 20 with heterosis 3 give an F1 value of 18.
    static constexpr int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (int p = 0; p < 6; ++p) {
        const int i = pairs[p][0], j = pairs[p][1];
        G[4 + p] = (G[i] + G[j]) / 2 + D[p];
        MG[4 + p] = (MG[i] + MG[j]) / 2 + DM[p];
    }
    NFAMS = NSIRES * NDAMS;
    NMALES = NPROG / 2;
    NPROG = 2 * NMALES;
    NHM = NDAMS * NSIRES * NMALES;
    MALES = 10 * NFM + NHM;
    NHF = NHM;
    FMALES = 10 * NFF + NHF;
    NDFAM = NSIRES * NDAMS;
    NDPROG = NPROG;
    NDCTOT = MALES + FMALES;
    NDCGS = NDPROG * NDFAM / 2 + NDFAM + 1;
}

std::optional<std::string> MateSettings::problem() const
{
    if (NDGENO > kMaxGenotypes)
        return "the number of genotypes must be at most " + std::to_string(kMaxGenotypes);
    if (NSIRES < 1)
        return "the number of sires must be at least 1";
    if (NDAMS < 1)
        return "the number of dams per sire must be at least 1";
    if (NPROG < 2)
        return "the number of progeny per dam must be at least 2";
    if (NFM < 0 || NFF < 0)
        return "the numbers of foreign candidates must not be negative";
    if (NGEN < 0 || NGEN > kMaxGenerations)
        return "the number of generations must be 0 to " + std::to_string(kMaxGenerations);
    // Sizes in 64 bits, each factor bounded first, so that no product can wrap.
    const std::int64_t fams = std::int64_t{NSIRES} * NDAMS;
    // The even count derive() will use: 5 progeny are measured as 4.
    const std::int64_t evenProgeny = NPROG / 2 * 2;
    if (fams > kMaxProgeny || evenProgeny > kMaxProgeny || fams * evenProgeny > kMaxProgeny)
        return "sires x dams x progeny per dam is above the limit of " + std::to_string(kMaxProgeny);
    // Equals the later NDCTOT: each sex gets half the progeny, so together they add fams *
    // evenProgeny.
    const std::int64_t candidates = 10 * std::int64_t{NFM} + 10 * std::int64_t{NFF} + fams * evenProgeny;
    if (candidates > kMaxCandidates)
        return "the candidates per generation number " + std::to_string(candidates) +
               ", above the limit of " + std::to_string(kMaxCandidates);
    return std::nullopt;
}

std::optional<MateSettings> readMateSettings(std::string_view text, ReadError& err)
{
    RecordReader reader(text);
    MateSettings s;
    std::vector<std::pair<std::string_view, int>> f;

    auto wholes = [&](int record, std::initializer_list<std::int32_t*> out) {
        if (!reader.next(record, out.size(), f, err))
            return false;
        std::size_t i = 0;
        for (std::int32_t* v : out)
            if (!toWhole(f[i++], *v, err))
                return false;
        return true;
    };
    auto reals = [&](int record, std::initializer_list<double*> out) {
        if (!reader.next(record, out.size(), f, err))
            return false;
        std::size_t i = 0;
        for (double* v : out)
            if (!toReal(f[i++], *v, err))
                return false;
        return true;
    };
    auto array = [&](int record, auto& values) {
        if (!reader.next(record, values.size(), f, err))
            return false;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!toReal(f[i], values[i], err))
                return false;
        return true;
    };

    // array() reads as many values as its target holds. Records 5 and 6 have four values while G
    // and MG have ten slots, hence these four-element arrays.
    std::array<double, 4> breeds{}, maternal{};
    double costm = 0, costf = 0;
    // && runs left to right and stops at the first failure, which keeps the records in file order.
    // Record 12 is converted by hand because OPENPOP and CLOSEWHEN are 16-bit and wholes() takes
    // 32-bit targets.
    const bool ok = wholes(1, {&s.NTRAITS, &s.NDGENO, &s.NRANDOM}) &&
                    wholes(2, {&s.NSIRES, &s.NDAMS, &s.NPROG}) && wholes(3, {&s.NFM, &s.NFF}) &&
                    reals(4, {&s.SDP, &s.H2, &s.DELTAG}) && array(5, breeds) && array(6, maternal) &&
                    array(7, s.D) && array(8, s.DM) && reals(9, {&s.B1, &s.B2, &s.RENV}) &&
                    reals(10, {&s.RA}) && reals(11, {&s.RE}) && reader.next(12, 2, f, err) &&
                    toWhole(f[0], s.OPENPOP, err) && toWhole(f[1], s.CLOSEWHEN, err) &&
                    reals(13, {&costm, &costf}) && wholes(14, {&s.NGEN, &s.INFO});
    if (!ok)
        return std::nullopt;
    for (int b = 0; b < 4; ++b) {
        s.G[b] = breeds[b];
        s.MG[b] = maternal[b];
    }
    s.COSTM = static_cast<float>(costm);
    s.COSTF = static_cast<float>(costf);
    if (auto why = s.problem()) {
        err.message = "mate.dat: " + *why;
        return std::nullopt;
    }
    s.derive();
    return s;
}

} // namespace tavir::mate
