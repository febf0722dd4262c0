// Feeds arbitrary bytes to the parameter-file reader as a Windows-1252 file.
#include "ParamFile.h"
#include "TextFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tavir::ParamReadError error;
    if (!tavir::parseParamText(tavir::decodeWindows1252(bytes), error) && error.problem.size() > 512)
        std::abort();   // a refusal quotes its item short
    return 0;
}
