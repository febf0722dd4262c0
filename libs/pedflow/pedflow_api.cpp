// The library's one C entry point. Everything else in the library is hidden; how a call
// ended stands in "pedflow.out".
#include "PedflowRun.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#define PEDFLOW_EXPORT __attribute__((visibility("default")))

namespace {

std::mutex g_runLock;   // one run at a time: the runs share their files and the trace streams

// PEDFLOW_SEED, when set to a whole number, stands in for the clock count.
std::optional<std::int64_t> seedFromEnvironment()
{
    const char* text = std::getenv("PEDFLOW_SEED");
    if (!text || !*text)
        return std::nullopt;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (*end != '\0')
        return std::nullopt;
    return v;
}

// The two trace streams of the BLUP set-up. Each is connected to its file in the current
// folder when a run first writes to it and stays connected for the life of the process, so
// a later run continues after the lines of the earlier ones, wherever the current folder is.
struct TraceStream {
    std::ofstream out;
    bool connected = false;
};

std::ostream& traceStream(int unit)
{
    static TraceStream streams[2];
    TraceStream& s = streams[unit == 26 ? 0 : 1];
    if (!s.out.is_open()) {
        s.out.open(unit == 26 ? pedflow::Trace26File : pedflow::Trace27File,
                   std::ios::binary | (s.connected ? std::ios::app : std::ios::trunc));
        s.connected = s.connected || s.out.is_open();
    } else if (!s.out) {
        s.out.clear();   // a failed write earlier: try again
    }
    return s.out;
}

} // namespace

extern "C" PEDFLOW_EXPORT void simp_tvr(void)
{
    try {
        const std::lock_guard<std::mutex> guard(g_runLock);
        pedflow::RunOptions options;
        options.clockCount = seedFromEnvironment();
        options.trace = traceStream;
        pedflow::runPedflow(options);
    } catch (...) {
        // runPedflow never throws; a lock that cannot be taken leaves no "pedflow.out",
        // which the caller takes as a failure.
    }
}
