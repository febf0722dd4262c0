// The library's C entry points. Everything else in the library is hidden.
#include "PedflowRun.h"

#include <cstdlib>
#include <exception>
#include <string>

#define PEDFLOW_EXPORT __attribute__((visibility("default")))

namespace {

std::string g_error;   // outcome of the latest call, for simp_tvr_error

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

} // namespace

extern "C" PEDFLOW_EXPORT void simp_tvr(void)
{
    try {
        g_error.clear();
        pedflow::RunOptions options;
        options.clockCount = seedFromEnvironment();
        const pedflow::RunOutcome outcome = pedflow::runPedflow(options);
        g_error = outcome.message;
    } catch (...) {
        try {
            g_error = "internal error";
        } catch (...) {
        }
    }
}

extern "C" PEDFLOW_EXPORT const char* simp_tvr_error(void)
{
    return g_error.c_str();
}
