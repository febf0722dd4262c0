#pragma once
// The language setting, the language index and the loading of a language's texts into
// the text table.

#include <QString>
#include <QStringList>
#include <optional>

namespace tavir {

class UiServices;
class LangTexts;

class LangModule {
public:
    // programDir holds the shipped "LangSetting.lng", "Languages.lng" and language files;
    // configDir is where the user's own setting is kept (empty: the shipped file only).
    LangModule(UiServices& ui, LangTexts& texts, QString programDir, QString configDir);

    int LangNo = 0;
    QString LangSettingLine;
    QString LangName;
    short LangEntryNo = 0;

    // LangSettingLine from the user's setting, else the shipped one; a missing setting
    // reads as "LO:00" (no dialog at start, language 0).
    void ReadLangSetting();
    // Writes "LO:", the flag of the current setting and LangNo to the user's setting.
    void SaveLangSetting();
    // Makes line the setting and writes it. When the setting cannot be written the user is
    // told (once a session) and the line stays the setting until the program ends.
    void saveSettingLine(const QString& line);
    // LangEntryNo and LangName from the index entry numbered LangNo (the last entry when
    // none has that number; "0 = English" when there is no index). An index without entries
    // leaves both as they were.
    void FindLangName();
    // Loads LangName's text file; when it cannot be read, says so, falls back to language 0
    // and loads "English.lng" (program folder, then current folder, then the built-in copy).
    void LoadLangTexts();

    // The flag and number of LangSettingLine ("LO:" flag number).
    bool showDialogAtStart() const;
    int settingLanguage() const;
    // Sets the flag kept in the setting (the language dialog's check box).
    void setShowDialogAtStart(bool show);
    // The index entries in order, as "number = name" pairs; "0 = English" alone when the index
    // cannot be read.
    struct Entry { int number; QString name; };
    QList<Entry> languages() const;

    QString settingPath() const;   // where SaveLangSetting writes

private:
    QString readSettingItem(const QString& path, bool* found) const;
    UiServices& m_ui;
    LangTexts& m_texts;
    QString m_programDir;
    QString m_configDir;
    std::optional<QString> m_unsaved;   // the session's setting when the file could not take it
    bool m_toldUnsaved = false;
};

} // namespace tavir
