#pragma once
// Calls an entry point `extern "C" void f(void)` of a shared library that lies beside the
// program. The library is loaded at its first call and stays loaded.

#include <QString>

namespace tavir {

enum class LibraryCallStatus { Called, LibraryMissing, EntryMissing };

struct LibraryCallResult {
    LibraryCallStatus status = LibraryCallStatus::Called;
    QString detail;               // the loader's reason on failure
    bool ok() const { return status == LibraryCallStatus::Called; }
};

// library: base name ("evsolve"), looked up in QCoreApplication::applicationDirPath().
LibraryCallResult callLibraryEntry(const QString& library, const char* entry);

} // namespace tavir
