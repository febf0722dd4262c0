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

// Creates, inside parent, a folder whose path is so long that no file name of more than a
// few characters fits under it (the system's path length limit): the folder exists, but
// creating a file in it fails for every user. Returns its path, or an empty string when the
// folder could not be made.
QString folderThatCannotBeWritten(const QString& parent);

// The whole content of a file (empty when it cannot be read).
QByteArray fileBytes(const QString& path);

} // namespace tavir
