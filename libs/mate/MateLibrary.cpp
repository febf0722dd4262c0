// The C entry points of the mate library: mate() runs the simulation in the current
// folder, mate_status() tells how the last run ended.

#include "MateRun.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#define MATE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_lock;
tavir::mate::MateOutcome g_last{tavir::mate::MateCode::NotRun, "mate has not run"};

// MATE_SEED, when set to a whole number, replaces the clock's seed so a run asking for a
// clock seed can be repeated.
std::function<std::int32_t()> seedFromEnvironment()
{
    const char* text = std::getenv("MATE_SEED");
    if (!text || !*text)
        return {};
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return {};
    return [value] { return static_cast<std::int32_t>(value); };
}

} // namespace

MATE_EXPORT void mate(void)
{
    try {
        const std::lock_guard<std::mutex> guard(g_lock);
        tavir::mate::MateOptions options;
        options.clockSeed = seedFromEnvironment();
        g_last = tavir::mate::runMate(".", options);
    } catch (...) {
        // Only a failure to lock or to copy a message can land here; the run itself never throws.
        try {
            g_last = {tavir::mate::MateCode::InternalError, "unexpected failure"};
        } catch (...) {
        }
    }
}

MATE_EXPORT int mate_status(char* buf, int len)
{
    try {
        const std::lock_guard<std::mutex> guard(g_lock);
        if (buf && len > 0) {
            const std::size_t n = std::min(g_last.message.size(), static_cast<std::size_t>(len - 1));
            std::memcpy(buf, g_last.message.data(), n);
            buf[n] = '\0';
        }
        return static_cast<int>(g_last.code);
    } catch (...) {
        return static_cast<int>(tavir::mate::MateCode::InternalError);
    }
}
