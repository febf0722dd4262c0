#pragma once
// Calls an entry point `extern "C" void f(void)` of a shared library, by default the one that
// lies beside the program. Each library file is loaded at its first call and stays loaded.

#include <QString>

#include <optional>

namespace tavir {

enum class LibraryCallStatus { Called, LibraryMissing, EntryMissing };

struct LibraryCallResult {
    LibraryCallStatus status = LibraryCallStatus::Called;
    QString detail;               // the loader's reason on failure
    bool ok() const { return status == LibraryCallStatus::Called; }
};

// library: base name ("evsolve"), looked up in folder; an empty folder means the program's
// folder (QCoreApplication::applicationDirPath(), or the current folder without an application).
LibraryCallResult callLibraryEntry(const QString& library, const char* entry, const QString& folder = QString());

// Calls an entry point `extern "C" const char* f(void)` of the same library (a status or error
// text) and returns a copy of its text; nullopt when the library or the entry is missing.
std::optional<QString> callLibraryTextEntry(const QString& library, const char* entry, const QString& folder = QString());

} // namespace tavir
