// Feeds arbitrary text to the PopsimMT input and results readers.
#include "PopsimMTInput.h"
#include "PopsimMTResults.h"
#include "SimulationFilesFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tavir::fuzzSimulationFiles(data, size, tavir::parsePopsimMTInput, tavir::parsePopsimMTResults);
}
