/*
 * Checks the helper functions behind file dialogs, message boxes and help lookup as plain text and
 * path work, then drives a QtUiServices object for its cursor, document, program and help calls.
 * The tests that build that object call ensureGuiApp first, because they work with QApplication;
 * the helper tests need no application. Files and folders are made in QTemporaryDir, which removes
 * them when the test ends.
 */
#include "GuiTestApp.h"
#include "QtUiServices.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tavir;

namespace {
// Leaves an empty file at path, closed again when f goes out of scope. A failed ASSERT returns
// from this helper alone, so the calling test still runs on.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

TEST(QtUiServices, OldFilterFormBecomesQtForm)
{
    // Labels and patterns alternate between the bars, and ";" between patterns becomes a blank:
    // "Text|*.txt;*.doc" gives "Text (*.txt *.doc)". A label that already ends in its pattern does
    // not get it twice, a closing bar adds no entry, and an empty pattern becomes "*".
    const struct { const char* in; const char* out; } rows[] = {
        {"Parameter files|*.tvr|All files|*.*", "Parameter files (*.tvr);;All files (*)"},
        {"Parameter files (*.tvr)|*.tvr", "Parameter files (*.tvr)"},
        {"Text|*.txt;*.doc", "Text (*.txt *.doc)"},
        {"Diversity (*.div)|*.div|", "Diversity (*.div)"},
        {"Everything", "Everything"},                          // no "|": Qt's own form
        {"Images (*.png *.xpm);;Text files (*.txt)", "Images (*.png *.xpm);;Text files (*.txt)"},
        {"", ""},
        {"Lonely|", "Lonely (*)"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(qtFileFilter(QString::fromLatin1(r.in)).toStdString(), r.out);
    }
}

TEST(QtUiServices, DefaultExtensionOnlyWhenTheNameHasNone)
{
    // Only the last part of the path counts, so the dot in "dir.d" is no extension. A dot at the
    // end of the name is used rather than doubled, and the extension may be given with or without
    // its own dot.
    const struct { const char* name; const char* ext; const char* out; } rows[] = {
        {"/tmp/run1", "tvr", "/tmp/run1.tvr"},
        {"/tmp/run1.txt", "tvr", "/tmp/run1.txt"},
        {"/tmp/run1.", "tvr", "/tmp/run1.tvr"},
        {"/tmp/dir.d/run1", ".tvr", "/tmp/dir.d/run1.tvr"},
        {"/tmp/run1", "", "/tmp/run1"},
        {"", "tvr", ""},                                     // cancelled stays cancelled
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(withDefaultExtension(QString::fromLatin1(r.name), QString::fromLatin1(r.ext)).toStdString(), r.out);
    }

    QTemporaryDir dir;
    touch(dir.filePath("a.tvr"));
    touch(dir.filePath("b"));
    // For opening, the disk decides: "a" is missing but "a.tvr" is there, so the extension is
    // added. With neither "c" nor "c.tvr" present, the name comes back as typed.
    EXPECT_EQ(openNameWithDefaultExtension(dir.filePath("a"), "tvr"), dir.filePath("a.tvr"));
    EXPECT_EQ(openNameWithDefaultExtension(dir.filePath("b"), "tvr"), dir.filePath("b"));   // exists as chosen
    EXPECT_EQ(openNameWithDefaultExtension(dir.filePath("c"), "tvr"), dir.filePath("c"));

    FileDialogRequest req;
    req.startDir = dir.path();
    req.fileName = "run.tvr";
    // Without a file name the start path is the folder itself, with no separator added at its end.
    EXPECT_EQ(dialogStartPath(req), dir.filePath("run.tvr"));
    req.fileName.clear();
    EXPECT_EQ(dialogStartPath(req), dir.path());
}

TEST(QtUiServices, MessageTextCarriageReturnsAreLineBreaks)
{
    // The pair "\r\n" must give one break, not two, while a lone "\r" gives one as well.
    EXPECT_EQ(messageBoxText("a\rb\r\nc\nd"), QStringLiteral("a\nb\nc\nd"));
}

TEST(QtUiServices, LinesCentredByBlanksAreTrimmedForACentredLabel)
{
    struct Row { const char* text; bool centred; const char* shown; } rows[] = {
        {"       Tavir\n\n  Version 5.2\n      'No liability'", true, "Tavir\n\nVersion 5.2\n'No liability'"},
        {"File not found:\n  run.tvr", false, "File not found:\n  run.tvr"},
        {"  one line", false, "  one line"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        QString t = QString::fromLatin1(r.text);
        // The text is changed in place and the result tells whether it was. Two indented lines
        // around an empty one still count as centred, but a first line at the left edge, or a text
        // of one line, leaves every blank where it is.
        EXPECT_EQ(trimCentredLines(t), r.centred);
        EXPECT_EQ(t, QString::fromLatin1(r.shown));
    }
}

TEST(QtUiServices, HelpFileBesideTheProgramThenCurrentFolder)
{
    QTemporaryDir program, current;
    // The order of the steps matters: no file gives an empty path, then the current folder's file
    // is found, and once both exist the program's folder wins.
    EXPECT_TRUE(findHelpFile("Tavir.hlp", program.path(), current.path()).isEmpty());
    touch(current.filePath("Tavir.hlp"));
    EXPECT_EQ(findHelpFile("Tavir.hlp", program.path(), current.path()), current.filePath("Tavir.hlp"));
    touch(program.filePath("Tavir.hlp"));
    EXPECT_EQ(findHelpFile("Tavir.hlp", program.path(), current.path()), program.filePath("Tavir.hlp"));
}

TEST(QtUiServices, BusyCursorNestsAndIgnoresUnpairedOff)
{
    ensureGuiApp();
    QtUiServices ui;
    ui.setBusy(false);   // unpaired: must not pop someone else's cursor
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        // The inner block ends both lifetimes, inner first, so the check after it sees whether
        // each switch-on was matched by a switch-off.
        BusyCursor outer(ui);
        BusyCursor inner(ui);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtUiServices, MissingDocumentsAndProgramsReportFalse)
{
    ensureGuiApp();
    QtUiServices ui;
    QTemporaryDir dir;
    EXPECT_FALSE(ui.openDocument(dir.filePath("Popsim.doc")));
    EXPECT_FALSE(ui.openDocument(dir.path()));   // a folder is not a document
    EXPECT_FALSE(ui.startProgram("", {}));
    EXPECT_FALSE(ui.startProgram(dir.filePath("no-such-program"), {"x"}));
}

// A help file found but not shown (here a folder of that name) is left to a caller that says
// it tells it: no box stands in the way. A box shown all the same is closed and named, so the
// test fails instead of waiting on it.
TEST(QtUiServices, HelpFoundButNotShownIsLeftToTheCallerThatTellsIt)
{
    ensureGuiApp();
    QtUiServices ui;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("technotes.hlp"));
    QStringList boxes;
    QTimer closer;
    // A modal box would hold showHelp in its own event loop, where this timer still fires. It
    // therefore has to be started before the call.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            const auto* m = qobject_cast<QMessageBox*>(box);
            boxes << (m ? m->text() : box->windowTitle());
            box->reject();
        }
    });
    closer.start(20);
    EXPECT_EQ(ui.showHelp(dir.filePath("technotes.hlp"), 0, false), HelpOutcome::NotShown);
    // Comparing whole lists, not sizes, prints the text of an unexpected box in the failure.
    EXPECT_EQ(boxes, QStringList());
}
