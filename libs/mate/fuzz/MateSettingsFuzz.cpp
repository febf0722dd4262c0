// Feeds arbitrary bytes to the mate work-file reader ("mate.dat").
#include "MateSettings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavir::mate::ReadError err;
    (void)tavir::mate::readMateSettings(std::string_view(reinterpret_cast<const char*>(data), size), err);
    return 0;
}
