#include "FileFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

QString folderThatCannotBeWritten(const QString& parent)
{
    // PATH_MAX on Linux is 4096 bytes with the closing zero; each level stays within NAME_MAX.
    constexpr int kPathMax = 4095, kRoomLeft = 8;
    QString path = QDir(parent).absolutePath();
    while (path.size() < kPathMax - kRoomLeft) {
        const int level = qMin(200, int(kPathMax - kRoomLeft - path.size() - 1));
        if (level <= 0) break;
        path += u'/' + QString(level, u'd');
    }
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) return {};
    return path;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace tavir
