/*
 * Loads a library from the program's folder on demand, keeps it in a static table under its name,
 * then resolves and runs the entry.
 */
#include "LibraryCall.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>
#include <memory>

namespace tavir {

LibraryCallResult callLibraryEntry(const QString& library, const char* entry)
{
    static QHash<QString, std::shared_ptr<QLibrary>> loaded;
    std::shared_ptr<QLibrary>& lib = loaded[library];
    if (!lib || !lib->isLoaded()) {
        const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
        lib = std::make_shared<QLibrary>(QDir(dir).filePath(library));
        if (!lib->load()) {
            LibraryCallResult r{LibraryCallStatus::LibraryMissing, lib->errorString()};
            // The empty slot makes the next call try again; the loader's reason was already copied
            // into r.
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
