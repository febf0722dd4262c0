#pragma once
// One round trip to the evsolve library: write the work file "evsolve.tmp", delete the old
// "evsolve.out", call the entry point, read the result. The result is read into a fresh
// table that the caller takes over only as far as it is sound. A result that cannot be
// opened or read is read once more, after the wait the caller asks for; the library is not
// called again.

#include "LibraryCall.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tavir {

struct EvsolveOutcome {
    enum class Kind {
        Read,           // every record read, every animal number in its place
        LibraryError,   // the status line says "Error"
        Mismatch,       // records read, but an animal number is out of place
        Unreadable,     // no result could be read, also after the retry
        NotCalled,      // the work file could not be written or the library not called
    } kind = Kind::NotCalled;
    std::vector<std::vector<double>> rows;   // per animal 1..n (index i - 1), `values` numbers
    int goodRows = 0;                        // leading rows whose animal number is right
    int mismatchAt = 0;                      // first animal whose record carries another number
    double mismatchNumber = 0;               // the number that record carries
    QString why;                             // for Unreadable and NotCalled: what failed
    bool ok() const { return kind == Kind::Read; }
};

class EvsolveExchange {
public:
    static const QString WorkFile;     // "evsolve.tmp"
    static const QString ResultFile;   // "evsolve.out"

    // The library call; tests put a stand-in here. Empty: `evsolve` in `folder`.
    std::function<LibraryCallResult()> call;
    QString folder;                     // where the library lies; empty: beside the program
    // The clock and the sleep of the wait before the second reading, which always runs through
    // waitByTheClock; tests put stand-ins here. Empty: the time of day, and the thread sleeping.
    std::function<int()> timeOfDay;
    std::function<void(int ms)> sleep;
    // Readings of the result: 2 reads an unreadable result once more, 1 never.
    int readAttempts = 2;
    // Told before the second attempt at reading, with the attempt number (1).
    std::function<void(int attempt)> onRetry;
    // The status word of a failed run (the library writes it in English whatever the
    // language), compared with the first five characters of the status line after its
    // leading blanks.
    QString errorWord = QStringLiteral("Error");

    // An unreadable result is read again after retryWaitMs milliseconds.
    EvsolveOutcome run(const QStringList& workLines, int animals, int values, int retryWaitMs = 0);

    // Waits until the time of day (msecsOfDay: milliseconds since midnight) has moved on by
    // ms, sleeping between readings. The wait ends at once while the clock reads ten seconds
    // past midnight or less, so a wait that would run past midnight ends there; it ends too
    // when the clock goes back.
    static void waitByTheClock(int ms, const std::function<int()>& msecsOfDay, const std::function<void(int ms)>& sleep);

    // Reads a result file; exposed for tests.
    static EvsolveOutcome readResult(const QString& path, int animals, int values, const QString& errorWord);
};

} // namespace tavir
