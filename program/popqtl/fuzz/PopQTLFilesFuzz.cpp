// Feeds arbitrary text to the PopQTL input and results readers: they refuse or accept,
// never crash.
#include "PopQTLInput.h"
#include "PopQTLResults.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tavir::PopQTLInputError inErr;
    QStringList notes;
    (void)tavir::parsePopQTLInput(text, inErr, &notes);
    tavir::PopulationResultsError resErr;
    (void)tavir::parsePopQTLResults(text, resErr);
    return 0;
}
