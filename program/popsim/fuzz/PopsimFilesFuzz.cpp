// Feeds arbitrary text to the Popsim input and results readers.
#include "PopsimInput.h"
#include "PopsimResults.h"
#include "SimulationFilesFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tavir::fuzzSimulationFiles(data, size, tavir::parsePopsimInput, tavir::parsePopsimResults);
}
