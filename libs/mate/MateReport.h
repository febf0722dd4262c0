#pragma once
// Writer of the mate simulation's report "mate.out": settings, one line per generation and,
// when asked, the table of matings by genotype.

#include "MateSettings.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tavir::mate {

struct GenerationStats {
    std::int32_t NG = 0;
    double BGVMN = 0, BMVMN = 0, PMEAN = 0;
    std::int32_t IMPS = 0, IMPD = 0;
    std::array<double, 4> PM{};   // mean breed fractions
};

// The genotype groups of one generation and how many dams each female group gave to
// each male group.
struct MatingTable {
    std::vector<std::int32_t> maleCodes, femaleCodes;
    std::vector<std::int32_t> siresUsed;   // per male group
    std::vector<std::int32_t> NMUMS;       // female group f, male group m at f * males + m
    std::int32_t dams(std::size_t f, std::size_t m) const { return NMUMS[f * maleCodes.size() + m]; }
};

// A w.d field: rounded to d decimals, right-aligned; the zero before the point goes when
// the field is too narrow for it, and a value still too wide shows as w asterisks.
std::string fixedField(int w, int d, double value);
// A whole number right-aligned in w columns, or w asterisks.
std::string intField(int w, long long value);

class MateReport {
public:
    explicit MateReport(std::ostream& out) : m_out(out) {}

    void echo(const MateSettings& s);
    void heading();
    void generationLine(const GenerationStats& g);
    void maleGroupCount(std::int32_t groups);
    void matingTable(const MatingTable& t, std::int32_t info, std::int32_t ndgeno);
    // A free-format line: one blank, then the items as they stand.
    void freeLine(const std::string& items);

private:
    void line(const std::string& text) { m_out << text << '\n'; }
    std::ostream& m_out;
};

} // namespace tavir::mate
