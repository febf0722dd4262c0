// Refusing a damaged Popsim results file of one huge item through the results reader the
// window uses (file read and parse): the time and the peak memory. The peak only grows within
// a process, so each read runs in a child process of its own, which reports its time and its
// peak (VmHWM) against its memory at the start (VmRSS) to the benchmark.

#include "PopsimResults.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

using namespace tavir;

namespace {

constexpr qint64 kItemBytes = 64LL * 1024 * 1024;

// A valid file up to the first animal's true breeding value: one year on record, one animal.
const char* const kHeadToTrueBV = " 100  10  .3  2  4  3  5  17 \r\n"
                                  " 4  1  2 \r\n"
                                  " 0  1  2  3  4 \r\n"
                                  " .1  .6  .3  0  0  .1  .4  .4  .1  0 \r\n"
                                  " 2  2  4  5  .9  .9 \r\n"
                                  " 1999  1999  2000  4  1999  1 \r\n"
                                  " 100  100 \r\n"
                                  " 1  1 \r\n"
                                  " 1  0  0  1999  0  2 ";
const char* const kAfterTrueBV = " 115.3713  0  2.700973  0 \r\n";

// head, then one item of kItemBytes characters ("1" and zeros: a number beyond any double, or
// with an "x" at its end: no number), then tail; written in pieces, so this process stays small.
bool writeWithHugeItem(const QString& path, const char* head, bool number, const char* tail)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray piece(1024 * 1024, '0');
    piece[0] = '1';
    bool ok = f.write(head) == qint64(std::strlen(head));
    for (qint64 written = 0; ok && written < kItemBytes; written += piece.size()) {
        if (!number && written + piece.size() == kItemBytes) piece[piece.size() - 1] = 'x';
        ok = f.write(piece) == piece.size();
        piece[0] = '0';
    }
    return ok && f.write(tail) == qint64(std::strlen(tail));
}

// Kilobytes of a "VmHWM:" or "VmRSS:" line of /proc/self/status.
long statusKB(const char* key)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) kb = std::atol(line + n);
    std::fclose(f);
    return kb;
}

struct ChildReport {
    double seconds = 0;
    long startKB = 0, peakKB = 0;
    bool refused = false;
    char why[200] = {};
};

// Runs work in a child process and returns what it reported; false when the child failed.
bool inChild(const std::function<ChildReport()>& work, ChildReport& report)
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        const ChildReport r = work();
        const bool sent = write(fds[1], &r, sizeof r) == ssize_t(sizeof r);
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    size_t have = 0;
    char* into = reinterpret_cast<char*>(&report);
    while (have < sizeof report) {
        const ssize_t n = read(fds[0], into + have, sizeof report - have);
        if (n <= 0) break;
        have += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return have == sizeof report && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads the file as the Popsim window does; expected: the start of the refusal.
void refuse(benchmark::State& state, const char* head, bool number, const char* tail, const char* expected)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.txt"));
    if (!writeWithHugeItem(path, head, number, tail)) {
        state.SkipWithError("the file could not be written");
        return;
    }
    const double fileMB = double(QFile(path).size()) / (1024.0 * 1024.0);
    ChildReport report;
    for (auto _ : state) {
        const bool ran = inChild(
            [&path] {
                ChildReport r;
                r.startKB = statusKB("VmRSS:");
                const auto start = std::chrono::steady_clock::now();
                PopulationResultsError err;
                r.refused = !readResultsFile(path, err, parsePopsimResults);
                r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                r.peakKB = statusKB("VmHWM:");
                std::snprintf(r.why, sizeof r.why, "line %d: %s", err.line, err.text.left(150).toUtf8().constData());
                return r;
            },
            report);
        if (!ran) {
            state.SkipWithError("the reading process failed");
            return;
        }
        state.SetIterationTime(report.seconds);
    }
    if (!report.refused || std::strncmp(report.why, expected, std::strlen(expected)) != 0) {
        state.SkipWithError((std::string("not the refusal expected: ") + report.why).c_str());
        return;
    }
    const double peakMB = double(report.peakKB) / 1024.0, growthMB = double(report.peakKB - report.startKB) / 1024.0;
    state.counters["file_MB"] = fileMB;
    state.counters["peak_MB"] = peakMB;
    state.counters["growth_MB"] = growthMB;             // the peak above the process at the start
    state.counters["growth_per_file"] = growthMB / fileMB;
}

void BM_ResultsFileFirstItemBeyondAnyDouble(benchmark::State& state)
{
    refuse(state, "", true, " 10  .3  2  4 \r\n", "line 1: MeanPop: '1000000000");
}
BENCHMARK(BM_ResultsFileFirstItemBeyondAnyDouble)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ResultsFileFirstItemNotANumber(benchmark::State& state)
{
    refuse(state, "", false, " 10  .3  2  4 \r\n", "line 1: MeanPop: '1000000000");
}
BENCHMARK(BM_ResultsFileFirstItemNotANumber)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ResultsFileTrueBVBeyondAnyDouble(benchmark::State& state)
{
    refuse(state, kHeadToTrueBV, true, kAfterTrueBV, "line 9: TrueBV: '1000000000");
}
BENCHMARK(BM_ResultsFileTrueBVBeyondAnyDouble)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
