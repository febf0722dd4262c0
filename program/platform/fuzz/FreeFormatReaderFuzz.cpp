// Feeds arbitrary bytes, as a Windows-1252 file, to the free-format reader: items of every kind
// in an order taken from the input itself.
#include "FreeFormatReader.h"
#include "TextFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    tavir::FreeFormatReader r(tavir::decodeWindows1252(bytes));
    unsigned pick = data[0];
    for (int items = 0; items < 10000 && !r.atEnd(); ++items) {
        QString text;
        QStringView line;
        double d = 0;
        float f = 0;
        int i = 0;
        long l = 0;
        bool ok = false;
        switch (pick % 7) {
        case 0: ok = r.readText(text); break;
        case 1: ok = r.readNumber(d); break;
        case 2: ok = r.readNumber(f); break;
        case 3: ok = r.readInt(i); break;
        case 4: ok = r.readInt(l); break;
        case 5: ok = r.skipText(); break;
        default: ok = r.readLine(line); break;
        }
        (void)r.line();
        (void)r.item();
        // A refusal quotes its item short, however long the item.
        if (r.problem().size() > 256)
            std::abort();
        if (!ok && pick % 7 != 0 && pick % 7 < 5)
            (void)r.readLine(line);   // a refused item: go on on the next line
        pick = pick * 1103515245u + 12345u;
    }
    return 0;
}
