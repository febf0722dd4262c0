/*
 * Gives the solver tests an independent answer to compare with, along with the data and folders
 * they run on. generatedData makes a repeatable data set, which workFileText turns into the text
 * of a work file. directMultiTraitSolve takes the same data through tabularRelationship,
 * denseInverse and denseSolve to reach the animal solutions by plain dense algebra. The dense
 * routines trade speed for simplicity, so they suit small problems. TempFolder changes the current
 * folder of the whole process while an object of it lives.
 */
#include "EvsolveTestSupport.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace tavir::evtest {

// Parents are numbered from 1 and 0 means unknown. Parents must stand before their offspring,
// because row i is built from rows already finished. With sires 0, 0, 1, 3 and dams 0, 0, 2, 1,
// animals 1 and 3 get 0.5, so animal 4 gets a diagonal of 1 + 0.5 * 0.5 = 1.25.
Dense tabularRelationship(const std::vector<int>& sire, const std::vector<int>& dam)
{
    const int n = static_cast<int>(sire.size());
    Dense a(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        const int s = sire[i] - 1, d = dam[i] - 1;
        // Both halves of the matrix are filled at once, so a[j][s] can be read whichever of j and
        // s is the larger.
        for (int j = 0; j < i; ++j) {
            double v = 0;
            if (s >= 0)
                v += 0.5 * a[j][s];
            if (d >= 0)
                v += 0.5 * a[j][d];
            a[i][j] = a[j][i] = v;
        }
        // The diagonal is one plus the inbreeding coefficient, half the relationship between the
        // parents; one unknown parent makes that coefficient 0.
        a[i][i] = 1.0 + (s >= 0 && d >= 0 ? 0.5 * a[s][d] : 0.0);
    }
    return a;
}

// Both arguments are taken by value because elimination overwrites them; the caller's matrix stays
// as it was.
std::vector<double> denseSolve(Dense a, std::vector<double> b)
{
    const int n = static_cast<int>(b.size());
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int r = k + 1; r < n; ++r)
            if (std::abs(a[r][k]) > std::abs(a[p][k]))
                p = r;
        // Column k holds nothing but zeros from row k down when even the largest entry is 0. The
        // test is exact, so a nearly singular matrix still goes through.
        if (a[p][k] == 0.0)
            throw std::runtime_error("singular");
        std::swap(a[p], a[k]);
        std::swap(b[p], b[k]);
        for (int r = k + 1; r < n; ++r) {
            const double m = a[r][k] / a[k][k];
            for (int c = k; c < n; ++c)
                a[r][c] -= m * a[k][c];
            b[r] -= m * b[k];
        }
    }
    std::vector<double> x(n);
    // Back substitution runs upwards because x[k] needs the unknowns after it.
    for (int k = n - 1; k >= 0; --k) {
        double s = b[k];
        for (int c = k + 1; c < n; ++c)
            s -= a[k][c] * x[c];
        x[k] = s / a[k][k];
    }
    return x;
}

// Solves for one unit vector per column and repeats the whole elimination for it, so the work
// grows with the fourth power of n.
Dense denseInverse(const Dense& a)
{
    const int n = static_cast<int>(a.size());
    Dense inv(n, std::vector<double>(n));
    for (int c = 0; c < n; ++c) {
        std::vector<double> e(n, 0.0);
        e[c] = 1.0;
        const std::vector<double> col = denseSolve(a, e);
        for (int r = 0; r < n; ++r)
            inv[r][c] = col[r];
    }
    return inv;
}

// The draws come from one generator, so adding, dropping or moving one changes the data that
// follow for the same seed. Records are appended animal by animal, which makes fixlev, covval and
// yobs row-major by animal.
EvsolveInput generatedData(int nanim, int ntrt, const std::vector<double>& gcov, const std::vector<double>& rcov,
                           bool covariate, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> normal;
    EvsolveInput in;
    in.fileMode = 1;
    in.nanim = nanim;
    in.ntrt = ntrt;
    in.fixed = {{"Year", 4}, {"Sex", 2}};
    if (covariate)
        in.covariates = {{"Weight", 2}};
    in.gcov = gcov;
    in.rcov = rcov;
    const int founders = std::max(4, nanim / 6);
    for (int a = 1; a <= nanim; ++a) {
        int s = 0, d = 0;
        if (a > founders) {
            // Parents from a small recent pool, so that inbreeding builds up; some unknown.
            const int lo = std::max(1, a - 3 * founders);
            // Sire and dam come from the same pool, so one animal can serve as both and selfing
            // can occur. With nanim 60 there are 10 founders, and animal 50 draws from 20 to 49.
            std::uniform_int_distribution<int> pick(lo, a - 1);
            s = pick(rng);
            d = pick(rng);
            if (rng() % 7 == 0)
                s = 0;
            if (rng() % 11 == 0)
                d = 0;
        }
        in.sire.push_back(s);
        in.dam.push_back(d);
        // Integer division spreads the animals over years 1 to 4 in order: of 10 animals, 1 to 3
        // fall in year 1 and animal 10 in year 4.
        const int year = 1 + (a - 1) * 4 / nanim;
        in.fixlev.push_back(a % 5 == 0 ? 0 : year);  // some levels written as 0: reference level
        in.fixlev.push_back(1 + static_cast<int>(rng() % 2));
        if (covariate)
            in.covval.push_back(2.0 + normal(rng));
        for (int t = 0; t < ntrt; ++t)
            in.yobs.push_back(10.0 * (t + 1) + 3.0 * normal(rng) + (year == 2 ? 1.5 : 0.0));
    }
    // Zeros entered above become level 1 here, so the returned levels start at 1.
    for (int& level : in.fixlev)
        level = std::max(level, 1);
    return in;
}

// Equations are ordered by effect and then by trait: effect e, trait t sits at e * nt + t. Both
// covariance matrices and the relationship matrix must be invertible, or denseSolve throws.
std::vector<double> directMultiTraitSolve(const EvsolveInput& in)
{
    const int nt = in.ntrt, nanim = in.nanim, nfix = in.nfix(), ncov = in.ncov();
    // Equation numbering of the model: mean, levels 2.., covariate terms, animals.
    std::vector<int> fixBase;
    // Equation 0 is the mean. Level 1 of an effect gets no equation, which keeps the system
    // solvable beside the mean. With effects of 4 and 2 levels and a covariate of 2 terms, the
    // effects start at 1 and 4, the covariate at 5 and the animals at 7.
    int eq = 1;
    for (const auto& e : in.fixed) {
        fixBase.push_back(eq);
        eq += e.nlevel - 1;
    }
    std::vector<int> covBase;
    for (const auto& c : in.covariates) {
        covBase.push_back(eq);
        eq += c.ncovterm;
    }
    const int nna = eq, neq = eq + nanim, size = neq * nt;
    Dense r(nt, std::vector<double>(nt)), g(nt, std::vector<double>(nt));
    for (int i = 0; i < nt; ++i)
        for (int j = 0; j < nt; ++j) {
            r[i][j] = in.rcov[i * nt + j];
            g[i][j] = in.gcov[i * nt + j];
        }
    const Dense rinv = denseInverse(r), ginv = denseInverse(g);
    const Dense ainv = denseInverse(tabularRelationship(in.sire, in.dam));
    Dense c(size, std::vector<double>(size, 0.0));
    std::vector<double> rhs(size, 0.0);
    for (int a = 0; a < nanim; ++a) {
        // Holds the nonzero entries of this animal's design row as pairs of equation and
        // coefficient; the row's products are added to the system directly.
        std::vector<std::pair<int, double>> w = {{0, 1.0}};
        for (int k = 0; k < nfix; ++k) {
            const int level = in.fixlev[a * nfix + k];
            if (level > 1)
                w.push_back({fixBase[k] + level - 2, 1.0});
        }
        for (int cv = 0; cv < ncov; ++cv) {
            double p = 1.0;
            for (int t = 0; t < in.covariates[cv].ncovterm; ++t) {
                // The terms are successive powers: a value of 3 with two terms gives 3 and 9.
                p *= in.covval[a * ncov + cv];
                w.push_back({covBase[cv] + t, p});
            }
        }
        w.push_back({nna + a, 1.0});
        for (auto [ei, wi] : w)
            for (int ti = 0; ti < nt; ++ti) {
                for (auto [ej, wj] : w)
                    for (int tj = 0; tj < nt; ++tj)
                        c[ei * nt + ti][ej * nt + tj] += wi * wj * rinv[ti][tj];
                for (int tj = 0; tj < nt; ++tj)
                    rhs[ei * nt + ti] += wi * rinv[ti][tj] * in.yobs[a * nt + tj];
            }
    }
    // The pedigree part goes to the animal equations alone; the mean, fixed effects and covariates
    // get no such term.
    for (int i = 0; i < nanim; ++i)
        for (int j = 0; j < nanim; ++j)
            for (int ti = 0; ti < nt; ++ti)
                for (int tj = 0; tj < nt; ++tj)
                    c[(nna + i) * nt + ti][(nna + j) * nt + tj] += ainv[i][j] * ginv[ti][tj];
    const std::vector<double> x = denseSolve(c, rhs);
    return std::vector<double>(x.begin() + nna * nt, x.end());
}

namespace {

// A number as the program's writers put it: sign position, shortest digits, one trailing blank.
std::string item(double v)
{
    // Fifteen significant digits: 3 becomes " 3 " and -1.5 becomes "-1.5 ".
    std::ostringstream s;
    s.precision(15);
    s << v;
    std::string t = s.str();
    return (v < 0 ? "" : " ") + t + " ";
}

}  // namespace

// The order is mode, sizes, effect names, covariate names, the two covariance matrices and one
// line per animal. Inbreeding-only data stop after the pedigree and leave the other sizes out.
std::string workFileText(const EvsolveInput& in, bool crlf)
{
    const std::string eol = crlf ? "\r\n" : "\n";
    std::string out = item(in.fileMode) + eol;
    if (in.inbreedingOnly()) {
        out += item(in.nanim) + eol;
        for (int a = 0; a < in.nanim; ++a)
            out += item(in.sire[a]) + item(in.dam[a]) + eol;
        return out;
    }
    out += item(in.nanim) + item(in.ntrt) + item(in.nfix()) + item(in.ncov()) + eol;
    for (const auto& e : in.fixed)
        out += "'" + e.name + "'" + item(e.nlevel) + eol;
    for (const auto& c : in.covariates)
        out += "'" + c.name + "'" + item(c.ncovterm) + eol;
    for (const std::vector<double>* m : {&in.gcov, &in.rcov})
        for (int i = 0; i < in.ntrt; ++i) {
            for (int j = 0; j < in.ntrt; ++j)
                out += item((*m)[i * in.ntrt + j]);
            out += eol;
        }
    for (int a = 0; a < in.nanim; ++a) {
        out += item(in.sire[a]) + item(in.dam[a]);
        for (int k = 0; k < in.nfix(); ++k)
            out += " " + item(in.fixlev[a * in.nfix() + k]);
        for (int c = 0; c < in.ncov(); ++c)
            out += item(in.covval[a * in.ncov() + c]);
        for (int t = 0; t < in.ntrt; ++t)
            out += item(in.yobs[a * in.ntrt + t]);
        out += eol;
    }
    return out;
}

// The process number and the counter keep folders of parallel processes and of several objects
// apart. The folder is emptied first, since an earlier process with the same number may have left
// one behind.
TempFolder::TempFolder() : m_old(std::filesystem::current_path())
{
    static int counter = 0;
    const std::string name = "evsolve_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    m_path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
    std::filesystem::current_path(m_path);
}

// The old folder becomes current before the removal, so the process does not stand in a folder
// being deleted. A failed removal is ignored, as a destructor should not throw.
TempFolder::~TempFolder()
{
    std::filesystem::current_path(m_old);
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// Binary mode keeps the line ends exactly as the caller gave them.
void TempFolder::write(const std::string& name, const std::string& text) const
{
    std::ofstream f(m_path / name, std::ios::binary);
    f << text;
}

// A file that cannot be opened reads as an empty string.
std::string TempFolder::read(const std::string& name) const
{
    std::ifstream f(m_path / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace tavir::evtest
