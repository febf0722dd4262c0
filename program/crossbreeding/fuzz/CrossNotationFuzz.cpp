// Feeds arbitrary text to the cross notation as a typed cross cell, with 2, 3 or 4 breeds,
// and checks what the notation promises: a complete cross lies in range, its coefficients
// are shares, and its canonical text reads back to the same breeds.
#include "CrossTableModel.h"
#include "TextFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const int breeds = 2 + data[0] % 3;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QString text = tavir::decodeWindows1252(bytes);
    (void)tavir::crossCharsValid(text, breeds);
    const tavir::GrandparentBreeds g = tavir::parseCross(text, breeds);
    if (!tavir::isComplete(g)) return 0;
    if (tavir::breedsOutOfRange(g, breeds)) std::abort();
    const tavir::Effects x = tavir::calcCoefficients(g);
    for (double v : x)
        if (v < 0 || v > 1) std::abort();
    const QString canonical = tavir::writeCrossText(g);
    if (tavir::parseCross(canonical, breeds) != g || !tavir::crossCharsValid(canonical, breeds)) std::abort();
    return 0;
}
