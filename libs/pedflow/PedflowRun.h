#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace pedflow {

struct RunOptions {
    // Replaces the clock count (hundredths of a second since midnight) that
    // the seeds are made from, so that a run can be repeated.
    std::optional<std::int64_t> clockCount;
    // Trace streams 26 and 27 of the BLUP set-up, asked for only by a run that writes them
    // (selection method 3); without it the trace is dropped.
    std::function<std::ostream&(int unit)> trace = {};
};

struct RunOutcome {
    bool ok = false;
    std::string message;   // empty on success
};

// One complete study in the current folder: reads "sim_in.txt", simulates, writes
// the report, the drawing files and the status file "pedflow.out". Never throws.
RunOutcome runPedflow(const RunOptions& options);

// Files the entry point connects the BLUP set-up's trace streams to (selection method 3).
inline constexpr const char* Trace26File = "blup_trace26.txt";
inline constexpr const char* Trace27File = "blup_trace27.txt";

// Every file the library reads or writes in the work folder; a file written whole first
// stands under its name with ".part" appended.
inline constexpr const char* SettingsFile = "sim_in.txt";
inline constexpr const char* StatusFile = "pedflow.out";
inline constexpr const char* PedDrawFile = "peddraw.txt";
inline constexpr const char* PedCheckFile = "pedcheck.txt";
inline constexpr const char* GraphFile = "grdraw.txt";
inline constexpr const char* OwnFiles[] = {SettingsFile, StatusFile,  PedDrawFile, PedCheckFile,
                                           GraphFile,    Trace26File, Trace27File};
inline constexpr const char* PartSuffix = ".part";

// Whether name is one of the library's own files (or their temporaries), without regard to
// case, so that a report of that name would overwrite the run's input or output.
bool isOwnFileName(const std::string& name);

} // namespace pedflow
