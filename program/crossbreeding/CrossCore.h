#pragma once
// The Cross ready reckoner: the value of every sire-breed by dam-breed combination, and from
// these the merit of the pure breeds and of fifteen crossing systems, per trait and in
// economic merit. The window only renders the pages built here.

#include <QString>

#include <array>
#include <vector>

namespace tavir {

struct CoreData;

// Columns 1..4 are the traits, column 5 economic merit; breeds run 1..4 (index 0 unused).
inline constexpr int CrossColumns = 5;
inline constexpr int CrossBreeds = 4;
inline constexpr int CrossSystems = 16;   // 0 pure breeds, 1..15 crossing systems

struct CrossTables {
    using Table = std::array<std::array<std::array<double, 5>, 5>, CrossColumns + 1>;   // (k, sire, dam)
    Table direct{};     // Dsd: offspring of a sire of breed s and a dam of breed d
    Table maternal{};   // Msd: a dam bred from s and d (s == d: purebred dam)
    Table total{};      // Tsd = Dsd + Msd, filled for d >= s
    std::array<double, CrossColumns + 1> max{}, min{}, shadeRange{};

    double D(int k, int s, int d) const { return direct.at(k).at(s).at(d); }
    double M(int k, int s, int d) const { return maternal.at(k).at(s).at(d); }
    double T(int k, int s, int d) const { return total.at(k).at(s).at(d); }
};

// Builds the tables from the core data; with shading off every shade range is 0.
CrossTables calcCrossTables(const CoreData& data, bool shadeOn);

struct CrossRgb {
    int r = 255, g = 255, b = 255;
    bool operator==(const CrossRgb&) const = default;
};
inline constexpr CrossRgb CrossWhite{255, 255, 255};
inline constexpr CrossRgb CrossYellow{255, 255, 0};

// Colour of a value in column k (1..5): the column's hue, shaded 72..255 by where value lies
// between the column's lowest and highest total (full brightness when the range is 0).
CrossRgb meritColour(const CrossTables& tables, double value, int k);

// One printed piece of a page: at x twips from the left edge (or, with x < 0, right after
// the piece before it), in a colour.
struct CrossPiece {
    int x = -1;
    QString text;
    CrossRgb colour = CrossWhite;
};
using CrossLine = std::vector<CrossPiece>;   // an empty line is a blank line

// Twips from the left edge to the first value column; column k stands 1000 (k - 1) further.
inline constexpr int CrossFirstColumn = 1500;

struct CrossPage {
    int top = 0;                    // twips from the top edge to the first line
    std::vector<CrossLine> lines;
};

// The best four-breed composite of one search level.
struct CompositeLevel {
    std::array<double, 4> share{};   // breeds 1..4
    double merit = -99999;
};
struct CompositeSearch {
    std::array<CompositeLevel, 3> levels;
    double heterosisRetained() const;
};

// Merit in column k of a composite with these shares of breeds 1..4.
double compositeMerit(const CrossTables& tables, const std::array<double, 4>& share, int k = CrossColumns);
// Refines a grid of shares over three levels (steps .1, .01, .001) for the highest economic
// merit; ties go to the last point in grid order.
CompositeSearch searchBestComposite(const CrossTables& tables);

// The rows of a crossing system as numbers (label and five column values), for the page
// and for tests. System 11 shows the breeds of page (0: breeds 3 and 4; 1: breeds 1 and 2).
struct CrossRow {
    QString label;
    std::array<double, CrossColumns + 1> value{};   // index 1..5
};
std::vector<CrossRow> crossSystemRows(int system, const CrossTables& tables, const CoreData& data, int page = 1);

// The whole printed page of a system (0..15) with its titles and headers.
CrossPage crossSystemPage(int system, const CrossTables& tables, const CoreData& data, int page = 1);
// The header line of a system's page: the header word, each trait's short name
// right-aligned in 14 characters, five blanks and the merit word.
QString crossHeaderText(const CoreData& data);
// The three lines printed in the picture area before any system is chosen.
CrossPage crossStartPage();

// Caption of system button i (0..15); button 11 follows its page (see crossSystemPage).
QString crossButtonCaption(int system, int page = -1);

} // namespace tavir
