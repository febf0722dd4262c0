#pragma once
// The numbers of the Contributions module: the run settings written to the gene-flow
// library's work file, the run itself, the drawing files it leaves, the predicted
// regression of a founder's long-term contribution on its breeding value, and the gene
// flow between a picked animal and its relatives.

#include "PedigreeFile.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavir {

// Settings of one run; the window fills them from its boxes when a run starts.
struct ContributionsSettings {
    int n_gen = 6;
    int anc_gen = 1;
    int n_ageclass = 1;
    int sel_method = 1;          // mass selection
    int opt_wts = 2;
    int NumSires = 2;
    int DamsPerSire = 2;
    int n_moff = 1, n_foff = 1;  // offspring per mating by sex
    int n_rep = 1;
    float heritab = 0.7f;        // 0.01..1

    int NumDams() const { return NumSires * DamsPerSire; }
    // Animals of the drawn pedigree: the selected parents of generations anc_gen..n_gen.
    long pedCount() const { return long(n_gen - anc_gen + 1) * (NumSires + NumDams()); }
    // The 13 lines of "sim_in.txt".
    QStringList simInLines() const;
};

// The largest pedigree the window lays out and draws (the layout's progeny lists are 16-bit).
inline constexpr long MaxContributionsPedigree = 32767;
// Above this the drawing is crowded: the user is told, and the run goes on.
inline constexpr long LargeContributionsPedigree = 2400;

// One box's correction, which the window carries out before the next box is checked: the
// box is emptied (a typed heritability out of range also beeps), the message is shown, then
// the box gets its default.
struct ContributionsBoxCheck {
    enum class Box { HH, Sires, Dams, Noff };
    Box box = Box::HH;
    bool emptied = false;
    bool beep = false;
    QString key;     // the message
    QString text;    // the default written after it
};

// The four boxes as typed (digits only, at most two); checking corrects them in place.
struct ContributionsBoxes {
    QString HH = QStringLiteral("70"), Sires = QStringLiteral("2"), Dams = QStringLiteral("2"), Noff = QStringLiteral("2");
    // Corrects out-of-range or empty boxes, in the order heritability, sires, dams,
    // offspring; returns the corrections made, in that order.
    std::vector<ContributionsBoxCheck> check();
    // The settings the corrected boxes give.
    ContributionsSettings settings() const;
};

// Truncation point and selection intensity of truncation selection on a standard normal
// for the proportion selected p (Abramowitz and Stegun 26.2.23).
double jtrunc(double p);
double jselint(double p);

// Expected standard deviations of the selected parents' breeding values and the expected
// slopes of contribution on standardised breeding value, by sex, under mass selection.
struct ContributionsPrediction {
    double SireSD = 0, DamSD = 0, SireExpSlope = 0, DamExpSlope = 0;
};
ContributionsPrediction PredictCont(const ContributionsSettings& s);

// One sex of the graph: founders' standardised breeding values (clamped to -3..3) and
// contributions, the axis top and the observed slope.
struct ContributionsSeries {
    std::vector<double> x, y;    // element i for founder i + 1
    double yMax = 0.05;
    double obsSlope = 0;
    double expSlope = 0;
    bool aboveTop = false;       // a contribution beyond 0.5 lies above the axis
};
struct ContributionsGraph {
    ContributionsSeries sires, dams;
    ContributionsPrediction prediction;
};
// "grdraw.txt": NumSires lines then NumDams lines of breeding value and contribution.
std::optional<ContributionsGraph> parseGraphText(const QString& text, const ContributionsSettings& s, QString& why);
// "peddraw.txt": exactly pedCount lines of number, sire, dam and sex; parents precede.
std::optional<Pedigree> parsePedDrawText(const QString& text, int count, QString& why);

// The end points of a regression line through 0.5 / n at z = 0, cut at the top and at zero.
struct RegressionLine { double x1, y1, x2, y2; };
RegressionLine ClipRegressionLine(double x1, double x2, double slope, double top, int n);

// Everything one run produced; a window keeps its own copy.
struct ContributionsRun {
    ContributionsSettings settings;
    Pedigree pedigree;
    ContributionsGraph graph;
};

// How the library's last run in the current folder ended, from its status file "pedflow.out"
// ("OK", or "ERROR" and the reason on the next line): nullopt when it succeeded, else the
// reason, or what is wrong with a missing or unreadable status.
std::optional<QString> pedflowStatusProblem();

// Runs the library: writes "sim_in.txt" in the current folder, deletes the old drawing
// files and status, calls `simp_tvr` of the pedflow library in libraryFolder (empty: the
// program's folder), checks its status and reads the drawing files. On failure why says what
// went wrong.
std::optional<ContributionsRun> runContributions(const ContributionsSettings& s, const QString& libraryFolder,
                                                 QString& why);

// Gene flow, doubled, from a picked animal to each later animal (values[i] for i > picked)
// or from each earlier animal to it (i < picked), by one pass over the pedigree: 1 for
// offspring and parents, 0.5 for grandchildren and grandparents, summed over paths.
// Other elements keep what values held. Parents must precede their offspring.
void contributionsToDescendants(const Pedigree& p, int picked, std::vector<double>& values);
void contributionsFromAncestors(const Pedigree& p, int picked, std::vector<double>& values);

} // namespace tavir
