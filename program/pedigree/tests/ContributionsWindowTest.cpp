#include "ContributionsWindow.h"

#include "Canvas.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "LayoutCheck.h"
#include "MaskEdBox.h"
#include "Palette.h"
#include "ScriptedUi.h"
#include "WatchingUi.h"
#include "Twips.h"
#include "WindowSizes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QMdiArea>
#include <QTemporaryDir>

#include <QRegularExpression>
#include "UserInput.h"
#include <gtest/gtest.h>

using namespace tavir;

namespace {

// Each test runs in a fresh folder, where the library writes its work files.
class ContributionsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
        m_old = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    void TearDown() override { QDir::setCurrent(m_old); }

    QTemporaryDir m_dir;
    QString m_old;
    ScriptedUi ui;
};


TEST_F(ContributionsWindowTest, OpensWithTheDefaultRun)
{
    ContributionsWindow w(ui, 2);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), LT("FV005_0001"));
    ASSERT_TRUE(w.run());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w.run()->pedigree.count(), 36);
    EXPECT_EQ(w.layout().count(), 36);
    EXPECT_TRUE(w.layout().ready());
    EXPECT_EQ(w.pickedAnimal(), 36);
    // The tree is drawn in twips from its top left corner.
    EXPECT_EQ(w.tree()->userToPixel(0, 0), QPointF(0, 0));
    EXPECT_NEAR(w.tree()->userToPixel(1440, 1440).x(), twipsToPixels(1440), 1e-6);
    EXPECT_NEAR(w.tree()->userToPixel(1440, 1440).y(), twipsToPixels(1440), 1e-6);
    EXPECT_EQ(w.run()->graph.sires.x.size(), 2u);
    EXPECT_EQ(w.run()->graph.dams.x.size(), 4u);
    EXPECT_TRUE(QFile::exists(QStringLiteral("sim_in.txt")));
    // The graph shows the two founder sires as yellow dots where their values lie.
    const ContributionsSeries& s = w.run()->graph.sires;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(w.graph()->pixelAt(s.x[i], s.y[i]), qbColor(14));
}

// Regression: a keystroke in a box, or another window's run, changed the graph's data.
TEST_F(ContributionsWindowTest, EachRunKeepsItsOwnCopy)
{
    ContributionsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    const ContributionsRun before = *w.run();
    w.box("Sires")->setText(QStringLiteral("9"));
    QFile::remove(QStringLiteral("grdraw.txt"));
    w.showSex(true);
    w.Picture1_MouseDown(0, 0);
    EXPECT_EQ(w.run()->settings.NumSires, 2);
    EXPECT_EQ(w.run()->graph.dams.y, before.graph.dams.y);
    EXPECT_TRUE(w.showingDams());
    EXPECT_GE(w.pickedAnimal(), 3);
    EXPECT_LE(w.pickedAnimal(), 6);
}

TEST_F(ContributionsWindowTest, FailedRunKeepsThePreviousDrawingAndSaysWhy)
{
    ContributionsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.run());
    const QImage before = w.tree()->image();
    QTemporaryDir empty;
    w.setLibraryFolder(empty.path());
    w.box("Sires")->setText(QStringLiteral("3"));
    w.Run_dll_Click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(ui.messages[0].text.startsWith(LT("MV005_0012")));
    EXPECT_EQ(w.run()->settings.NumSires, 2);
    EXPECT_EQ(w.layout().count(), 36);
    EXPECT_EQ(w.tree()->image(), before);
}

TEST_F(ContributionsWindowTest, BadBoxesAreCorrectedAndHugePedigreesRefused)
{
    ContributionsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    w.box("HH")->setText(QStringLiteral("0"));
    w.box("Sires")->setText(QStringLiteral("1"));
    w.Run_dll_Click();
    EXPECT_EQ(ui.beeps, 1);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, LT("MV005_0007"));
    EXPECT_EQ(w.box("HH")->text(), QStringLiteral("70"));
    EXPECT_EQ(w.box("Sires")->text(), QStringLiteral("2"));

    w.box("Sires")->setText(QStringLiteral("99"));
    w.box("Dams")->setText(QStringLiteral("99"));
    w.Run_dll_Click();
    EXPECT_EQ(ui.messages.back().text, LT("MV005_0013"));
    EXPECT_EQ(w.run()->settings.NumSires, 2);
}

// The heritability box holds two digits, so its message names 99 as the highest percentage.
TEST_F(ContributionsWindowTest, HeritabilityMessageNamesWhatTheBoxTakes)
{
    ContributionsWindow w(ui, 1);
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    MaskEdBox* hh = w.box("HH");
    const auto type = [hh](const QString& keys) {
        hh->clear();
        hh->setFocus();
        EXPECT_TRUE(userType(keys));
        return hh->text();
    };
    EXPECT_EQ(type(QStringLiteral("100")), QStringLiteral("10"));
    EXPECT_EQ(type(QStringLiteral("99")), QStringLiteral("99"));
    ui.messages.clear();
    type(QStringLiteral("0"));
    w.Run_dll_Click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("The heritability must be a whole percentage from 1 to 99. The run uses 70 %.")});
    EXPECT_EQ(hh->text(), QStringLiteral("70"));
}

// Regression: all four boxes were corrected before the first message, so "70" already stood
// in the heritability box behind its message. Each box is checked in turn: emptied where it
// is (the heritability beeping for a number out of range only), its message shown, its default
// written, and only then the next box.
TEST_F(ContributionsWindowTest, EachBoxIsCheckedInTurn)
{
    ContributionsWindow* win = nullptr;
    QStringList atMessages;   // "HH|Sires|Dams|Noff beeps" at each message
    WatchingUi watching(ui, [&] {
        if (!win) return;
        QStringList texts;
        for (const char* name : {"HH", "Sires", "Dams", "Noff"}) texts << win->box(name)->text();
        atMessages << texts.join(u'|') + u' ' + QString::number(ui.beeps);
    });
    ContributionsWindow w(watching, 1);
    w.show();
    QApplication::processEvents();
    win = &w;
    const struct {
        const char *hh, *sires, *dams, *noff;
        QStringList keys, atMessages;
        int beeps;
    } rows[] = {
        {"0", "1", "1", "0", {"MV005_0007", "MV005_0008", "MV005_0009", "MV005_0010"},
         {"|1|1|0 1", "70|1|1|0 1", "70|2||0 1", "70|2|2| 1"}, 1},
        {"", "0", "3", "5", {"MV005_0007", "MV005_0008"}, {"|0|3|5 0", "70||3|5 0"}, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.hh);
        ui.messages.clear();
        ui.beeps = 0;
        atMessages.clear();
        w.box("HH")->setText(QString::fromLatin1(r.hh));
        w.box("Sires")->setText(QString::fromLatin1(r.sires));
        w.box("Dams")->setText(QString::fromLatin1(r.dams));
        w.box("Noff")->setText(QString::fromLatin1(r.noff));
        w.Run_dll_Click();
        QStringList texts;
        for (const QString& key : r.keys) texts << LangTexts::instance().text(key);
        EXPECT_EQ(ui.texts(), texts);
        for (const auto& m : ui.messages) EXPECT_EQ(m.icon, MsgIcon::Warning);
        EXPECT_EQ(atMessages, r.atMessages);
        EXPECT_EQ(ui.beeps, r.beeps);
        EXPECT_EQ(w.box("HH")->text(), QStringLiteral("70"));
        EXPECT_EQ(w.box("Sires")->text(), QStringLiteral("2"));
    }
}

// Founders above the graph's top are told once per run, over the run's tree and graph as they
// stay drawn; later picks, option clicks and the regression box tell nothing more.
TEST_F(ContributionsWindowTest, FoundersAboveTheTopAreToldOnceOverTheirDrawing)
{
    ContributionsWindow* win = nullptr;
    QImage treeAtBox, graphAtBox;
    int countAtBox = -1;
    WatchingUi watching(ui, [&] {
        if (!win) return;
        treeAtBox = win->tree()->image();
        graphAtBox = win->graph()->image();
        countAtBox = win->layout().count();
    });
    ContributionsWindow w(watching, 1);
    win = &w;
    w.show();
    QApplication::processEvents();
    ContributionsRun over = *w.run();   // 36 animals
    over.graph.sires.aboveTop = over.graph.dams.aboveTop = true;
    w.box("Sires")->setText(QStringLiteral("3"));
    w.Run_dll_Click();
    ASSERT_EQ(w.layout().count(), 54);

    ui.messages.clear();
    w.showRun(over);
    ASSERT_EQ(ui.texts(), QStringList({LT("MV005_0004"), LT("MV005_0005")}));
    for (const auto& m : ui.messages) EXPECT_EQ(m.icon, MsgIcon::Warning);
    EXPECT_EQ(countAtBox, 36);
    EXPECT_TRUE(treeAtBox == w.tree()->image());
    EXPECT_TRUE(graphAtBox == w.graph()->image());

    const PedigreeLayout& l = w.layout();
    w.Tree_MouseDown(l.x(1) + 10, l.y(1) + 10, 1);
    w.showSex(true);
    w.Picture1_MouseDown(0, 0);
    w.Check1_Click();
    w.ResetPed_Click();
    EXPECT_EQ(ui.messages.size(), 2u);
}

// A large pedigree is told after the library has run, and only then (a failed run has
// nothing to draw); a layout of more than 5000 animals beeps and goes on.
TEST_F(ContributionsWindowTest, LargePedigreeToldAfterTheRunAndItsLayoutBeeps)
{
    ContributionsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    QTemporaryDir empty;
    const struct { const char* sires; const char* dams; bool library; int animals; bool told; int beeps; } cases[] = {
        {"20", "20", false, 36, false, 0},     // 2520 animals, the run fails
        {"20", "19", true, 2400, false, 0},
        {"20", "20", true, 2520, true, 0},
        {"30", "30", true, 5580, true, 1},
        {"99", "54", true, 32670, true, 1},   // the largest the boxes give within the layout's bound
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sires) + " x " + c.dams);
        ui.messages.clear();
        ui.beeps = 0;
        w.setLibraryFolder(c.library ? QString() : empty.path());
        w.box("Sires")->setText(QString::fromLatin1(c.sires));
        w.box("Dams")->setText(QString::fromLatin1(c.dams));
        w.Run_dll_Click();
        EXPECT_EQ(w.layout().count(), c.animals);
        EXPECT_EQ(ui.texts().contains(LT("MV005_0011")), c.told);
        EXPECT_EQ(ui.texts().filter(LT("MV005_0012")).isEmpty(), c.library);
        EXPECT_EQ(ui.beeps, c.beeps);
    }
}

TEST_F(ContributionsWindowTest, PickedAnimalShowsItsRelatives)
{
    ContributionsWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    const PedigreeLayout& l = w.layout();
    const Pedigree& p = w.run()->pedigree;
    // Founder sire 1, left click: its offspring show 1.
    w.Tree_MouseDown(l.x(1) + 10, l.y(1) + 10, 1);
    EXPECT_EQ(w.pickedAnimal(), 1);
    EXPECT_EQ(w.showDirection(), 1);
    for (int i = 7; i <= 36; ++i) {
        if (p.sire[i] == 1) {
            EXPECT_DOUBLE_EQ(w.values()[i], p.dam[i] == 1 ? 2.0 : 1.0);
        }
    }
    EXPECT_FALSE(w.showingDams());
    // The last animal, right click: its parents show 1.
    w.Tree_MouseDown(l.x(36) + 10, l.y(36) + 10, 2);
    EXPECT_EQ(w.pickedAnimal(), 36);
    EXPECT_EQ(w.showDirection(), -1);
    EXPECT_DOUBLE_EQ(w.values()[p.sire[36]], 1.0);
    // A click on nothing changes nothing.
    w.Tree_MouseDown(-1e6, -1e6, 1);
    EXPECT_EQ(w.pickedAnimal(), 36);
    w.ResetPed_Click();
    EXPECT_EQ(w.showDirection(), 1);
}

// Regression: after a pick and Reset Tree, a Ctrl-click on animal 1 made the next redraw
// (a resize) show animal 1 with the gauges of the earlier pick.
TEST_F(ContributionsWindowTest, PickWithoutNewValuesLeavesTheTreeAsItWas)
{
    ContributionsWindow w(ui, 1);
    w.resize(900, 700);
    w.show();
    QApplication::processEvents();
    const PedigreeLayout& l = w.layout();
    const auto click = [&](int animal, int code) { w.Tree_MouseDown(l.x(animal) + 10, l.y(animal) + 10, code); };
    click(7, 1);   // a second-generation animal: its descendants get values
    w.ResetPed_Click();
    const QImage reset = w.tree()->image();
    const int picked = w.pickedAnimal();
    for (int code : {21, 41, 4}) {   // Ctrl, Alt, middle button
        SCOPED_TRACE(code);
        click(1, code);
        EXPECT_EQ(w.markedAnimal(), 1);
        EXPECT_EQ(w.pickedAnimal(), picked);
        EXPECT_EQ(w.showDirection(), 1);
        const QSize size = w.size();
        w.resize(size + QSize(40, 30));
        QApplication::processEvents();
        w.resize(size);
        QApplication::processEvents();
        EXPECT_TRUE(w.tree()->image() == reset);
    }
    // The graph marks the founder the user picked.
    const ContributionsSeries& s = w.run()->graph.sires;
    EXPECT_EQ(w.graph()->pixelAt(s.x[0], s.y[0]), qbColor(12));
    // A pick that brings values moves the tree's pick too.
    click(1, 1);
    EXPECT_EQ(w.pickedAnimal(), 1);
}

// With 5 sires and 4 dams per sire a row holds 25 animals; their three-digit labels ran
// into each other at the default size. The tree now keeps the width at which each label
// ends before its neighbour begins.
TEST_F(ContributionsWindowTest, LabelsOfAFullRowStandClearOfEachOther)
{
    QMdiArea mdi;   // the window widens its frame in the main window's area
    mdi.resize(1270, 980);
    mdi.show();
    auto* w = new ContributionsWindow(ui, 1);
    QMdiSubWindow* frame = mdi.addSubWindow(w);
    frame->show();
    QApplication::processEvents();
    const int before = frame->width();
    w->box("Sires")->setText(QStringLiteral("5"));
    w->box("Dams")->setText(QStringLiteral("4"));
    w->Run_dll_Click();
    QApplication::processEvents();
    ASSERT_TRUE(w->run());
    const PedigreeLayout& l = w->layout();
    ASSERT_EQ(l.maxColumn(), 24);
    const Canvas& tree = *w->tree();
    EXPECT_GT(frame->width(), before);
    EXPECT_GE(tree.width(), tree.minimumWidth());
    for (int r = 0; r <= l.lastRow(); ++r)
        for (int c = 1; c <= l.rowLast(r); ++c) {
            const int left = l.gridAt(c - 1, r), right = l.gridAt(c, r);
            SCOPED_TRACE(QStringLiteral("row %1: %2 and %3").arg(r).arg(left).arg(right).toStdString());
            EXPECT_LT(l.x(left) + tree.textWidth(QString::number(left)), l.x(right));   // twips
        }
    int animals = 0;
    for (int r = 0; r <= l.lastRow(); ++r) animals += l.rowLast(r) + 1;
    // The whole tree shows in the frame: every animal's label.
    EXPECT_EQ(drawnTextProblems(w, {{QStringLiteral("100")}, animals}), QStringList());
}

// No drawn text of the tree or the graph leaves its picture or lies on another, after the
// default run and a run of 5 sires with 4 dams each, at the default, smallest and maximised
// size.
TEST_F(ContributionsWindowTest, DrawnTextsStayWholeAtEverySize)
{
    for (const char* sires : {"2", "5"}) {
        auto* con = new ContributionsWindow(ui, 1);
        con->box("Sires")->setText(QString::fromLatin1(sires));
        con->box("Dams")->setText(QString::fromLatin1(sires[0] == '2' ? "2" : "4"));
        con->Run_dll_Click();
        ASSERT_TRUE(con->run());
        checkAtEverySize(con, [&](QWidget* w, const QString& size) {
            const QStringList problems = drawnTextProblems(w, {{QStringLiteral("1"), QRegularExpression::escape(LT("MV005_0001"))}});
            EXPECT_TRUE(problems.isEmpty()) << sires << " sires at its " << size.toStdString() << ":\n"
                                            << problems.join(u'\n').toStdString();
        });
    }
}

} // namespace
