// Feeds arbitrary bytes, as a Windows-1252 file, to the external solver's reader of "blup.tmp";
// what it accepts is checked for the shape the solver relies on.
#include "BlupExternal.h"
#include "TextFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto m = tavir::parseBlupWorkFile(tavir::decodeWindows1252(bytes));
    if (!m)
        return 0;
    const std::size_t n = m->phenotypes.size();
    if (m->sires.size() != n || m->dams.size() != n || m->recorded.size() != n
        || m->design.size() != n * static_cast<std::size_t>(m->fixedColumns))
        std::abort();
    for (std::size_t i = 0; i < n; ++i)
        if (m->sires[i] < 0 || static_cast<std::size_t>(m->sires[i]) > i || m->dams[i] < 0
            || static_cast<std::size_t>(m->dams[i]) > i)
            std::abort();
    return 0;
}
