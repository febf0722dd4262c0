#include "FileFaults.h"

#include <QDir>
#include <QFile>

namespace tavir {

QString existingFileThatCannotBeReplaced(const QString& folder, const QByteArray& oldBytes, const QString& suffix)
{
    // 255 bytes: NAME_MAX on the usual file systems; a save's temporary name adds a suffix.
    const qsizetype stem = 255 - suffix.toUtf8().size();
    if (stem < 1) return {};
    const QString path = QDir(folder).filePath(QString(stem, u'k') + suffix);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(oldBytes) != oldBytes.size()) return {};
    return path;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace tavir
