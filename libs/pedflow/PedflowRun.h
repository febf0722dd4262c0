#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pedflow {

struct RunOptions {
    // Replaces the clock count (hundredths of a second since midnight) that
    // the seeds are made from, so that a run can be repeated.
    std::optional<std::int64_t> clockCount;
};

struct RunOutcome {
    bool ok = false;
    std::string message;   // empty on success
};

// One complete study in the current folder: reads "sim_in.txt", simulates, writes
// the report, the drawing files and the status file "pedflow.out". Never throws.
RunOutcome runPedflow(const RunOptions& options);

// Trace files of the BLUP set-up (selection method 3).
inline constexpr const char* Trace26File = "blup_trace26.txt";
inline constexpr const char* Trace27File = "blup_trace27.txt";

} // namespace pedflow
