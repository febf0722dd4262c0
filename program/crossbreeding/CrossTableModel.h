#pragma once
// The cross table's arithmetic: the cross notation (a typed cross such as «12 x 3» read into
// the breeds of the eight grandparents and written back in canonical form), the ten effect
// coefficients of a cross, its predicted merit, and the least-squares estimate of effects
// from crosses with observed merit.

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tavir {

inline constexpr int EffectCount = 10;   // purebred 1..4, maternal 1..4, direct and maternal heterosis
inline constexpr int MaxTableRows = 20;

// Grandparent breeds g1..g8: the sire's sire's sire ... as the notation lays them out; the
// sire's four first, then the dam's. 0 means not given.
using GrandparentBreeds = std::array<int, 8>;
using Effects = std::array<double, EffectCount>;

// Every character is one a cross may hold with n breeds (the empty text included).
bool crossCharsValid(const QString& text, int breeds);
// The grandparent breeds of a typed cross; all zeros when the text names no complete cross.
GrandparentBreeds parseCross(const QString& text, int breeds);
bool isComplete(const GrandparentBreeds& g);
// The canonical text: sire part, " × ", dam part, each in its shortest written form.
QString writeCrossText(const GrandparentBreeds& g);
// True when any breed lies outside 1..n.
bool breedsOutOfRange(const GrandparentBreeds& g, int breeds);

// Coefficients of columns 1..10 (index 0..9): breed fractions of the cross and of its dam,
// and the probabilities that the cross's and the dam's two genes come from different breeds.
Effects calcCoefficients(const GrandparentBreeds& g);

// Cell texts: coefficients with a leading blank (« .375»), merits and core values signed
// (« 12.5», «-.75») at 15 and 7 significant digits. A merit whose text would not read back as
// a double (beyond the range, or no number) shows the overflow mark of strN for its side
// instead, the large one when it is no number.
QString coefficientText(double v);
QString meritText(double v);
QString effectText(double v);
bool meritFits(double v);

// Effect groups: 0 purebred (columns 0..3), 1 maternal (4..7), 2 direct heterosis (8),
// 3 maternal heterosis (9).
int effectGroup(int column);
// Whether a column is shown with n breeds in the table.
bool columnShown(int column, int breeds);

double rowMerit(const Effects& coefficients, const Effects& effects);

struct ObservedCross {
    Effects x{};   // coefficients
    double y = 0;  // observed merit
};

struct EffectEstimate {
    bool singular = false;
    std::array<std::optional<double>, EffectCount> value;   // set for the columns in use
};

// Least squares for the columns in use; the other columns are absent from the fit (their
// effects are neither estimated nor taken off the observed merits). When a maternal column
// is in use the maternal effects in use sum to zero: the first of them is not estimated but
// follows from the others. A pivot of 0.0001 or less in the normal equations makes them
// singular. No observed cross or no column in use: nothing is estimated (all values empty,
// not singular).
EffectEstimate estimateEffects(const std::vector<ObservedCross>& observed, const std::array<bool, EffectCount>& inUse);

// Rows whose merit is the best (ties all); rows without a merit never count.
std::vector<int> bestMeritRows(const std::vector<std::optional<double>>& merits);

} // namespace tavir
