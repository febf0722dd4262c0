/*
 * Checks the core data listing on two levels: coreDataListing turns a record into text lines, and
 * ListCoreData puts those lines in a single window that it creates or refreshes. The text tests
 * compare lines with a stored file and with exact column positions, and the window tests read
 * lines() back after each call. All of them work on the shared record behind core(), which the
 * fixture resets before each test. A closed window leaves dataViewWindow() only once the posted
 * deferred deletes have run, so the tests flush these by hand.
 */
#include "DialogTestSupport.h"

#include "CoreDataListing.h"
#include "DataView.h"
#include "LayoutCheck.h"
#include "Twips.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

using namespace tavir;

class DataView : public DialogTest {};

TEST_F(DataView, DefaultRecordMatchesGoldenListing)
{
    QString golden;
    ASSERT_TRUE(readTextFile(TAVIR_TEST_DATA "/listing_default.txt", TextFileKind::ResultsFile, golden));
    // join puts newlines only between the lines, so the final one is added to match a file whose
    // last line is ended too.
    EXPECT_EQ(coreDataListing(core()).join('\n') + '\n', golden);
}

TEST_F(DataView, NameWidthsDiagonalAndOverflow)
{
    CoreData& d = core();
    d.TraitNames[1][0] = "ABC";         // heading of 5
    d.TraitNames[2][0] = "ABCDEFGH";    // only the last 6 kept
    d.BreedNames[1] = "AB";
    d.BreedNames[2] = "Longbreed";
    d.PhenCorr[1][1] = 0.5f;            // the diagonal shows "-" whatever it holds
    d.PhenCorr[1][2] = 0.25f;
    d.GenCorr[2][1] = -0.75f;
    d.PopBreedingMales = 1e6f;
    const QStringList lines = coreDataListing(d);
    // The checks below index fixed line numbers, so a wrong count has to stop the test here,
    // before an index can run past the end.
    ASSERT_EQ(lines.size(), 35);
    // The first trait gets 5 places and the second 6: "ABC" is padded on the left to "  ABC" and
    // "ABCDEFGH" is cut to "CDEFGH", 11 characters in all.
    EXPECT_EQ(lines[0].mid(LT("MV029_0001").size(), 11), "  ABCCDEFGH");
    EXPECT_TRUE(lines[9].startsWith("AB    ."));
    EXPECT_TRUE(lines[10].startsWith("Longbr."));
    // The row name takes 7 places and each correlation 5: "ABC    ", then "   - " for the diagonal
    // and "  .25" for PhenCorr[1][2] make 17 characters. The rest is taken from the line itself,
    // so only these 17 are tested. Phenotypic values stand above the diagonal and genetic ones
    // below, which is why the next row starts with the -.75 of GenCorr[2][1].
    EXPECT_EQ(lines[21], "ABC       -   .25" + lines[21].mid(17));
    EXPECT_TRUE(lines[22].startsWith("ABCDEFG -.75   - "));
    EXPECT_EQ(lines[25], " ");
    EXPECT_EQ(lines[26], LT("MV029_0014") + LT("MV029_0035"));
}

TEST_F(DataView, ListCoreDataMakesOneWindowAndKeepsTheScrollPosition)
{
    ListCoreData();
    DataViewWindow* w = dataViewWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lines(), coreDataListing(core()));
    w->list()->verticalScrollBar()->setValue(20);
    // Read back rather than taken as 20, since a scroll bar limits its value to its range.
    const int first = w->list()->verticalScrollBar()->value();
    // Written straight into the record, so the open window shows it only after the second
    // ListCoreData call.
    core().PhenSD[1] = 99;
    ListCoreData();
    EXPECT_EQ(dataViewWindow(), w);
    EXPECT_EQ(w->list()->verticalScrollBar()->value(), first);
    EXPECT_TRUE(w->lines()[1].contains("   99"));

    EXPECT_EQ(w->windowTitle(), LT("FV008_0001"));
    EXPECT_EQ(w->findChild<QPushButton*>("UpdateBut")->toolTip(), LT("FV008_0005"));
    // Expand toggles between tall and short (the short opening: OpensShortInARoomyAreaAndFollowsItsFrame).
    const int shortHeight = w->height();
    w->findChild<QPushButton*>("Expand")->click();
    EXPECT_GT(w->height(), shortHeight);
    EXPECT_EQ(w->findChild<QPushButton*>("Expand")->text(), LT("MV008_0002"));
    w->findChild<QPushButton*>("Expand")->click();
    EXPECT_EQ(w->findChild<QPushButton*>("Expand")->text(), LT("MV008_0001"));

    w->close();
    // No event loop runs here, so the deferred delete that follows the close has to be sent by
    // hand before the lookup can give null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dataViewWindow(), nullptr);
    ListCoreData();                      // closed: created again
    EXPECT_NE(dataViewWindow(), nullptr);
}

TEST_F(DataView, ShortWindowShowsWholeLinesInAFixedPitchFont)
{
    ListCoreData();
    DataViewWindow* w = dataViewWindow();
    ASSERT_NE(w, nullptr);
    QListWidget* list = w->list();
    EXPECT_TRUE(QFontInfo(list->font()).fixedPitch());
    const QFontMetrics fm(list->font());
    int widest = 0;
    for (const QString& line : w->lines()) widest = std::max(widest, fm.horizontalAdvance(line));
    // The width left for text is the list less its frame on both sides and less the vertical
    // scroll bar; the widest line must fit in it.
    const int room = list->width() - 2 * list->frameWidth() - list->verticalScrollBar()->sizeHint().width();
    EXPECT_GE(room, widest);
    // The buttons sit under the list, inside the window.
    auto* update = w->findChild<QPushButton*>("UpdateBut");
    EXPECT_GE(update->y(), list->height());
    EXPECT_LE(update->geometry().right(), w->width());
    EXPECT_LE(update->geometry().bottom(), w->height());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DataView, OpensShortInARoomyAreaAndFollowsItsFrame)
{
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // The lambda holds the local area by reference, so it may be called only while this test body
    // runs.
    shellHost().addChildWindow = [&area](QWidget* w) {   // as the main window places a child
        const QSize wanted = w->size();
        QMdiSubWindow* f = area.addSubWindow(w);
        f->show();
        // The size difference between frame and child is the frame's border and title bar. Adding
        // it to the size noted before addSubWindow gives the child back the size it asked for.
        f->resize(wanted + (f->size() - w->size()));
    };
    ListCoreData();
    DataViewWindow* w = dataViewWindow();
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    QListWidget* list = w->list();
    // Short where the area would hold every line: the first lines in view, Roll down to see all.
    EXPECT_LT(list->height(), list->count() * list->sizeHintForRow(0));
    EXPECT_LE(pixelsToTwips(w->height()), 3000);
    // This is the caption from before the first click; a click sets one of the MV008 texts
    // instead.
    EXPECT_EQ(w->findChild<QPushButton*>("Expand")->text(), LT("FV008_0002"));
    EXPECT_EQ(layoutProblems(w).join("\n").toStdString(), "");
    // A refresh leaves the lines where they stand, their starts in view.
    ListCoreData();
    QCoreApplication::processEvents();
    EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    // The user's size: the list takes it, down to a few lines, never a bare title bar.
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(frame);
    frame->resize(600, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->width(), w->width());
    EXPECT_GE(w->findChild<QPushButton*>("UpdateBut")->geometry().bottom(), w->height() - 2);
    // A request for 1 by 1 must stop at the window's minimum, which keeps at least three rows of
    // the list in view.
    frame->resize(1, 1);
    QCoreApplication::processEvents();
    EXPECT_GE(list->height(), 3 * list->sizeHintForRow(0));
    EXPECT_EQ(layoutProblems(w).join("\n").toStdString(), "");
    // Shrunk by hand it counts as short: the button makes it tall again.
    w->findChild<QPushButton*>("Expand")->click();
    EXPECT_EQ(w->findChild<QPushButton*>("Expand")->text(), LT("MV008_0002"));
    EXPECT_GT(list->height(), 7 * list->sizeHintForRow(0));
    // Closed and deleted while the area that holds its frame still exists.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
