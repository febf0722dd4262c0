// Feeds arbitrary bytes to the Desire parameter-file reader as a Windows-1252 file, and reads
// back what it writes for whatever it accepted.
#include "DesireFile.h"
#include "TextFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tavir::DesireReadError error;
    const auto traits = tavir::parseDesireFile(tavir::decodeWindows1252(bytes), error);
    if (!traits && error.reason.size() > 512) std::abort();   // a refusal quotes its item short
    if (traits) {
        const auto again = tavir::parseDesireFile(tavir::desireFileText(*traits, QStringLiteral("fuzz")), error);
        if (!again) std::abort();
    }
    return 0;
}
