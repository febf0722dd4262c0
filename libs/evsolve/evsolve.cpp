// The library's only export. Everything else is hidden.
#include "EvsolveRun.h"

#include <filesystem>

extern "C" __attribute__((visibility("default"))) void evsolve(void)
{
    // Whatever happens, the host goes on: "evsolve.out" then reads "Error".
    try {
        tavir::EvsolveRun(std::filesystem::path(".")).run();
    } catch (...) {
    }
}
