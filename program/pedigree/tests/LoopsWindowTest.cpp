#include "LoopsWindow.h"

#include "Canvas.h"
#include "FileFaults.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "Palette.h"
#include "ScriptedUi.h"
#include "TextFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavir;

namespace {

// Runs each test in a fresh folder holding a "tree.txt" of full sibs 3 and 4 mated to give 5.
class LoopsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
        m_old = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        write(QStringLiteral("tree.txt"), QStringLiteral("1 0 0\n2 0 0\n3 1 2\n4 1 2\n5 3 4\n"));
    }
    void TearDown() override { QDir::setCurrent(m_old); }
    void write(const QString& name, const QString& text) { ASSERT_TRUE(writeTextFile(m_dir.filePath(name), text)); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A click on an animal's label.
    static void pick(LoopsWindow& w, int animal)
    {
        const PedigreeLayout& l = w.layout();
        w.Tree_MouseDown(l.x(animal) + 10, l.y(animal) + 10);
    }

    // A press, move or release of one mouse button at a point of the drawing's scale.
    static void mouse(Canvas* c, QEvent::Type type, double x, double y, Qt::MouseButton button)
    {
        const QPointF p = c->userToPixel(x, y);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, p, c->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(c, &e);
    }

    QTemporaryDir m_dir;
    QString m_old;
    ScriptedUi ui;
};

TEST_F(LoopsWindowTest, OpensTreeAndStepsThroughThePaths)
{
    LoopsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.core().count(), 5);
    EXPECT_EQ(ui.beeps, 0);
    EXPECT_EQ(w.windowTitle(), LT("MV018_0042") + QStringLiteral("tree.txt"));
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("Reset"))->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("CmdSave"))->isEnabled());

    // The drawing shows yellow links on the dark blue ground.
    const QImage image = w.tree()->composed();
    bool yellow = false;
    for (int y = 0; y < image.height() && !yellow; ++y)
        for (int x = 0; x < image.width() && !yellow; ++x) yellow = image.pixelColor(x, y) == qbColor(14);
    EXPECT_TRUE(yellow);

    pick(w, 5);
    EXPECT_EQ(w.labelText("aNumber"), QStringLiteral("5"));
    EXPECT_EQ(w.labelText("inCoeff"), QStringLiteral("  .25"));
    EXPECT_EQ(w.labelText("aPNumber"), QStringLiteral("2"));
    EXPECT_EQ(w.labelText("pNumber"), QStringLiteral("1"));
    EXPECT_EQ(w.labelText("pComAnc"), QStringLiteral(" 1"));
    EXPECT_EQ(w.pathList()->count(), 1);
    pick(w, 5);
    EXPECT_EQ(w.labelText("pComAnc"), QStringLiteral(" 2"));
    pick(w, 5);   // all paths and the total line
    EXPECT_EQ(w.labelText("pNumber"), LT("MV018_0082"));
    ASSERT_EQ(w.pathList()->count(), 3);
    EXPECT_TRUE(w.pathList()->item(2)->data(Qt::UserRole).toString().startsWith(LT("MV018_0083")));
    pick(w, 5);   // round two logs nothing
    EXPECT_EQ(w.labelText("pNumber"), QStringLiteral("1"));
    EXPECT_EQ(w.pathList()->count(), 3);

    // Zooming shows the same path again without logging it.
    w.zoomIn_Click();
    EXPECT_EQ(w.shownView(), 1);
    EXPECT_EQ(w.pathList()->count(), 3);

    w.showAll_Click();
    ASSERT_EQ(w.pathList()->count(), 3);
    EXPECT_TRUE(w.pathList()->item(2)->data(Qt::UserRole).toString().startsWith(LT("MV018_0084")));
    w.List1_Click(1);
    EXPECT_EQ(w.shownView(), 2);
    EXPECT_EQ(w.labelText("pComAnc"), QStringLiteral(" 2"));
}

// A click picks the animal whose cell it lands in, near its node or not. A click that finds
// no animal clears the animal's read-outs and leaves the drawing and the window as they were
// (a pick on an empty cell used to close the window).
TEST_F(LoopsWindowTest, PickTakesTheCellAndNoAnimalClearsTheReadOuts)
{
    LoopsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    const PedigreeLayout& l = w.layout();
    const char* readOuts[] = {"aNumber", "inCoeff", "pNumber", "pCoeff", "pComAnc"};
    const struct { double x, y; } nothing[] = {{-1e6, l.y(1)}, {1e6, l.y(1)}, {0, 1e7}, {0, -1e7}};
    for (const auto& c : nothing) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.x).arg(c.y).toStdString());
        w.Reset_Click();
        pick(w, 5);   // path 1
        ASSERT_FALSE(w.labelText("pComAnc").isEmpty());
        const QImage before = w.tree()->composed();
        const int listed = w.pathList()->count();
        w.Tree_MouseDown(c.x, c.y);
        for (const char* name : readOuts) EXPECT_TRUE(w.labelText(name).isEmpty()) << name;
        EXPECT_EQ(w.tree()->composed(), before);
        EXPECT_EQ(w.pathList()->count(), listed);
        EXPECT_EQ(w.pathAnimal(), 5);
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(ui.messages.empty());

    // Animal 5 stands alone in the bottom row: a click anywhere in that row takes it.
    w.Reset_Click();
    w.Tree_MouseDown(l.x(5) + 3 * l.colSpacing(), l.y(5) - 0.4 * l.rowSpacing());
    EXPECT_EQ(w.pathAnimal(), 5);
    // Between the founders' labels, the left one's cell.
    w.Tree_MouseDown((l.x(1) + l.x(2)) / 2, l.y(1));
    EXPECT_EQ(w.pathAnimal(), 1);
}

// The drawing asks no mouse button: each one picks an animal, places one in the editor and
// drags a link.
TEST_F(LoopsWindowTest, EveryMouseButtonPicksPlacesAndLinks)
{
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(int(button));
        LoopsWindow w(ui, 1);
        w.show();
        QApplication::processEvents();
        Canvas* c = w.tree();
        const PedigreeLayout& l = w.layout();
        mouse(c, QEvent::MouseButtonPress, l.x(5) + 10, l.y(5) + 10, button);
        mouse(c, QEvent::MouseButtonRelease, l.x(5) + 10, l.y(5) + 10, button);
        EXPECT_EQ(w.pathAnimal(), 5);
        EXPECT_EQ(w.labelText("pNumber"), QStringLiteral("1"));

        w.drawNewPed_Click();
        for (double y : {0.5, 2.5}) {
            mouse(c, QEvent::MouseButtonPress, 4.5, y, button);
            mouse(c, QEvent::MouseButtonRelease, 4.5, y, button);
        }
        ASSERT_EQ(w.editor().count(), 2);
        w.drawNewPed_Click();
        mouse(c, QEvent::MouseButtonPress, 4.5, 2.5, button);
        mouse(c, QEvent::MouseMove, 4.5, 1.5, button);
        EXPECT_TRUE(c->hasOverlay());
        mouse(c, QEvent::MouseButtonRelease, 4.5, 0.5, button);
        EXPECT_EQ(w.editor().sire(2) + w.editor().dam(2), 1);
        EXPECT_EQ(w.editorList()->count(), 1);
    }
}

// An animal without paths shows its number, its coefficient and 0 paths, and no path
// number, at every pick.
TEST_F(LoopsWindowTest, AnimalWithoutPathsShowsNoPathNumber)
{
    LoopsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    pick(w, 5);   // path 1 of animal 5 first
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        pick(w, 3);
        EXPECT_EQ(w.labelText("aNumber"), QStringLiteral("3"));
        EXPECT_EQ(w.labelText("inCoeff"), QStringLiteral("    0"));
        EXPECT_EQ(w.labelText("aPNumber"), QStringLiteral("0"));
        EXPECT_TRUE(w.labelText("pNumber").isEmpty());
        EXPECT_TRUE(w.labelText("pCoeff").isEmpty());
        EXPECT_TRUE(w.labelText("pComAnc").isEmpty());
        EXPECT_EQ(w.pathList()->count(), 0);
    }
    w.zoomOut_Click();
    EXPECT_TRUE(w.labelText("pNumber").isEmpty());
}

// The first open looks for "tree.txt" in the current folder only: with none there the window
// opens without a pedigree and without a word, though one lies beside the program.
TEST_F(LoopsWindowTest, FirstOpenTakesTreeFromTheCurrentFolderOnly)
{
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("tree.txt"))));
    ASSERT_TRUE(QFileInfo::exists(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tree.txt"))));
    LoopsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.core().count(), 0);
    EXPECT_TRUE(w.fileName().isEmpty());
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("Reset"))->isEnabled());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LoopsWindowTest, BadFileChangesNothingAndAsksAgain)
{
    LoopsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    write(QStringLiteral("bad.txt"), QStringLiteral("1 0 0\n2 2 0\n"));
    write(QStringLiteral("cut.txt"), QStringLiteral("1 0 0\n2 1\n"));
    ui.answerText(path(QStringLiteral("bad.txt")));
    ui.answerText(path(QStringLiteral("cut.txt")));
    ui.answerCancel();
    w.OpenPed_Click();
    // Each refusal names the file and why.
    ASSERT_EQ(ui.messages.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        const QString head = LT("MV018_0043") + u'\r' + QStringList{"bad.txt", "cut.txt"}[k] + QStringLiteral(": ");
        EXPECT_EQ(ui.messages[k].icon, MsgIcon::Stop);
        EXPECT_TRUE(ui.messages[k].text.startsWith(head)) << ui.messages[k].text.toStdString();
        EXPECT_FALSE(ui.messages[k].text.mid(head.size()).trimmed().isEmpty());
    }
    EXPECT_EQ(w.core().count(), 5);
    EXPECT_EQ(w.windowTitle(), LT("MV018_0042") + QStringLiteral("tree.txt"));
}

// An empty file is a pedigree of no animals: it is laid out and drawn, and a click finds nothing.
TEST_F(LoopsWindowTest, EmptyFileOpensWithNoAnimals)
{
    LoopsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    write(QStringLiteral("empty.txt"), QString());
    ui.answerText(path(QStringLiteral("empty.txt")));
    w.OpenPed_Click();
    EXPECT_EQ(w.core().count(), 0);
    EXPECT_TRUE(w.layout().ready());
    EXPECT_EQ(w.windowTitle(), LT("MV018_0042") + QStringLiteral("empty.txt"));
    for (double x : {-100.0, 0.0, 100.0}) w.Tree_MouseDown(x, 0);
    EXPECT_EQ(w.pathAnimal(), 0);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.beeps, 0);
}

TEST_F(LoopsWindowTest, SaveWritesOnlyThePedigree)
{
    LoopsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    ui.answerText(path(QStringLiteral("copy.txt")));
    w.CmdSave_Click();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("default.tvr"))));
    PedigreeReadError err;
    auto back = readPedigreeFile(path(QStringLiteral("copy.txt")), err);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, w.core().pedigree());
    EXPECT_EQ(w.windowTitle(), LT("MV018_0005") + QStringLiteral("copy.txt"));
    ui.answerCancel();   // a cancelled save keeps the caption
    w.CmdSave_Click();
    EXPECT_EQ(w.windowTitle(), LT("MV018_0005") + QStringLiteral("copy.txt"));
}

// A save that fails says so, leaves a file already there as it was, and keeps the window's
// pedigree, caption and Save button.
TEST_F(LoopsWindowTest, FailedSaveSaysSoAndKeepsTheWindow)
{
    LoopsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    auto* save = w.findChild<QPushButton*>(QStringLiteral("CmdSave"));
    w.drawNewPed_Click();   // a new pedigree of two founders, not yet saved
    w.Tree_MouseDown(2.5, 0.5);
    w.Tree_MouseDown(6.5, 0.5);
    w.drawNewPed_Click();
    w.drawNewPed_Click();
    ASSERT_EQ(w.editorPhase(), LoopsWindow::EditorPhase::Off);
    ASSERT_TRUE(save->isEnabled());
    const Pedigree pedigree = w.core().pedigree();
    const QString caption = w.windowTitle();

    const QByteArray old("1 0 0\r\n");
    const QString existing = existingFileThatCannotBeReplaced(m_dir.path(), old, QStringLiteral(".txt"));
    ASSERT_FALSE(existing.isEmpty());
    const QString paths[] = {existing, path(QStringLiteral("no/such/folder/tree.txt"))};
    for (const QString& target : paths) {
        SCOPED_TRACE(target.toStdString());
        ui.messages.clear();
        ui.answerText(target);
        w.CmdSave_Click();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
        EXPECT_EQ(ui.messages[0].text, LT("MV018_0006"));
        EXPECT_EQ(w.windowTitle(), caption);
        EXPECT_TRUE(save->isEnabled());
        EXPECT_EQ(w.core().pedigree(), pedigree);
    }
    EXPECT_EQ(fileBytes(existing), old);
    EXPECT_FALSE(QFile::exists(paths[1]));
}

// Zooming in stops before the scale's edges meet; zooming out goes on as far as the user
// likes, and the pedigree is still drawn, ever smaller.
TEST_F(LoopsWindowTest, ZoomInStopsZoomOutHasNoBound)
{
    LoopsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    for (int k = 0; k < 60; ++k) w.zoomIn_Click();
    EXPECT_GE(w.zoomMargin(), -0.4 - 1e-9);
    EXPECT_GT(w.tree()->scaleWidth(), 0);
    EXPECT_GT(ui.beeps, 0);
    const int beeps = ui.beeps;
    for (int k = 0; k < 400; ++k) w.zoomOut_Click();
    EXPECT_NEAR(w.zoomMargin(), -0.4 + 400 * 0.025, 1e-9);
    EXPECT_EQ(ui.beeps, beeps);
    const QImage image = w.tree()->composed();
    bool yellow = false;
    for (int y = 0; y < image.height() && !yellow; ++y)
        for (int x = 0; x < image.width() && !yellow; ++x) yellow = image.pixelColor(x, y) == qbColor(14);
    EXPECT_TRUE(yellow);
    w.resetZoom_Click();
    EXPECT_DOUBLE_EQ(w.zoomMargin(), 0.1);
}

TEST_F(LoopsWindowTest, EditorBuildsAPedigreeByDragging)
{
    LoopsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    auto* open = w.findChild<QPushButton*>(QStringLiteral("OpenPed"));
    auto* reset = w.findChild<QPushButton*>(QStringLiteral("Reset"));
    auto* save = w.findChild<QPushButton*>(QStringLiteral("CmdSave"));
    w.drawNewPed_Click();
    EXPECT_EQ(w.editorPhase(), LoopsWindow::EditorPhase::Placing);
    EXPECT_FALSE(open->isEnabled());
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    w.Tree_MouseDown(2.5, 0.5);   // 1
    w.Tree_MouseDown(6.5, 0.5);   // 2
    w.Tree_MouseDown(4.5, 1.5);   // refused: next to row 0
    w.Tree_MouseDown(4.5, 2.5);   // 3
    EXPECT_EQ(w.editor().count(), 3);
    w.drawNewPed_Click();
    EXPECT_EQ(w.editorPhase(), LoopsWindow::EditorPhase::Linking);
    // Drag from 3 to 1 and from 3 to 2; the guide line lives on the overlay only.
    w.Tree_MouseDown(4.5, 2.5);
    w.Tree_MouseMove(3.0, 1.0);
    EXPECT_TRUE(w.tree()->hasOverlay());
    w.Tree_MouseUp(2.5, 0.5);
    EXPECT_FALSE(w.tree()->hasOverlay());
    w.Tree_MouseDown(4.5, 2.5);
    w.Tree_MouseUp(6.5, 0.5);
    EXPECT_EQ(w.editor().sire(3), 1);
    EXPECT_EQ(w.editor().dam(3), 2);
    EXPECT_EQ(w.editorList()->count(), 2);
    w.Tree_MouseDown(2.5, 0.5);   // a drag released outside the grid makes no link
    w.Tree_MouseUp(20, 20);
    w.drawNewPed_Click();
    EXPECT_EQ(w.editorPhase(), LoopsWindow::EditorPhase::Off);
    EXPECT_EQ(w.core().count(), 3);
    EXPECT_EQ(w.windowTitle(), LT("MV018_0066"));   // the opened file's name no longer stands over it
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(open->isEnabled());
    EXPECT_EQ(w.layout().row(3), 1);
}

// The largest pedigree a file may hold: 10000 animals in 100 generations with loops. Its
// layout beeps and goes on; half of it, 5000 animals, does not beep.
TEST_F(LoopsWindowTest, LargestPedigreeOpensAndPicks)
{
    QString text, half;
    for (int i = 1; i <= MaxPedigreeAnimals; ++i) {
        const int first = (i - 1) / 100 * 100 - 99;   // the generation before
        text += first < 1 ? QStringLiteral("%1 0 0\n").arg(i)
                          : QStringLiteral("%1 %2 %3\n").arg(i).arg(first + i % 100).arg(first + (i * 7) % 100);
        if (i == PedigreeLayout::LargePedigree) half = text;
    }
    write(QStringLiteral("half.txt"), half);
    write(QStringLiteral("big.txt"), text);
    LoopsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    ui.answerText(path(QStringLiteral("half.txt")));
    w.OpenPed_Click();
    ASSERT_EQ(w.core().count(), PedigreeLayout::LargePedigree);
    EXPECT_EQ(ui.beeps, 0);
    ui.answerText(path(QStringLiteral("big.txt")));
    w.OpenPed_Click();
    ASSERT_EQ(w.core().count(), MaxPedigreeAnimals);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.beeps, 1);
    pick(w, MaxPedigreeAnimals);
    EXPECT_EQ(w.pathAnimal(), MaxPedigreeAnimals);
}

} // namespace
