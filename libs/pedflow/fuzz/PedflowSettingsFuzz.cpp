// Feeds arbitrary bytes to the pedflow settings reader ("sim_in.txt"), and what it accepts
// to the storage estimate that sizes the run.
#include "PedflowSettings.h"
#include "PedflowStop.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> notices;
    try {
        const pedflow::PedflowSettings s = pedflow::readSettings(in, notices);
        (void)pedflow::storageBytes(s);
        (void)pedflow::isPlainFileName(s.out_file);
    } catch (const pedflow::PedflowStop&) {
    }
    return 0;
}
