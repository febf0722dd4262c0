#include "LibraryCall.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>
#include <memory>

namespace tavir {

LibraryCallResult callLibraryEntry(const QString& library, const char* entry, const QString& folder)
{
    static QHash<QString, std::shared_ptr<QLibrary>> loaded;   // by file path
    QString dir = folder;
    if (dir.isEmpty())
        dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString path = QDir(dir).absoluteFilePath(library);
    std::shared_ptr<QLibrary>& lib = loaded[path];
    if (!lib || !lib->isLoaded()) {
        lib = std::make_shared<QLibrary>(path);
        if (!lib->load()) {
            LibraryCallResult r{LibraryCallStatus::LibraryMissing, lib->errorString()};
            lib.reset();
            return r;
        }
    }
    using Entry = void (*)();
    auto f = reinterpret_cast<Entry>(lib->resolve(entry));
    if (!f) return {LibraryCallStatus::EntryMissing, lib->errorString()};
    f();
    return {};
}

} // namespace tavir
