#include "PopulationRun.h"

namespace tavir {

QString familyKey(const char* family, int number)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(family)).arg(number, 4, 10, QLatin1Char('0'));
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
