#include "LangModule.h"

#include "FreeFormatReader.h"
#include "LangTexts.h"
#include "TextFile.h"
#include "UiServices.h"

#include <QDir>
#include <QFile>

namespace tavir {

LangModule::LangModule(UiServices& ui, LangTexts& texts, QString programDir, QString configDir)
    : m_ui(ui), m_texts(texts), m_programDir(std::move(programDir)), m_configDir(std::move(configDir))
{
}

QString LangModule::settingPath() const
{
    return QDir(m_configDir.isEmpty() ? m_programDir : m_configDir).filePath(QStringLiteral("LangSetting.lng"));
}

QString LangModule::readSettingItem(const QString& path, bool* found) const
{
    QString content;
    *found = false;
    if (!readTextFile(path, TextFileKind::LanguageFile, content)) return {};
    FreeFormatReader r(content);
    QString item, last;
    while (r.readText(item)) {
        last = item;
        *found = true;
    }
    return last;
}

void LangModule::ReadLangSetting()
{
    if (m_unsaved) {
        LangSettingLine = *m_unsaved;
        return;
    }
    bool found = false;
    QString item;
    if (!m_configDir.isEmpty()) item = readSettingItem(settingPath(), &found);
    if (!found) item = readSettingItem(QDir(m_programDir).filePath(QStringLiteral("LangSetting.lng")), &found);
    if (found) LangSettingLine = item;
    if (LangSettingLine.isEmpty()) LangSettingLine = QStringLiteral("LO:00");
}

bool LangModule::showDialogAtStart() const
{
    return LangSettingLine.size() >= 4 && LangSettingLine[3] == u'1';
}

int LangModule::settingLanguage() const
{
    bool ok = false;
    const int n = LangSettingLine.mid(4).trimmed().toInt(&ok);
    return ok && n >= 0 ? n : 0;
}

void LangModule::setShowDialogAtStart(bool show)
{
    QString s = LangSettingLine;
    if (s.size() < 4) s = QStringLiteral("LO:0");
    s[3] = show ? u'1' : u'0';
    LangSettingLine = s.left(4) + QString::number(LangNo);
}

void LangModule::SaveLangSetting()
{
    QString flag = LangSettingLine.size() >= 4 ? QString(LangSettingLine[3]) : QString();
    saveSettingLine(QStringLiteral("LO:") + flag + QString::number(LangNo));
}

void LangModule::saveSettingLine(const QString& line)
{
    LangSettingLine = line;
    if (!m_configDir.isEmpty()) QDir().mkpath(m_configDir);
    QString reason;
    if (writeTextLines(settingPath(), {line}, &reason)) {
        m_unsaved.reset();
        return;
    }
    // The setting is a convenience: the choice holds for this session, and the user hears of
    // the failure once, not at every change. The text table has no key for this message.
    m_unsaved = line;
    if (m_toldUnsaved) return;
    m_toldUnsaved = true;
    m_ui.warn(QStringLiteral("The language setting could not be saved.\r%1\r\r%2\r\r"
                             "Your choice holds until Tavir closes.")
                  .arg(QDir::toNativeSeparators(settingPath()), reason));
}

QList<LangModule::Entry> LangModule::languages() const
{
    QList<Entry> out;
    QStringList lines;
    // Without an index there is English alone; an index that lists nothing lists nothing.
    if (!readTextLines(QDir(m_programDir).filePath(QStringLiteral("Languages.lng")), TextFileKind::LanguageFile, lines))
        return {{0, QStringLiteral("English")}};
    for (const QString& raw : lines) {
        const QString l = raw.trimmed();
        const qsizetype eq = l.indexOf(u'=');
        if (eq < 0) continue;
        bool ok = false;
        const int n = l.left(eq).trimmed().toInt(&ok);
        if (!ok) continue;
        out.append({n, l.mid(eq + 1).trimmed()});
    }
    return out;
}

void LangModule::FindLangName()
{
    const QList<Entry> entries = languages();
    for (const Entry& e : entries) {
        LangEntryNo = static_cast<short>(e.number);
        LangName = e.name;
        if (e.number == LangNo) return;
    }
}

void LangModule::LoadLangTexts()
{
    BusyCursor busy(m_ui);
    QStringList lines;
    // The name is taken as the index gives it, after the program's folder.
    if (readTextLines(m_programDir + u'/' + LangName + QStringLiteral(".lng"), TextFileKind::LanguageFile, lines)) {
        m_texts.loadLines(lines);
        return;
    }
    m_ui.inform(QStringLiteral("Sorry, ") + LangName + QStringLiteral(" is not yet supported in Tavir."));
    LangNo = 0;
    SaveLangSetting();
    // The fallback by its bare name, in the current folder; where that is missing too, the one
    // beside the program, then the copy built into the program.
    const QString english = QStringLiteral("English.lng");
    if (readTextLines(english, TextFileKind::LanguageFile, lines)
        || readTextLines(QDir(m_programDir).filePath(english), TextFileKind::LanguageFile, lines))
        m_texts.loadLines(lines);
    else
        m_texts.loadBuiltInEnglish();
}

} // namespace tavir
