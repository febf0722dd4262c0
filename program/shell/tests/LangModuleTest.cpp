/*
 * Takes the language module through its settings, its index of languages and its text files, with
 * temporary folders for the program, the user's settings and the current folder. A choice runs in
 * a fixed order: LangNo is set, FindLangName looks it up in the index, and LoadLangTexts reads the
 * file of that name into the shared LangTexts. When that file cannot be loaded, the module says
 * so, loads English and sets LangNo back to 0. The setting is read from the user's copy once there
 * is one, else from the file shipped with the program.
 */
#include "LangModule.h"
#include "LangTexts.h"
#include "ScriptedUi.h"
#include "TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavir;

namespace {
// The key is not padded here, so it must have its full ten characters for the text to start in the
// right column.
QString line(const QString& key, const QString& text) { return QString(31, u' ') + key + u' ' + text; }

class Lang : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prog.isValid());
        ASSERT_TRUE(conf.isValid());
        ASSERT_TRUE(current.isValid());
        m_old = QDir::currentPath();
        QDir::setCurrent(current.path());
        // The uneven blanks are deliberate: " 1= Spanish " must still give the name "Spanish".
        // French is listed but gets no file, which is what sets off the fallback in later tests.
        writeTextLines(prog.filePath("Languages.lng"), {"0 = English", " 1= Spanish ", "2 = French"});
        writeTextLines(prog.filePath("English.lng"), {line("FV026_0002", "&Change"), line("FV026_0003", "Rerun")});
        writeTextLines(prog.filePath("Spanish.lng"), {line("FV026_0002", "&Cambiar")});
        // The first digit says whether the dialog shows at start, the second is the language
        // number: LO:11 is dialog on, language 1.
        writeTextLines(prog.filePath("LangSetting.lng"), {"LO:11"});
    }
    // Runs before the members are destroyed, so the temporary folder is no longer the current one
    // when it is deleted.
    void TearDown() override { QDir::setCurrent(m_old); }
    QTemporaryDir prog, conf, current;
    QString m_old;
    ScriptedUi ui;
    LangTexts texts;
    // Must stay below ui, texts and the folders, which its initializer uses. It is built before
    // SetUp writes the files, so they can be read only by the later calls.
    LangModule lang{ui, texts, prog.path(), conf.path()};
};
}

TEST_F(Lang, SettingFromShippedFileThenUserCopy)
{
    lang.ReadLangSetting();
    EXPECT_TRUE(lang.showDialogAtStart());
    EXPECT_EQ(lang.settingLanguage(), 1);
    lang.LangNo = 2;
    // Saving puts LangNo in the second digit and keeps the first as it was read: LO:11 with LangNo
    // 2 becomes LO:12.
    lang.SaveLangSetting();
    QStringList saved;
    ASSERT_TRUE(readTextLines(lang.settingPath(), TextFileKind::LanguageFile, saved));
    EXPECT_EQ(saved, QStringList{"LO:12"});
    // LO:01 must win over both LO:00 and LO:03, giving dialog off and language 1. The shipped
    // LO:11 would turn the dialog on, so the checks also show that the user's copy is the one
    // read.
    writeTextLines(lang.settingPath(), {"LO:00", "LO:03,LO:01"});   // only the last item counts
    lang.ReadLangSetting();
    EXPECT_FALSE(lang.showDialogAtStart());
    EXPECT_EQ(lang.settingLanguage(), 1);
}

TEST_F(Lang, FindNameAndLoadTexts)
{
    lang.LangNo = 1;
    lang.FindLangName();
    EXPECT_EQ(lang.LangName, "Spanish");
    lang.LangNo = 0;
    lang.FindLangName();
    // English goes in first because loading Spanish replaces just the keys its file holds;
    // FV026_0003 is then still there to check.
    lang.LoadLangTexts();
    lang.LangNo = 1;
    lang.FindLangName();
    lang.LoadLangTexts();
    EXPECT_EQ(texts.text("FV026_0002"), "&Cambiar");
    EXPECT_EQ(texts.text("FV026_0003"), "Rerun");   // a key the new file lacks keeps its text
    lang.LangNo = 7;                                // no such entry: the last one is taken
    lang.FindLangName();
    EXPECT_EQ(lang.LangName, "French");
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(Lang, MissingLanguageFallsBackToEnglish)
{
    // Reads LO:11 first so that the dialog digit is 1; the fallback then saves LO:10, with that
    // digit kept and the language set to English.
    lang.ReadLangSetting();
    lang.LangNo = 2;
    lang.FindLangName();
    lang.LoadLangTexts();
    EXPECT_EQ(ui.texts(), QStringList{"Sorry, French is not yet supported in Tavir."});
    EXPECT_EQ(lang.LangNo, 0);
    EXPECT_EQ(texts.text("FV026_0002"), "&Change");
    QStringList saved;
    ASSERT_TRUE(readTextLines(lang.settingPath(), TextFileKind::LanguageFile, saved));
    EXPECT_EQ(saved, QStringList{"LO:10"});
}

// The fallback "English.lng" is the current folder's, as its bare name says; where the current
// folder has none, the one beside the program, then the copy built into the program.
TEST_F(Lang, FallbackEnglishFromTheCurrentFolderFirst)
{
    LangTexts builtIn;
    ASSERT_TRUE(builtIn.loadBuiltInEnglish());
    struct Row { const char* what; bool inCurrent, beside; QString text; } rows[] = {
        {"current folder", true, true, "&Here"},
        {"beside the program", false, true, "&Change"},
        {"built in", false, false, builtIn.text("FV026_0002")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Both files go first, since SetUp and the row before may have left them behind.
        QFile::remove(current.filePath("English.lng"));
        QFile::remove(prog.filePath("English.lng"));
        if (r.inCurrent) writeTextLines(current.filePath("English.lng"), {line("FV026_0002", "&Here")});
        if (r.beside) writeTextLines(prog.filePath("English.lng"), {line("FV026_0002", "&Change")});
        // Set again for each row, because the fallback has put it back to 0.
        lang.LangNo = 2;
        lang.FindLangName();
        lang.LoadLangTexts();
        EXPECT_EQ(lang.LangNo, 0);
        EXPECT_EQ(texts.text("FV026_0002"), r.text);
    }
}

// A language name is taken as the index gives it, after the program's folder: one in a folder
// there loads; an empty one names no file, and the fallback says so.
TEST_F(Lang, LanguageNameAsTheIndexGivesIt)
{
    writeTextLines(prog.filePath("Languages.lng"), {"0 = English", "1 = texts/Deutsch", "2 ="});
    ASSERT_TRUE(QDir(prog.path()).mkdir("texts"));
    writeTextLines(prog.filePath("texts/Deutsch.lng"), {line("FV026_0002", "&Wechseln")});
    lang.LangNo = 1;
    lang.FindLangName();
    lang.LoadLangTexts();
    EXPECT_EQ(texts.text("FV026_0002"), "&Wechseln");
    EXPECT_TRUE(ui.messages.empty());
    lang.LangNo = 2;
    lang.FindLangName();
    EXPECT_EQ(lang.LangName, "");
    lang.LoadLangTexts();
    // The two blanks after the comma are where the empty name stands.
    EXPECT_EQ(ui.texts(), QStringList{"Sorry,  is not yet supported in Tavir."});
    EXPECT_EQ(lang.LangNo, 0);
    EXPECT_EQ(texts.text("FV026_0002"), "&Change");
}

// A missing index means English alone; an index that lists no language (empty, or lines
// without "=") leaves the name and number found before.
TEST_F(Lang, NoIndexMeansEnglishAloneAnEmptyOneChangesNothing)
{
    lang.LangNo = 2;
    lang.FindLangName();
    // The missing index comes last because it changes the name to English; the rows before it need
    // French, found above, to still be in place. Each row asks for language 1, so French with
    // entry 2 shows that nothing was looked up.
    const struct { const char* what; std::optional<QStringList> index; const char* name; int entry; } rows[] = {
        {"empty", QStringList{}, "French", 2},
        {"no entry", QStringList{"", "English"}, "French", 2},
        {"missing", std::nullopt, "English", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        QFile::remove(prog.filePath("Languages.lng"));
        if (r.index) writeTextLines(prog.filePath("Languages.lng"), *r.index);
        lang.LangNo = 1;
        lang.FindLangName();
        EXPECT_EQ(lang.LangName, r.name);
        EXPECT_EQ(lang.LangEntryNo, r.entry);
    }
}

TEST(LangBuiltIn, EnglishIsBuiltIn)
{
    QStringList lines;
    ASSERT_TRUE(readTextLines(":/English.lng", TextFileKind::LanguageFile, lines));
    EXPECT_FALSE(lines.isEmpty());
}

TEST(LangSetting, UnwritableSettingIsToldOnceAndKeptForTheSession)
{
    QTemporaryDir prog, conf;
    writeTextLines(prog.filePath("LangSetting.lng"), {"LO:00"});
    // A plain file stands where the settings path needs a folder, so blocker/Tavir cannot be
    // created, whatever rights the test runs with.
    writeTextLines(conf.filePath("blocker"), {"a file where the folder should be"});
    ScriptedUi ui;
    LangTexts texts;
    LangModule lang{ui, texts, prog.path(), conf.filePath("blocker/Tavir")};
    lang.ReadLangSetting();
    lang.LangNo = 1;
    lang.SaveLangSetting();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(ui.messages[0].text.contains("could not be saved"));
    lang.setShowDialogAtStart(true);
    lang.SaveLangSetting();
    EXPECT_EQ(ui.messages.size(), 1u);         // told once
    // Nothing reached the disk, so reading the files again would give LO:00; LO:11 has to come
    // from what the module kept in memory.
    lang.ReadLangSetting();                    // the choice, not the shipped file's
    EXPECT_EQ(lang.LangSettingLine, "LO:11");
    EXPECT_TRUE(lang.showDialogAtStart());
    EXPECT_EQ(lang.settingLanguage(), 1);
}
