/*
 * Builds an absolute path for the library, takes the loaded library from a table shared by all
 * calls or loads it, then looks the entry up by name and runs it before returning.
 */
#include "LibraryCall.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>
#include <memory>

namespace tavir {

namespace {

// The library by base name in folder (the program's folder when empty), loaded once.
std::shared_ptr<QLibrary> loadLibrary(const QString& library, const QString& folder, QString& error)
{
    static QHash<QString, std::shared_ptr<QLibrary>> loaded;   // by file path
    QString dir = folder;
    if (dir.isEmpty())
        dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString path = QDir(dir).absoluteFilePath(library);
    // A reference into the table, so the assignment below fills the entry itself; after a failed
    // load it is null again and the next call for that path retries.
    std::shared_ptr<QLibrary>& lib = loaded[path];
    if (!lib || !lib->isLoaded()) {
        lib = std::make_shared<QLibrary>(path);
        if (!lib->load()) {
            error = lib->errorString();
            lib.reset();
            return nullptr;
        }
    }
    return lib;
}

} // namespace

LibraryCallResult callLibraryEntry(const QString& library, const char* entry, const QString& folder)
{
    QString error;
    const std::shared_ptr<QLibrary> lib = loadLibrary(library, folder, error);
    if (!lib) return {LibraryCallStatus::LibraryMissing, error};
    using Entry = void (*)();
    // The cast is unchecked: entry must name a function without arguments or result.
    auto f = reinterpret_cast<Entry>(lib->resolve(entry));
    if (!f) return {LibraryCallStatus::EntryMissing, lib->errorString()};
    f();
    return {};
}

} // namespace tavir
