/*
 * Turns the trait parameters of the core data into what a four-trait run draws and writes with.
 * takeTraits copies them into the settings, prepareTraits derives the standard deviations,
 * residual correlations and Cholesky factors from those, and FourTraitRun draws its animals with
 * the result. While a run goes on, the takeLive functions refresh weights and maternal deviations,
 * but the derived factors stay as they were prepared. A check returns its refusal, or nothing when
 * the run may go on, and the input limits are tested in negated form so that a NaN is refused too.
 */
#include "FourTraitCore.h"

#include "CoreData.h"

#include "LangTexts.h"
#include "NumberText.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

constexpr double kMaxEffect = 1e30;
// The same limit for what the core data keep in single precision (standard deviations, means,
// maternal deviations), where 1E+30 is 1.0000000150E+30.
constexpr float kMaxSingleEffect = 1e30f;

QString traitNumber(int t) { return QLatin1Char(' ') + QString::number(t); }

} // namespace

void FourTraitSettings::takeInput(const FourTraitInput& in)
{
    takeCommonInput(*this, in);
}

// The core data count traits from 1 and their second index 1 is the first breed; the settings
// count from 0, hence i = t - 1.
void FourTraitSettings::takeTraits(const CoreData& d)
{
    for (int t = 1; t <= kMTTraits; ++t) {
        const size_t i = static_cast<size_t>(t - 1);
        DirectMeans[i] = d.DirectMeans[t][1];
        MaternalDeviations[i] = d.MaternalDeviations[t][1];
        PhenSD[i] = d.PhenSD[t];
        Heritabilities[i] = d.Heritabilities[t];
        IndexWeights[i] = d.IndexWeights[t];
        EconWeights[i] = d.EconWeights[t];
        for (int u = 1; u <= kMTTraits; ++u) {
            GenCorr[i][static_cast<size_t>(u - 1)] = d.GenCorr[t][u];
            PhenCorr[i][static_cast<size_t>(u - 1)] = d.PhenCorr[t][u];
        }
    }
    takeAges(d);
}

// Maternal deviations and the index and economic weights are not written back, so the core data
// keep their own.
void FourTraitSettings::giveTraits(CoreData& d) const
{
    for (int t = 1; t <= kMTTraits; ++t) {
        const size_t i = static_cast<size_t>(t - 1);
        d.DirectMeans[t][1] = static_cast<float>(DirectMeans[i]);
        d.PhenSD[t] = static_cast<float>(PhenSD[i]);
        d.Heritabilities[t] = static_cast<float>(Heritabilities[i]);
        for (int u = 1; u <= kMTTraits; ++u) {
            d.GenCorr[t][u] = static_cast<float>(GenCorr[i][static_cast<size_t>(u - 1)]);
            d.PhenCorr[t][u] = static_cast<float>(PhenCorr[i][static_cast<size_t>(u - 1)]);
        }
    }
    giveAges(d);
}

double multiTraitExpectedLitter(const FourTraitSettings& s)
{
    return expectedLitter(s, s.LitterProbAdult);
}

double multiTraitMaxAnimals(const FourTraitSettings& s)
{
    return maxAnimalsFor(s, multiTraitExpectedLitter(s));
}

// A refusal leaves out partly filled, so it is usable only when nothing is returned. The order
// matters: the residual correlations need both standard deviations of every trait, and the factors
// need the finished correlations.
std::optional<PopulationRefusal> prepareTraits(const FourTraitSettings& s, const MultiTraitKeys& keys,
                                               MultiTraitFactors& out, YearReport* warnings)
{
    for (int t = 1; t <= kMTTraits; ++t) {
        const size_t i = static_cast<size_t>(t - 1);
        const double h2 = s.Heritabilities[i];
        if (!(h2 >= 0 && h2 <= 1))
            return plainRefusal(QStringLiteral("The heritability of trait %1 (%2) must lie between 0 and 1. "
                                        "Correct it in the core data.").arg(t).arg(h2));
        // The phenotypic variance is split by the heritability: a standard deviation of 10 with h2
        // 0.36 gives 6 genetic and 8 residual, and 36 + 64 = 100.
        out.genSD[i] = s.PhenSD[i] * std::sqrt(h2);
        out.resSD[i] = s.PhenSD[i] * std::sqrt(1 - h2);
        // Zero comes from a heritability of 1 or a standard deviation of 0; the residual
        // correlations below divide by this value.
        if (!(out.resSD[i] > 0)) return plainRefusal(LT(keys.noResidualBefore) + traitNumber(t) + LT(keys.noResidualAfter));
        // Records are kept in single precision.
        if (!(s.PhenSD[i] <= kMaxSingleEffect))
            return plainRefusal(QStringLiteral("The phenotypic standard deviation of trait %1 (%2) cannot exceed 1E+30 in size. "
                                               "Correct it in the core data.").arg(t).arg(numberText(s.PhenSD[i])));
    }
    // The results file carries the phenotypic correlations, and its reader takes them within -1..1.
    for (int t = 0; t < kMTTraits; ++t)
        for (int u = 0; u < kMTTraits; ++u)
            if (!(std::fabs(s.PhenCorr[t][u]) <= 1))
                return plainRefusal(QStringLiteral("The phenotypic correlation of traits %1 and %2 (%3) must lie between -1 "
                                                   "and 1. Correct it in the core data.").arg(t + 1).arg(u + 1).arg(s.PhenCorr[t][u]));
    // Residual correlations from the phenotypic and genetic covariances, formed in double
    // precision: squared, a standard deviation above about 1.8E+19 is beyond a float.
    for (int t = 0; t < kMTTraits; ++t) {
        for (int u = 0; u < kMTTraits; ++u) {
            const double P = s.PhenSD[t] * s.PhenCorr[t][u] * s.PhenSD[u];
            const double G = s.GenCorr[t][u] * out.genSD[t] * out.genSD[u];
            // Standard deviations of 10, heritabilities of 0.75, a phenotypic correlation of 0.2
            // and a genetic one of 0.8 give P = 20, G = 0.8 × 75 = 60 and r = (20 - 60) / 25 =
            // -1.6, set to -1 below. Rounding to single precision first brings a value such as
            // 1.00000001 back to 1, so it raises no warning.
            double r = static_cast<float>((P - G) / (out.resSD[t] * out.resSD[u]));
            if (t == u) r = 1;
            if (r < -1 || r > 1) {
                if (warnings)
                    warnings->tell(LT(r < -1 ? keys.belowLimitBefore : keys.aboveLimitBefore) + traitNumber(t + 1)
                                       + LT(r < -1 ? keys.belowLimitAfter : keys.aboveLimitAfter) + traitNumber(u + 1),
                                   true, LT(r < -1 ? keys.belowLimitTitle : keys.aboveLimitTitle));
                r = r < -1 ? -1 : 1;
            }
            out.resCorr[t][u] = r;
        }
    }
    // A matrix that is not positive definite would give traits with wrong variances: a warning.
    auto notFactored = [&keys](const char* which, int row) {
        PopulationRefusal why = plainRefusal(LT(keys.notFactored) + QLatin1String(keys.notFactoredDetail).arg(QLatin1String(which)).arg(row));
        why.title = LT(keys.notFactoredTitle);
        return why;
    };
    if (auto row = choleskyFactor<kMTTraits>(s.GenCorr, out.genL)) return notFactored("genetic", *row);
    // A residual correlation set to its limit cannot be factored: with traits 1 and 2 at -1, the
    // pivot of row 2 is 1 - (-1)² = 0, and the run is refused after its warning.
    if (auto row = choleskyFactor<kMTTraits>(out.resCorr, out.resL)) return notFactored("residual", *row);
    return std::nullopt;
}

std::optional<PopulationRefusal> checkYearAndSexEffects(const FourTraitSettings& s)
{
    for (double v : s.YSD)
        if (!(v >= 0)) return plainRefusal(QStringLiteral("Standard deviations cannot be negative."));
    // Records are kept in single precision: larger effects would make them infinite.
    for (size_t t = 0; t < kMTTraits; ++t)
        if (!(s.YSD[t] <= kMaxEffect && std::fabs(s.SexEff[t]) <= kMaxEffect))
            return plainRefusal(QStringLiteral("Year-effect standard deviations and sex effects cannot exceed 1E+30 in size."));
    for (size_t t = 0; t < kMTTraits; ++t)
        if (!(std::fabs(s.DirectMeans[t]) <= kMaxSingleEffect && std::fabs(s.MaternalDeviations[t]) <= kMaxSingleEffect))
            return plainRefusal(QStringLiteral("The first breed's means and maternal deviations in the core data cannot exceed "
                                               "1E+30 in size."));
    return std::nullopt;
}

void takeLiveWeights(FourTraitSettings& s, const CoreData& d)
{
    for (int t = 1; t <= kMTTraits; ++t) {
        s.IndexWeights[static_cast<size_t>(t - 1)] = d.IndexWeights[t];
        s.EconWeights[static_cast<size_t>(t - 1)] = d.EconWeights[t];
    }
}

bool takeLiveMaternalDeviations(FourTraitSettings& s, const CoreData& d)
{
    // All four values are tested before the first is copied, so a refusal leaves the settings as
    // they were and not a mix of old and new.
    for (int t = 1; t <= kMTTraits; ++t)
        if (!(std::fabs(d.MaternalDeviations[t][1]) <= kMaxSingleEffect)) return false;
    for (int t = 1; t <= kMTTraits; ++t) s.MaternalDeviations[static_cast<size_t>(t - 1)] = d.MaternalDeviations[t][1];
    return true;
}

Matrix4 liveGenCorr(const CoreData& d)
{
    Matrix4 g{};
    for (int t = 1; t <= kMTTraits; ++t)
        for (int u = 1; u <= kMTTraits; ++u) g[static_cast<size_t>(t - 1)][static_cast<size_t>(u - 1)] = d.GenCorr[t][u];
    return g;
}

Traits drawYearEffects(Random& random, const Traits& ysd)
{
    Traits e{};
    // A deviate is drawn also for a trait whose standard deviation is 0, so the random sequence
    // after it does not depend on these settings.
    for (size_t t = 0; t < kMTTraits; ++t) e[t] = ysd[t] * random.BoxMullerGuarded().sinPart;
    return e;
}

void setYearMeans(FourTraitYear& yr, const Traits& sumMale, int males, const Traits& sumFemale, int females)
{
    for (size_t t = 0; t < kMTTraits; ++t) {
        // Counts of 0 and 1 skip the division: a sex without animals gets the sum 0 and not 0 / 0.
        yr.YearMeanMale[t] = males > 1 ? sumMale[t] / males : sumMale[t];
        yr.YearMeanFemale[t] = females > 1 ? sumFemale[t] / females : sumFemale[t];
    }
}

QStringList multiTraitBlupHead(int animals, const QString& yearName, int yearLevels, const QString& sexName,
                               const Matrix4& genCorr, const Traits& genSD, const Matrix4& resCorr, const Traits& resSD)
{
    // The names go between apostrophes, so any inside are taken out, lest one end the name early.
    auto name = [](QString t) { return QLatin1Char('\'') + t.remove(QLatin1Char('\'')) + QLatin1Char('\''); };
    QStringList lines;
    // The head has 12 lines, 4 here plus 4 genetic and 4 residual matrix rows; the caller adds one
    // per animal.
    lines.reserve(animals + 12);
    lines << printNumber(1);
    lines << printNumber(animals) + printNumber(kMTTraits) + printNumber(2) + printNumber(0);
    lines << name(yearName) + printNumber(yearLevels);
    lines << name(sexName) + printNumber(2);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < kMTTraits; ++i) {
            QString row;
            for (size_t j = 0; j < kMTTraits; ++j)
                row += pass == 0 ? printNumber(genCorr[i][j] * genSD[i] * genSD[j], 15)
                                 : printNumber(resCorr[i][j] * resSD[i] * resSD[j], 15);
            lines << row;
        }
    }
    return lines;
}

} // namespace tavir
