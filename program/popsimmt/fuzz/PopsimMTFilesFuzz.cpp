// Feeds arbitrary text to the PopsimMT input and results readers: they refuse or accept,
// never crash.
#include "PopsimMTInput.h"
#include "PopsimMTResults.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tavir::PopsimMTInputError inErr;
    QStringList notes;
    (void)tavir::parsePopsimMTInput(text, inErr, &notes);
    tavir::PopulationResultsError resErr;
    (void)tavir::parsePopsimMTResults(text, resErr);
    return 0;
}
