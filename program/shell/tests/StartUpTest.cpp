/*
 * Covers what happens before the main window is of use: reading the command-line word, trying
 * whether the work folder can be written, and detecting a second running copy. The folder tests
 * use temporary directories and a scripted interface, so both the files left behind and the
 * warnings shown can be counted.
 */
#include "FileFaults.h"
#include "GuiTestSupport.h"
#include "LangTexts.h"
#include "ScriptedUi.h"
#include "StartUp.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavir;

namespace {
// A failed ASSERT returns from this helper only; the calling test is marked as failed but runs on.
void loadEnglish()
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
}
} // namespace

TEST(StartUp, CommandLineWords)
{
    using A = CommandLineAction;
    // Words match exactly, including case and spaces: "index" opens Index22 while "index22" does
    // not, and "*.tvr" is a literal word, not a pattern. Module::Ages is a filler where no module
    // is opened.
    struct Row { const char* text; A::Kind kind; Module module; } rows[] = {
        {"popsim", A::OpenModule, Module::Popsim},
        {"index", A::OpenModule, Module::Index22},
        {"sirebr", A::OpenModule, Module::SireBr},
        {"contributions", A::OpenModule, Module::Contributions},
        {"popsimmt", A::OpenModule, Module::PopsimMT},
        {"*.tvr", A::OpenParamFile, Module::Ages},
        {"mate", A::LoadMate, Module::Ages},
        {"Popsim", A::WriteTestOnly, Module::Ages},
        {"popsim ", A::WriteTestOnly, Module::Ages},
        {"index22", A::WriteTestOnly, Module::Ages},
        {"x.tvr", A::WriteTestOnly, Module::Ages},
        {"", A::WriteTestOnly, Module::Ages},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const A a = commandLineAction(QString::fromLatin1(r.text));
        EXPECT_EQ(a.kind, r.kind);
        if (r.kind == A::OpenModule) {
            EXPECT_EQ(a.module, r.module);
        }
    }
}

TEST(StartUp, WriteTestLeavesTheFolderAsItWas)
{
    loadEnglish();
    QTemporaryDir dir;
    // A user's file called "temp" must survive the trial with its content, and the listing below
    // must show nothing beside it.
    ASSERT_TRUE(writeTextLines(dir.filePath("temp"), {"user's own file"}));
    ScriptedUi ui;
    EXPECT_TRUE(writeTest(ui, dir.path()));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"temp"});
    QStringList kept;
    ASSERT_TRUE(readTextLines(dir.filePath("temp"), TextFileKind::WorkFile, kept));
    EXPECT_EQ(kept, QStringList{"user's own file"});
}

TEST(StartUp, WriteTestInFolderThatCannotBeWrittenWarnsAndGoesOn)
{
    loadEnglish();
    QTemporaryDir dir;
    {
        ScriptedUi ui;   // a folder that is not there
        EXPECT_FALSE(writeTest(ui, dir.filePath("gone")));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, LT("MV013_0016"));
    }
    // A folder that is there but takes no new file, for root too.
    const QString folder = folderThatCannotBeWritten(dir.path());
    ASSERT_FALSE(folder.isEmpty());
    // Makes sure the refusal comes from writing, since a missing folder was the case above.
    ASSERT_TRUE(QFileInfo(folder).isDir());
    ScriptedUi ui;
    EXPECT_FALSE(writeTest(ui, folder));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui.messages[0].title, LT("MV013_0016"));
    // Only the opening and the blank line are fixed; what follows may differ between systems.
    EXPECT_TRUE(ui.messages[0].text.startsWith(LT("MV013_0013") + "\r\r"));
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST(StartUp, SecondCopySeesTheLock)
{
    QTemporaryDir dir, work, otherWork;
    // Must stay alive to the end of the test, because the later copies are judged against the lock
    // it holds.
    InstanceLock first(dir.path(), work.path());
    EXPECT_FALSE(first.anotherCopyRunning());
    // Another process would fail to take it; within one process a second QLockFile fails too.
    InstanceLock second(dir.path(), work.path() + "/.");
    EXPECT_TRUE(second.anotherCopyRunning());
    // A copy working in another folder shares no work files: it is let run, as the message
    // that refuses the second copy suggests.
    InstanceLock elsewhere(dir.path(), otherWork.path());
    EXPECT_FALSE(elsewhere.anotherCopyRunning());
}
