#pragma once
// A seeded run's results file compared byte for byte with the one kept beside the tests.
// With TAVIR_WRITE_KEPT_FILES set the kept file is written instead (only when the run's
// numbers are meant to change).

#include "FileFaults.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

namespace tavir {

inline void expectKeptResultsFile(const QString& keptPath, const std::function<bool(const QString&, QString&)>& write)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("run.txt"));
    QString why;
    ASSERT_TRUE(write(path, why)) << why.toStdString();
    const QByteArray written = fileBytes(path);
    if (qEnvironmentVariableIsSet("TAVIR_WRITE_KEPT_FILES")) {
        QFile out(keptPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(written);
        return;
    }
    const QByteArray kept = fileBytes(keptPath);
    ASSERT_FALSE(kept.isEmpty()) << "no kept file " << keptPath.toStdString();
    if (written == kept) return;
    const QList<QByteArray> a = written.split('\n'), b = kept.split('\n');
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) {
            ADD_FAILURE() << keptPath.toStdString() << " line " << i + 1 << ": written '" << a[i].toStdString()
                          << "', kept '" << b[i].toStdString() << "'";
            return;
        }
    ADD_FAILURE() << keptPath.toStdString() << ": " << a.size() << " lines written, " << b.size() << " kept";
}

} // namespace tavir
