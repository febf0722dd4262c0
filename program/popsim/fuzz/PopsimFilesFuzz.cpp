// Feeds arbitrary text to the Popsim input and results readers: they refuse or accept,
// never crash.
#include "PopsimInput.h"
#include "PopsimResults.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tavir::PopsimInputError inErr;
    QStringList notes;
    (void)tavir::parsePopsimInput(text, inErr, &notes);
    tavir::PopulationResultsError resErr;
    (void)tavir::parsePopsimResults(text, resErr);
    return 0;
}
