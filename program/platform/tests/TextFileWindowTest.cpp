// The program's own text window: a report opens in it, whatever editor the environment names; Save
// keeps the file's line ends and Windows-1252 bytes; a failed save is shown and keeps the file.

#include "FileFaults.h"
#include "GuiTestApp.h"
#include "QtUiServices.h"
#include "ScriptedUi.h"
#include "TextFileWindow.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

using namespace tavir;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Sets an environment variable (unsets it for nullopt) for the test's lifetime.
class WithVariable {
public:
    WithVariable(const char* name, std::optional<QByteArray> value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name)) m_old = qgetenv(name);
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    ~WithVariable()
    {
        if (m_old) qputenv(m_name, *m_old);
        else qunsetenv(m_name);
    }
private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

} // namespace

TEST(TextFileWindow, LineEndIsTheFirstOneInTheText)
{
    const struct { const char* text; const char* end; } rows[] = {
        {"a\r\nb\nc", "\r\n"}, {"a\nb\r\n", "\n"}, {"a\rb", "\r"}, {"a\r", "\r"}, {"\r\n", "\r\n"}, {"one line", "\r\n"}, {"", "\r\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(lineEndOf(QString::fromLatin1(r.text)), QString::fromLatin1(r.end));
    }
}

// The report opens in the program's own window inside the main window, with its text, also
// where $VISUAL or $EDITOR names an editor: such an editor may need a terminal and then ends
// at once and shows nothing. The editor named is a stand-in of the test's own that notes
// every start; a last start of it by the test shows when the earlier ones would have noted.
TEST(TextFileWindow, ReportOpensInTheProgramsOwnWindowWhateverEditorIsSet)
{
    ensureGuiApp();
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("editor.log"));
    const QString script = dir.filePath(QStringLiteral("editor.sh"));
    writeBytes(script, "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/editor.log\"\n");
    const QByteArray editor = QStringLiteral("sh %1").arg(script).toLocal8Bit();
    using Env = std::optional<QByteArray>;
    const struct { const char* name; Env visual, editor; } rows[] = {
        {"none set", std::nullopt, std::nullopt},
        {"EDITOR", std::nullopt, editor},
        {"VISUAL", editor, std::nullopt},
        {"both", editor, editor},
    };
    const QString path = dir.filePath(QStringLiteral("mate.out"));
    writeBytes(path, "Generation  Merit\r\n    1      12.5\r\n");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        WithVariable visual("VISUAL", r.visual), editorVariable("EDITOR", r.editor);
        QtUiServices ui;
        QPointer<QWidget> hosted;
        ui.setChildWindowHost([&](QWidget* w) { hosted = w; });
        EXPECT_TRUE(ui.editTextFile(path));
        auto* window = qobject_cast<TextFileWindow*>(hosted.data());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->path(), path);
        EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("Generation  Merit\n    1      12.5\n"));
        EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("mate.out")));
        EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("Save")));
        EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("Close")));
        delete window;
    }
    QtUiServices ui;
    ASSERT_TRUE(ui.startProgram(QStringLiteral("sh"), {script, QStringLiteral("last")}));
    QByteArray noted;
    for (int i = 0; i < 2000 && !noted.contains("last"); ++i) {
        QThread::msleep(5);
        noted = fileBytes(log);
    }
    EXPECT_EQ(noted.toStdString(), "last\n");   // no start but the last
}

TEST(TextFileWindow, SaveKeepsTheFilesLineEndsAndWindows1252Bytes)
{
    ensureGuiApp();
    QTemporaryDir dir;
    const struct { const char* name; QByteArray before; QByteArray after; } rows[] = {
        {"crlf.txt", "Caf\xE9 \x80 10\r\nline 2\r\n", "Caf\xE9 \x80 10\r\nline 2\r\nadded \xE9\r\n"},
        {"lf.txt", "Caf\xE9\nline 2\n", "Caf\xE9\nline 2\nadded \xE9\n"},
        {"cr.txt", "Caf\xE9\rline 2\r", "Caf\xE9\rline 2\radded \xE9\r"},
        {"none.txt", "", "added \xE9\r\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = dir.filePath(QString::fromLatin1(r.name));
        writeBytes(path, r.before);
        ScriptedUi ui;
        TextFileWindow* w = showTextFileWindow(ui, path, [](QWidget*) {});
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->editor()->toPlainText().contains(u'\r'));
        if (!r.before.isEmpty()) {
            EXPECT_TRUE(w->editor()->toPlainText().startsWith(QStringLiteral("Caf\u00E9")));
        }
        w->editor()->moveCursor(QTextCursor::End);
        w->editor()->insertPlainText(QStringLiteral("added \u00E9\n"));
        EXPECT_TRUE(w->isWindowModified());
        w->findChild<QPushButton*>(QStringLiteral("Save"))->click();
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(fileBytes(path), r.after);
        EXPECT_FALSE(w->isWindowModified());
        delete w;
    }
}

TEST(TextFileWindow, FailedSaveIsShownAndKeepsTheFile)
{
    ensureGuiApp();
    QTemporaryDir dir;
    const QByteArray old = "report\r\n";
    const QString path = existingFileThatCannotBeReplaced(dir.path(), old);
    ASSERT_FALSE(path.isEmpty());
    ScriptedUi ui;
    TextFileWindow* w = showTextFileWindow(ui, path, [](QWidget*) {});
    ASSERT_NE(w, nullptr);
    w->editor()->setPlainText(QStringLiteral("changed\n"));
    w->editor()->document()->setModified(true);
    EXPECT_FALSE(w->save());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("The file could not be written.")));
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("unchanged")));
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_TRUE(w->isWindowModified());

    // Closing with unsaved text asks first; Cancel keeps the window and its text.
    w->show();
    ui.answer(MsgAnswer::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(w->editor()->toPlainText(), QStringLiteral("changed\n"));
    ui.answer(MsgAnswer::Ok);
    EXPECT_TRUE(w->close());
    delete w;
}

TEST(TextFileWindow, UnreadableFileIsSaidAndOpensNothing)
{
    ensureGuiApp();
    QTemporaryDir dir;
    ScriptedUi ui;
    bool hosted = false;
    EXPECT_EQ(showTextFileWindow(ui, dir.filePath(QStringLiteral("missing.out")), [&](QWidget*) { hosted = true; }), nullptr);
    EXPECT_FALSE(hosted);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("missing.out")));
}
