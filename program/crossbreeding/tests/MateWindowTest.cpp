// Mate window offscreen: defaults in the boxes, Run writes "mate.dat" and calls the library
// on the next turn, the report opens in the editor; a failed run shows the library's message
// and no stale report; bad boxes and a missing library are told, not run.

#include "CoreData.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "MateWindow.h"
#include "ScriptedUi.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace tavir;

namespace {

class MateWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
        core().assignProductionSystem(CoreData::builtInDefault());
        m_old = QDir::currentPath();
        ASSERT_TRUE(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        w = std::make_unique<MateWindow>(ui);
    }
    void TearDown() override
    {
        w.reset();
        QDir::setCurrent(m_old);
    }
    QString messages() const { return ui.texts().join('\n'); }
    ScriptedUi ui;
    std::unique_ptr<MateWindow> w;
    QTemporaryDir m_dir;
    QString m_old;
};

TEST_F(MateWindowTest, RunsTheLibraryAndOpensItsReport)
{
    EXPECT_EQ(w->windowTitle(), LT("FV020_0001"));
    EXPECT_EQ(w->boxes().nSires, core().PopBreedingMales);
    w->setBox("RanSeed", "7");
    w->setReportLevel(2);
    w->clickRun();
    ASSERT_TRUE(w->callPending()) << messages().toStdString();
    EXPECT_EQ(w->windowTitle(), LT("MV020_0001"));
    QStringList written;
    ASSERT_TRUE(readTextLines("mate.dat", TextFileKind::WorkFile, written));
    EXPECT_EQ(written, mateDatLines(w->boxes(), core()));
    EXPECT_EQ(written.value(13), " 5  2 ");   // generations and the report level of High
    w->runLibrary();
    EXPECT_EQ(w->windowTitle(), LT("MV020_0002"));
    EXPECT_TRUE(ui.messages.empty()) << messages().toStdString();
    EXPECT_TRUE(QFile::exists("mate.out"));
    ASSERT_EQ(ui.opened.size(), 1);
    EXPECT_TRUE(ui.opened[0].endsWith("mate.out"));
    EXPECT_EQ(ui.busyDepth, 0);
}

// How the run ended comes from the report: a stop line at its end is shown, and then the
// report; no report at all is a failure. An earlier report never passes for this run's.
TEST_F(MateWindowTest, StoppedOrFailedRunIsToldFromTheReport)
{
    struct Row { const char* report; const char* says; bool opened; } rows[] = {
        {" NUMBER OF SIRES IN THE HOME POPULATION.   10\n    0     100.0\n TOO MANY MALE GENOTYPES -  4 ++\n",
         "TOO MANY MALE GENOTYPES -  4 ++", true},
        {nullptr, "wrote no report", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.says);
        ui.messages.clear();
        ui.opened.clear();
        ASSERT_TRUE(writeTextFile("mate.out", "an earlier report\r\n"));
        w->setLibraryRunner([&r](QString&) {
            if (r.report) writeTextFile("mate.out", QString::fromLatin1(r.report));
            return true;
        });
        w->clickRun();
        w->runLibrary();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String(r.says))) << ui.messages[0].text.toStdString();
        EXPECT_EQ(QFile::exists("mate.out"), r.opened);
        EXPECT_EQ(ui.opened.size(), r.opened ? 1 : 0);
        EXPECT_EQ(w->windowTitle(), LT(r.opened ? "MV020_0002" : "FV020_0001"));   // no report, none named
    }
}

// A genotype limit of 0 runs in the library, which writes the settings and generation 0 and
// then stops at the first genotype group.
TEST_F(MateWindowTest, GenotypeLimitZeroRunsToTheLibrarysStop)
{
    w->setBox("nGenotypes", "0");
    w->setBox("RanSeed", "7");
    w->clickRun();
    ASSERT_TRUE(w->callPending()) << messages().toStdString();
    w->runLibrary();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains("TOO MANY MALE GENOTYPES -  1 ++")) << messages().toStdString();
    ASSERT_EQ(ui.opened.size(), 1);
    QStringList report;
    ASSERT_TRUE(readTextLines("mate.out", TextFileKind::WorkFile, report));
    ASSERT_EQ(report.size(), 25);
    EXPECT_TRUE(report[23].startsWith("   0")) << report[23].toStdString();
}

TEST_F(MateWindowTest, MissingLibraryIsTold)
{
    w->setLibraryRunner([](QString& why) {
        why = "libmate.so: cannot open shared object file";
        return false;
    });
    w->clickRun();
    w->runLibrary();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains("cannot open"));
    EXPECT_EQ(w->windowTitle(), LT("FV020_0001"));
    EXPECT_TRUE(ui.opened.isEmpty());
}

// A box keeps what is typed, a comma or a letter included; Run names a box that is no
// number or that the library cannot take, and writes nothing.
TEST_F(MateWindowTest, BadBoxesAreRefusedBeforeAnythingIsWritten)
{
    auto* costs = w->findChild<QLineEdit*>("Costm");
    ASSERT_TRUE(costs);
    costs->clear();
    for (const char* k : {"0", ",", "5"}) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(k));
        QCoreApplication::sendEvent(costs, &e);
    }
    EXPECT_EQ(costs->text(), "0,5");
    const struct { const char* box; const char* text; const char* says; } rows[] = {
        {"Costm", "0,5", "Cost per male: '0,5' is not a number."},
        {"nProg", "1", "Progeny per dam must be at least 2."},
        {"CloseFrom", "1.5", "Generation closed from must be a whole number."},
        {"nDams", "33.33333", "Dams per sire must be a whole number."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.box);
        w = std::make_unique<MateWindow>(ui);
        ui.messages.clear();
        w->setBox(r.box, r.text);
        w->clickRun();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String(r.says))) << ui.messages[0].text.toStdString();
        EXPECT_FALSE(w->callPending());
        EXPECT_FALSE(QFile::exists("mate.dat"));
    }
    // An empty box writes 0; what the library takes as it comes is written as it stands.
    w = std::make_unique<MateWindow>(ui);
    ui.messages.clear();
    w->setBox("Costm", "");
    w->setBox("nProg", "3");
    w->setBox("OpenClose", "2");
    w->setBox("CloseFrom", "-1");
    w->clickRun();
    EXPECT_TRUE(ui.messages.empty()) << messages().toStdString();
    EXPECT_TRUE(w->callPending());
    QStringList written;
    ASSERT_TRUE(readTextLines("mate.dat", TextFileKind::WorkFile, written));
    EXPECT_TRUE(written.value(1).endsWith(" 3 ")) << written.value(1).toStdString();
    EXPECT_EQ(written.value(11), " 2 -1 ");
    EXPECT_TRUE(written.value(12).startsWith(" 0 ")) << written.value(12).toStdString();
}

} // namespace
