// Feeds arbitrary bytes to the program's reader of "evsolve.out", as a file: the first byte
// picks the number of animals (0 .. 63) and of values per animal (1 .. 4), the rest is the file.
#include "EvsolveExchange.h"
#include "TextFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const QString path = QDir(dir.path()).filePath(QStringLiteral("evsolve.out"));
    if (size == 0)
        return 0;
    const int animals = data[0] & 63;
    const int values = 1 + (data[0] >> 6);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data) + 1, static_cast<qint64>(size - 1));
    }
    const tavir::EvsolveOutcome o = tavir::EvsolveExchange::readResult(path, animals, values, QStringLiteral("Error"));
    if (o.why.size() > 512)   // a refusal quotes its item short
        std::abort();
    // What a caller takes: the leading rows in their places, each checked against the limits.
    if (o.goodRows > animals || (o.kind == tavir::EvsolveOutcome::Kind::Read && o.goodRows != animals))
        std::abort();
    for (int i = 0; i < o.goodRows; ++i) {
        const double f = o.rows.at(static_cast<std::size_t>(i)).at(static_cast<std::size_t>(values - 1));
        if (!(f >= 0.0 && f <= 1.0))
            std::abort();
    }
    return 0;
}
