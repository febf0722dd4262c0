// Popsim window offscreen: Run builds the base, Next steps a year, a zip runs to the end;
// results save and read back; a bad results file changes nothing.

#include "CoreData.h"
#include "GuiTestApp.h"
#include "LangModule.h"
#include "LangTexts.h"
#include "PopsimResults.h"
#include "PopsimWindow.h"
#include "ScriptedUi.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavir;

namespace {

class PopsimWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        QString content;
        ASSERT_TRUE(readTextFile(QStringLiteral(":/English.lng"), content));
        LangTexts::instance().loadLines(splitLines(content));
        m_old = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QString inp;
        ASSERT_TRUE(readTextFile(QDir(m_old).filePath(QStringLiteral("popsim.inp")), inp));
        inp.replace(QStringLiteral("\r\n0\r\n1\r\n2\r\n"), QStringLiteral("\r\n7\r\n0\r\n0\r\n"));   // seed 7, program BLUP, no inbreeding
        ASSERT_TRUE(writeTextFile(QStringLiteral("popsim.inp"), inp));
        core().assignProductionSystem(CoreData::builtInDefault());
        core().PopBreedingMales = 5;
        core().PopBreedingFemales = 100;
    }
    void TearDown() override { QDir::setCurrent(m_old); }
    void setBox(PopsimWindow& w, const char* name, const QString& text)
    {
        auto* box = w.findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        box->setText(text);
    }

    QTemporaryDir m_dir;
    QString m_old;
};

} // namespace

TEST_F(PopsimWindowTest, RunNextZipSaveAndReadBack)
{
    ScriptedUi ui;
    PopsimWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    EXPECT_TRUE(w.windowTitle().contains(QLatin1String(" 1 - ")));
    setBox(w, "NumYears", QStringLiteral("6"));
    setBox(w, "Rseed", QStringLiteral("7"));
    w.findChild<QRadioButton*>(QStringLiteral("PhenSel"))->click();
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    EXPECT_TRUE(w.runViewShown());
    EXPECT_EQ(w.core().CurrentYear, 1999);
    w.clickNext();
    EXPECT_EQ(w.core().CurrentYear, 2000);
    EXPECT_EQ(w.nextMode(), PopsimWindow::NextMode::Step);
    w.clickZip(false);
    EXPECT_TRUE(w.core().runComplete());
    EXPECT_EQ(w.core().CurrentYear, 2006);
    EXPECT_EQ(w.nextMode(), PopsimWindow::NextMode::Finished);
    w.clickNext();   // nothing more to simulate
    EXPECT_EQ(w.core().CurrentYear, 2006);

    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("run.txt"));
    ui.answerText(path);
    w.saveResults();
    QString saved;
    ASSERT_TRUE(readTextFile(path, saved));

    // A damaged copy changes nothing.
    const QString bad = QDir(m_dir.path()).filePath(QStringLiteral("bad.txt"));
    QString damaged = saved;
    const qsizetype first = damaged.indexOf(QLatin1String("\r\n 1  0  0  "));
    ASSERT_GT(first, 0);
    damaged.replace(first + 2, 3, QStringLiteral(" 5 "));   // animal 1 numbered 5
    ASSERT_TRUE(writeTextFile(bad, damaged));
    const float maleSurvival = core().PopMaleSurvival;
    const auto animalsBefore = w.core().animals;
    ui.answerText(bad);
    const int shownBefore = static_cast<int>(ui.messages.size());
    w.readResults();
    EXPECT_EQ(static_cast<int>(ui.messages.size()), shownBefore + 1);
    EXPECT_TRUE(ui.messages.back().text.contains(QLatin1String("line")));
    EXPECT_TRUE(w.core().animals == animalsBefore);
    EXPECT_EQ(core().PopMaleSurvival, maleSurvival);

    // The saved file reads back and saves to the same bytes.
    ui.answerText(path);
    w.readResults();
    EXPECT_EQ(w.core().AnimalCount(), static_cast<int>(animalsBefore.size()) - 1);
    const QString again = QDir(m_dir.path()).filePath(QStringLiteral("again.txt"));
    ui.answerText(again);
    w.saveResults();
    QString second;
    ASSERT_TRUE(readTextFile(again, second));
    EXPECT_EQ(second, saved);

    // A new Run starts afresh from the boxes.
    w.clickRun();
    EXPECT_TRUE(w.core().hasRun());
    EXPECT_EQ(w.core().CurrentYear, 1999);
}

TEST_F(PopsimWindowTest, ZipWithDrawingAndBlupStopsOnRequest)
{
    ScriptedUi ui;
    PopsimWindow w(ui, 1);
    setBox(w, "NumYears", QStringLiteral("4"));
#ifdef TAVIR_HAVE_BLUP
    w.findChild<QRadioButton*>(QStringLiteral("BLUPSel"))->click();
#else
    w.findChild<QRadioButton*>(QStringLiteral("PhenSel"))->click();
#endif
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun());
    w.clickZip(true);
    EXPECT_TRUE(w.core().runComplete());
    // Genetic trend: the last cohort's mean breeding value above the base.
    const PopsimCore& c = w.core();
    auto meanTbv = [&](int y) {
        double s = 0; int n = 0;
        for (int i = c.year(y).YearFirstAnimal; i <= c.year(y).YearLastAnimal; ++i) { s += c.animals[i].TrueBV; ++n; }
        return s / n;
    };
    EXPECT_GT(meanTbv(c.CurrentYear), meanTbv(c.FirstYear + 1));
    // A stop request ends a zip after the year in progress.
    w.clickRun();
    w.clickExit();
    EXPECT_EQ(w.runButtonMode(), PopsimWindow::RunButtonMode::Start);
    EXPECT_FALSE(w.runViewShown());
}
