/*
 * Lays out the simulation's report in fixed columns and sends each line to the stream through
 * line(). The two field functions pad or star out numbers so that columns keep their width
 * whatever the value. The writer keeps no record of what it has written, so the caller decides the
 * order: settings, heading, then generation lines with the optional tables between them.
 */
#include "MateReport.h"

#include "WorkNumbers.h"

#include <algorithm>
#include <numeric>

namespace tavir::mate {

std::string fixedField(int w, int d, double value)
{
    std::string s = worknumbers::fixedText(value, d);
    // The zero before the point is given up only when the text is too long: "0.25" stays whole in
    // width 4 and becomes ".25" in width 3, while "-0.50" in width 4 becomes "-.50".
    if (static_cast<int>(s.size()) > w) {
        if (s.rfind("0.", 0) == 0)
            s.erase(0, 1);
        else if (s.rfind("-0.", 0) == 0)
            s.erase(1, 1);
    }
    // Checked again because dropping one character may not be enough, and the padding below needs
    // a width no smaller than the text.
    if (static_cast<int>(s.size()) > w)
        return std::string(w, '*');
    return std::string(w - s.size(), ' ') + s;
}

std::string intField(int w, long long value)
{
    const std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) > w)
        return std::string(w, '*');
    return std::string(w - s.size(), ' ') + s;
}

// Labels and widths are spelled out line by line, so changing one width shifts that line alone. Of
// G and MG the first four values are printed, those of the pure breeds, while D and DM are printed
// in full.
void MateReport::echo(const MateSettings& s)
{
    line(" NUMBER OF SIRES IN THE HOME POPULATION. " + intField(4, s.NSIRES));
    line(" NUMBER OF DAMS PER SIRE ............... " + intField(4, s.NDAMS));
    line(" NUMBER OF PROGENY PER DAM ............. " + intField(4, s.NPROG));
    line(" EXPECTED GENETIC PROGRESS AWAY ........ " + fixedField(6, 1, s.DELTAG));
    line(" MALE CANDIDATES PER FOREIGN BREED ..... " + intField(4, s.NFM));
    line(" FEMALE CANDIDATES PER FOREIGN BREED ... " + intField(4, s.NFF));
    line(" WITHIN BREED PHENOTYPIC STD. DEV. ..... " + fixedField(7, 2, s.SDP));
    line(" WITHIN BREED HERITABILITY ............. " + fixedField(4, 2, s.H2));
    line(" rA matrix" + fixedField(6, 2, s.RA));
    line(" rE matrix" + fixedField(6, 2, s.RE));
    std::string text = " PUREBREED VALUES ...................... ";
    for (int b = 0; b < 4; ++b)
        text += fixedField(8, 2, s.G[b]) + " ";
    line(text);
    text = " MATERNAL VALUES ....................... ";
    for (int b = 0; b < 4; ++b)
        text += fixedField(8, 2, s.MG[b]) + " ";
    line(text);
    text = " DIRECT HETEROSIS VALUES ......... ";
    for (double v : s.D)
        text += fixedField(6, 2, v) + " ";
    line(text);
    text = " MATERNAL HETEROSIS VALUES ....... ";
    for (double v : s.DM)
        text += fixedField(6, 2, v) + " ";
    line(text);
    line(" GENETIC CORRELATION BETWEEN ENVS ......  " + fixedField(4, 2, s.RENV));
    line(" SELECTION INDEX ................. " + fixedField(4, 2, s.B1) + "*(BBV+2BMV)+" +
         fixedField(4, 2, s.B2) + "*RENV*(P-Xb effects)-COST");
    line(" POPULATION OPEN (1) OR CLOSED (0) ..... " + intField(3, s.OPENPOP));
    line(" IF CLOSED, GENERATION CLOSED FROM ..... " + intField(3, s.CLOSEWHEN));
    line(" IMPORT COST PER MALE IN INDEX UNITS ... " + fixedField(6, 1, s.COSTM));
    line(" IMPORT COST PER FEMALE IN INDEX UNITS.. " + fixedField(6, 1, s.COSTF));
}

void MateReport::heading()
{
    line(" ");
    line("  GEN     BGV      BMV  (P-Xb effects) P    IMPS IMPD    P1    P2    P3    P4 ");
    line(" ");
}

// The fourth value is the sum of the three before it, taken before rounding, so it can differ in
// the last digit from the sum of the printed ones.
void MateReport::generationLine(const GenerationStats& g)
{
    std::string text = "  " + intField(2, g.NG) + "  " + fixedField(8, 1, g.BGVMN) + " " +
                       fixedField(8, 1, g.BMVMN) + " " + fixedField(8, 1, g.PMEAN) + " " +
                       fixedField(8, 1, g.BGVMN + g.BMVMN + g.PMEAN) + "   " + intField(4, g.IMPS) + " " +
                       intField(4, g.IMPD);
    for (double p : g.PM)
        text += " " + fixedField(5, 2, p);
    line(text + " ");
}

void MateReport::maleGroupCount(std::int32_t groups)
{
    freeLine(" ");
    freeLine(std::to_string(groups) + " MALE GENOTYPES");
}

// Rows and columns are sorted through index lists, so the table passed in keeps its group order.
// Rows are male groups by sires used, columns are female groups by dams given.
void MateReport::matingTable(const MatingTable& t, std::int32_t info, std::int32_t ndgeno)
{
    const std::size_t males = t.maleCodes.size(), females = t.femaleCodes.size();
    // This is a notice, not a stop: the table still follows. With ndgeno 20 it appears from 20
    // male groups on.
    if (static_cast<std::int64_t>(males) + 1 > ndgeno)
        freeLine("TOO MANY MALE GENOTYPES FOR DISPLAY");

    std::vector<std::int64_t> total(females, 0);
    for (std::size_t f = 0; f < females; ++f)
        for (std::size_t m = 0; m < males; ++m)
            total[f] += t.dams(f, m);
    // Stable descending sorts: equal counts keep ascending group order.
    std::vector<std::size_t> cols(females), rows(males);
    std::iota(cols.begin(), cols.end(), 0);
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(cols.begin(), cols.end(), [&](std::size_t a, std::size_t b) { return total[a] > total[b]; });
    std::stable_sort(rows.begin(), rows.end(),
                     [&](std::size_t a, std::size_t b) { return t.siresUsed[a] > t.siresUsed[b]; });
    // At most six columns fit. The totals are in descending order, so the first zero means that
    // all later ones are zero too.
    std::size_t shown = 0;
    while (shown < cols.size() && shown < 6 && total[cols[shown]] != 0)
        ++shown;

    line(" ");
    std::string text(12, ' ');
    for (std::size_t c = 0; c < shown; ++c)
        text += intField(10, t.femaleCodes[cols[c]]);
    line(text);
    line(" ");
    for (std::size_t m : rows) {
        // Rows are sorted by sires used, so the first unused group ends the list; other info
        // values print the unused groups as well.
        if (info == 1 && t.siresUsed[m] == 0)
            break;
        text = " " + intField(10, t.maleCodes[m]) + " " + intField(4, t.siresUsed[m]) + " ";
        // A row starts with 17 characters, so a first field of 5 ends at column 22, just like the
        // heading's 12 blanks and field of 10.
        for (std::size_t c = 0; c < shown; ++c)
            text += intField(c == 0 ? 5 : 10, t.dams(cols[c], m));
        line(text);
    }
    line(" ");
    text.assign(12, ' ');
    for (std::size_t c = 0; c < shown; ++c)
        text += intField(10, total[cols[c]]);
    line(text);
    line(" ");
    freeLine("");
}

void MateReport::freeLine(const std::string& items)
{
    line(" " + items);
}

} // namespace tavir::mate
