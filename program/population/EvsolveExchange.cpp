/*
 * Carries one calculation to evsolve and back through two files. run clears the old result, writes
 * the work lines, calls the library and passes the result file to readResult, which checks it
 * record by record and fills a table of its own. The outcome starts as NotCalled, so run's early
 * returns need only the reason, and it is replaced whole once the call has succeeded. Only an
 * Unreadable outcome leads to a second reading; a library error or a mismatch is final.
 */
#include "EvsolveExchange.h"

#include "EvsolveWorkFiles.h"
#include "ResultItems.h"
#include "TextFile.h"

#include <QFile>
#include <QThread>
#include <QTime>
#include <algorithm>

namespace tavir {

const QString EvsolveExchange::WorkFile = QStringLiteral("evsolve.tmp");
const QString EvsolveExchange::ResultFile = QStringLiteral("evsolve.out");

EvsolveOutcome EvsolveExchange::run(const QStringList& workLines, int animals, int values, int retryWaitMs)
{
    EvsolveOutcome out;
    // Removed before the call, so that a library that writes nothing leaves no file instead of the
    // last run's numbers.
    QFile::remove(ResultFile);
    QString why;
    if (!writeTextLines(WorkFile, workLines, &why)) {
        out.why = QStringLiteral("The work file %1 could not be written: %2").arg(WorkFile, why);
        return out;
    }
    const LibraryCallResult called = call ? call() : callLibraryEntry(QStringLiteral("evsolve"), "evsolve", folder);
    if (!called.ok()) {
        out.why = QStringLiteral("The library evsolve could not be called: %1").arg(called.detail);
        return out;
    }
    out = readResult(ResultFile, animals, values, errorWord);
    if (out.kind == EvsolveOutcome::Kind::Unreadable && readAttempts > 1) {
        // Told before the wait, so that the caller can show the retry while it lasts.
        if (onRetry) onRetry(1);
        if (retryWaitMs > 0) {
            const auto clock = timeOfDay ? timeOfDay : [] { return QTime::currentTime().msecsSinceStartOfDay(); };
            const auto nap = sleep ? sleep : [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
            waitByTheClock(retryWaitMs, clock, nap);
        }
        out = readResult(ResultFile, animals, values, errorWord);
    }
    return out;
}

void EvsolveExchange::waitByTheClock(int ms, const std::function<int()>& msecsOfDay, const std::function<void(int)>& sleep)
{
    constexpr int kNearMidnight = 10000;
    constexpr int kSlice = 50;
    const int start = msecsOfDay();
    for (;;) {
        const int now = msecsOfDay();
        if (now <= kNearMidnight || now < start || now - start >= ms) return;
        // With ms 120 and naps that last as asked, the sleeps are 50, 50 and 20: the last slice is
        // cut to the time left, which the test above keeps above 0.
        sleep(std::min(kSlice, ms - (now - start)));
    }
}

EvsolveOutcome EvsolveExchange::readResult(const QString& path, int animals, int values, const QString& errorWord)
{
    EvsolveOutcome out;
    out.kind = EvsolveOutcome::Kind::Unreadable;
    QString content, why;
    if (!readTextFile(path, TextFileKind::WorkFile, content, &why)) {
        out.why = QStringLiteral("The result file %1 could not be read: %2").arg(path, why);
        return out;
    }
    ItemReader r(content);
    QStringView status;
    if (!r.reader().readLine(status)) {
        out.why = QStringLiteral("The result file %1 is empty.").arg(path);
        return out;
    }
    while (status.startsWith(u' ')) status = status.sliced(1);
    // The library writes its status word in any case; " error" is its failure too.
    const QString word = errorWord.isEmpty() ? QStringLiteral("Error") : errorWord;
    if (status.left(5).compare(word.left(5), Qt::CaseInsensitive) == 0) {
        out.kind = EvsolveOutcome::Kind::LibraryError;
        return out;
    }
    // Tested before the sizes become size_t, where -1 would turn into a huge number. No animals at
    // all is allowed and gives an empty table.
    if (animals < 0 || values < 1) {
        out.why = QStringLiteral("The result file %1 was asked for %2 animals with %3 values each.").arg(path, QString::number(animals), QString::number(values));
        return out;
    }
    std::vector<std::vector<double>> rows(static_cast<size_t>(animals), std::vector<double>(static_cast<size_t>(values)));
    int good = 0, mismatch = 0;
    double mismatchNumber = 0;
    // What the library can have written: solutions within its bound, then F from 0 to 1.
    constexpr double bound = EvsolveWorkFiles::MaxSolution;
    QStringList fields;
    // For four traits values is 5: SOLN(1) to SOLN(4) fill columns 0 to 3 and FCOEF column 4.
    for (int k = 1; k < values; ++k) fields << QStringLiteral("SOLN(%1)").arg(k);
    for (int i = 1; i <= animals; ++i) {
        // A number beyond any double is no animal's: told against the animal due.
        double number = 0;
        r.animalNumber("ANIMAL", NumberField::Double, i, number);
        std::vector<double>& row = rows[static_cast<size_t>(i - 1)];
        for (int k = 0; k < values && r.ok(); ++k) {
            row[static_cast<size_t>(k)] = k == values - 1 ? r.real("FCOEF", 0, 1)
                                                          : r.real(fields[k], -bound, bound);
        }
        // One bad record gives up the whole table, as out.rows is set after the loop.
        if (!r.ok()) {
            out.why = QStringLiteral("The result file %1 has no usable record for animal %2 (%3).")
                          .arg(path, QString::number(i), itemErrorText(r.error()));
            return out;
        }
        // Records numbered 1, 2, 4, 4 give good 2, mismatch 3 and mismatchNumber 4; the last one
        // is in its place but no longer counts, so good covers an unbroken start.
        if (number == i && mismatch == 0) good = i;
        else if (mismatch == 0) {
            mismatch = i;
            mismatchNumber = number;
        }
    }
    out.rows = std::move(rows);
    out.goodRows = good;
    out.mismatchAt = mismatch;
    out.mismatchNumber = mismatchNumber;
    out.kind = mismatch ? EvsolveOutcome::Kind::Mismatch : EvsolveOutcome::Kind::Read;
    return out;
}

} // namespace tavir
