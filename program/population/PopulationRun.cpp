#include "PopulationRun.h"

#include <algorithm>
#include <cmath>

namespace tavir {

QString familyKey(const char* family, int number)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(family)).arg(number, 4, 10, QLatin1Char('0'));
}

PopulationRefusal plainRefusal(const QString& text)
{
    return PopulationRefusal{{}, {}, text, {}};
}

std::optional<PopulationRefusal> checkCapacity(const PopulationSettings& s, double expectedLitter, const RunKeys& keys)
{
    if (auto why = s.herdProblem()) return plainRefusal(*why);
    const long oldest = long(s.YearGo) - std::lround(std::max(s.MaleLastDrop, s.FemaleLastDrop));
    const long last = long(s.YearGo) + s.NumYears;
    if (oldest < -32768 || last > 32767)
        return plainRefusal(LangTexts::instance().text(familyKey(keys.family, keys.years)) + signedNumber(last > 32767 ? last : oldest));
    const int most = keys.maxAnimals;
    if (double(s.nSires) * s.nDams > most || maxAnimalsFor(s, expectedLitter) > most || baseAnimalsFor(s, expectedLitter) > most)
        return plainRefusal(QStringLiteral("This population would need more than %1 animals on record. "
                                           "Use fewer sires, dams, years or a smaller pedigree window.").arg(most));
    return std::nullopt;
}

double pedigreeWindowNeed(const PopulationSettings& s, double expectedLitter, const LitterMoments& litter)
{
    // Births of a year vary from litter to litter: room for this many standard deviations.
    constexpr double kChance = 4;
    const int oldest = static_cast<int>(std::lround(std::max(s.MaleLastDrop, s.FemaleLastDrop)));
    const double dams = double(s.nSires) * s.nDams;
    const int young = static_cast<int>(youngPerClass(s, expectedLitter));
    auto base = [&](int age) {
        return double(baseCohortCount(s.nSires, int(std::lround(s.MaleFirstDrop)), int(std::lround(s.MaleLastDrop)), young, age))
            + baseCohortCount(static_cast<int>(dams), int(std::lround(s.FemaleFirstDrop)), int(std::lround(s.FemaleLastDrop)),
                              young, age);
    };
    // In the j-th year of the run (from 0) the window holds the base cohorts aged up to
    // oldest - j at the run start and the births of j + 1 years.
    double need = 0;
    for (int j = 0; j <= oldest; ++j) {
        double kept = 0;
        for (int age = 1; age <= oldest - j; ++age) kept += base(age);
        const double litters = (j + 1) * dams;
        need = std::max(need, kept + litters * litter.mean + kChance * std::sqrt(litters * litter.variance));
    }
    return std::ceil(need);
}

std::optional<PopulationRefusal> checkPedigreeWindow(const PopulationSettings& s, double expectedLitter,
                                                     const LitterMoments& litter)
{
    if (s.PedigreeWindow != 1) return std::nullopt;
    const double need = pedigreeWindowNeed(s, expectedLitter, litter);
    if (s.PedigreeWindowSize < need)
        return plainRefusal(QStringLiteral("The pedigree window of %1 animals is too small: it must keep the records born "
                                           "since the oldest animal that can still be alive, at least %2 animals.")
                                .arg(numberText(s.PedigreeWindowSize, 15), numberText(need, 15)));
    return std::nullopt;
}

void reportLibraryFailure(const EvsolveOutcome& r, YearReport& report, const QString& libraryError,
                          const QString& mismatchLead)
{
    switch (r.kind) {
    case EvsolveOutcome::Kind::LibraryError:
        // The library's own answer: told, and the year goes on with what the caller took of
        // the result (Popsim's BLUP has set the breeding values it did not take to 0).
        report.tell(libraryError);
        return;
    case EvsolveOutcome::Kind::Mismatch:
        report.tell(mismatchLead + QString::number(r.mismatchAt), true);
        break;
    default: report.tell(r.why); break;
    }
    report.failed = true;
}

} // namespace tavir
