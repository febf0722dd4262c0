// The one C entry point of the mate library: mate() runs the simulation in the current
// folder. Its report "mate.out" tells how the run ended: a run stopped at a limit ends it
// with the stop line, and a run that cannot start writes none and gives its reason on
// standard output.

#include "MateRun.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#define MATE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_lock;   // one run at a time: runs share their files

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
        const tavir::mate::MateOutcome outcome = tavir::mate::runMate(".", options);
        using tavir::mate::MateCode;
        if (outcome.code != MateCode::Finished && outcome.code != MateCode::LimitStop
            && outcome.code != MateCode::NoMating)
            std::cout << ' ' << outcome.message << std::endl;
    } catch (...) {
        // Only a failure to lock or to write the console line can land here; the run itself
        // never throws, and without a report the caller knows the run failed.
    }
}
