#pragma once
// Calls an entry point `extern "C" void f(void)` of a shared library, by default the one that
// lies beside the program. Each library file is loaded at its first call and stays loaded.

#include <QString>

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

} // namespace tavir
