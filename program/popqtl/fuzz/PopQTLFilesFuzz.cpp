// Feeds arbitrary text to the PopQTL input and results readers.
#include "PopQTLInput.h"
#include "PopQTLResults.h"
#include "SimulationFilesFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tavir::fuzzSimulationFiles(data, size, tavir::parsePopQTLInput, tavir::parsePopQTLResults);
}
