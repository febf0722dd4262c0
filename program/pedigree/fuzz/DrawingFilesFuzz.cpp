// Feeds arbitrary bytes to the readers of the gene-flow library's drawing files
// ("peddraw.txt" and "grdraw.txt") with the default run settings.
#include "ContributionsCore.h"
#include "TextFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = tavir::decodeWindows1252(bytes);
    const tavir::ContributionsSettings settings;
    QString why;
    if (auto p = tavir::parsePedDrawText(text, static_cast<int>(settings.pedCount()), why)) {
        std::vector<double> values;
        tavir::contributionsToDescendants(*p, 1, values);
        tavir::contributionsFromAncestors(*p, p->count(), values);
    }
    (void)tavir::parseGraphText(text, settings, why);
    return 0;
}
