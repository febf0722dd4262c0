#include "StartUp.h"

#include "LangTexts.h"
#include "ModuleWindows.h"
#include "UiServices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLockFile>
#include <QTemporaryFile>

namespace tavir {

CommandLineAction commandLineAction(const QString& text)
{
    if (const auto m = moduleOfWord(text)) return {CommandLineAction::OpenModule, *m};
    // Taken as this literal word: the user quotes it so that the shell does not expand it.
    if (text == QLatin1String("*.tvr")) return {CommandLineAction::OpenParamFile};
    if (text == QLatin1String("mate")) return {CommandLineAction::LoadMate};
    return {};
}

bool writeTest(UiServices& ui, const QString& folder)
{
    const auto failed = [&ui] {
        ui.warn(LT("MV013_0013") + QStringLiteral("\r\r") + LT("MV013_0014") + QStringLiteral("\r\r")
                    + LT("MV013_0015"),
                LT("MV013_0016"));
        return false;
    };
    // A unique name, so a file of the user's is never replaced; the object removes the file
    // on every path.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("tavir_write_test_XXXXXX.tmp")));
    if (!file.open()) return failed();
    if (file.write("1234\r\n") != 6 || !file.flush()) return failed();
    file.close();
    ui.yieldPoint();
    QFile back(file.fileName());
    if (!back.open(QIODevice::ReadOnly)) return failed();
    const QString line = QString::fromLatin1(back.readLine()).trimmed();
    back.close();
    bool ok = true;
    if (line != QLatin1String("1234")) {
        ui.warn(LT("MV013_0008") + QStringLiteral("\r\r") + LT("MV013_0009") + QStringLiteral("\r\r")
                    + LT("MV013_0010"),
                LT("MV013_0011"));
        ok = false;
    }
    if (!file.remove()) return failed();
    return ok;
}

InstanceLock::InstanceLock(const QString& lockFolder, const QString& workFolder)
{
    QDir().mkpath(lockFolder);
    // The folder's canonical path names the lock, so two spellings of one folder (a link, a
    // trailing separator) share it.
    QString folder = QFileInfo(workFolder).canonicalFilePath();
    if (folder.isEmpty()) folder = QDir::cleanPath(QDir(workFolder).absolutePath());
    const QByteArray key = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    m_lock = std::make_unique<QLockFile>(
        QDir(lockFolder).filePath(QStringLiteral("Tavir-%1.lock").arg(QString::fromLatin1(key))));
    // A lock left by a crashed copy is stale (its process is gone) and is taken over.
    m_otherCopy = !m_lock->tryLock(0);
}

InstanceLock::~InstanceLock() = default;

} // namespace tavir
