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
    return PopulationRefusal{{}, {}, text};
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

std::optional<PopulationRefusal> checkPedigreeWindow(const PopulationSettings& s, double expectedLitter)
{
    if (s.PedigreeWindow != 1) return std::nullopt;
    const double dams = double(s.nSires) * s.nDams;
    const double oldest = std::max(s.MaleLastDrop, s.FemaleLastDrop);
    const double need =
        std::ceil(std::max(baseAnimalsFor(s, expectedLitter), s.nSires + dams) + (oldest + 1) * 1.25 * dams * expectedLitter);
    if (s.PedigreeWindowSize < need)
        return plainRefusal(QStringLiteral("The pedigree window of %1 animals is too small for the animals that can be alive "
                                           "at once; it must keep at least %2 animals.").arg(s.PedigreeWindowSize).arg(need));
    return std::nullopt;
}

void reportLibraryFailure(const EvsolveOutcome& r, YearReport& report, const QString& libraryError,
                          const QString& mismatchLead)
{
    switch (r.kind) {
    case EvsolveOutcome::Kind::LibraryError:
        // The library's own answer: told, and the year goes on with the values kept.
        report.messages << libraryError;
        return;
    case EvsolveOutcome::Kind::Mismatch:
        report.beep = true;
        report.messages << mismatchLead + QString::number(r.mismatchAt);
        break;
    default: report.messages << r.why; break;
    }
    report.failed = true;
}

} // namespace tavir
