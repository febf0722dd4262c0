#pragma once
// Files that make a write fail for tests, even when the tests run as root (folder
// permissions do not stop root).

#include <QByteArray>
#include <QString>

namespace tavir {

// Creates a file holding oldBytes in folder whose name takes the longest length the file
// system allows: the file exists and reads back, but no temporary file can be made beside it
// under a longer name, so an atomic save to it fails, while a plain truncating write would
// succeed. The name ends in suffix. Returns its path, or an empty string when the file could
// not be created.
QString existingFileThatCannotBeReplaced(const QString& folder, const QByteArray& oldBytes,
                                         const QString& suffix = QStringLiteral(".tvr"));

// The whole content of a file (empty when it cannot be read).
QByteArray fileBytes(const QString& path);

} // namespace tavir
