// Feeds arbitrary bytes to the evsolve work-file reader, and what it accepts to the solver.
#include "EvsolveInput.h"
#include "EvsolveSolver.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavir::EvsolveReadError err;
    const auto in = tavir::readEvsolveInput(std::string_view(reinterpret_cast<const char*>(data), size), err);
    if (in)
        (void)tavir::solveEvsolve(*in);
    return 0;
}
