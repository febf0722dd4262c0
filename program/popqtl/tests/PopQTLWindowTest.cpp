// PopQTL window offscreen: the QTL boxes show the input file's effects in trait units, Run
// builds the base, the QTL series are drawn, a frequency typed as a percentage is clamped,
// results save and read back (the known-genotypes box follows the file and the window is a
// view until a new run), closing or File > Exit during a zip stops after the year.

#include "Canvas.h"
#include "CoreData.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "PopQTLResults.h"
#include "PopQTLWindow.h"
#include "FailedResultsSave.h"
#include "FileRunAfterRun.h"
#include "ScriptedUi.h"
#include "ShellHost.h"
#include "TextFile.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

using namespace tavir;

namespace {

class PopQTLWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
        m_old = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QString inp;
        ASSERT_TRUE(readTextFile(QDir(m_old).filePath(QStringLiteral("PopQTL.inp")), TextFileKind::InputFile, inp));
        ASSERT_TRUE(writeTextFile(QStringLiteral("PopQTL.inp"), inp));
        core().assignProductionSystem(CoreData::builtInDefault());
        core().PopBreedingMales = 5;
        core().PopBreedingFemales = 100;
        core().PhenSD[1] = 10;
    }
    void TearDown() override
    {
        shellHost() = ShellHost{};
        QDir::setCurrent(m_old);
    }
    QLineEdit* box(QWidget& w, const char* name)
    {
        auto* b = w.findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    static bool spinUntil(const std::function<bool()>& done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    QTemporaryDir m_dir;
    QString m_old;
};

} // namespace

TEST_F(PopQTLWindowTest, RunShowsTheQtlAndResultsReadBackAsAView)
{
    ScriptedUi ui;
    PopQTLWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed()) << ui.texts().join(u'\n').toStdString();
    // 0.5 standard deviations of 10 show as 5; the box is what a run uses.
    EXPECT_EQ(box(w, "QTLeff11")->text().trimmed(), QStringLiteral("5"));
    EXPECT_EQ(box(w, "QTLeff21")->text().trimmed(), QStringLiteral("10"));
    EXPECT_FALSE(w.findChild<QCheckBox*>(QStringLiteral("QTLknown"))->isChecked());
    core().PhenSD[1] = 20;   // a later change of the core data does not rescale the effects
    box(w, "NumYears")->setText(QStringLiteral("3"));
    box(w, "Rseed")->setText(QStringLiteral("5"));
    box(w, "QTLfreq")->setText(QStringLiteral("15"));   // meant as 15 %
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.core().s.QtlFreq, 1.0);
    EXPECT_TRUE(ui.texts().join(u'|').contains(QLatin1String("QTL frequency is a proportion")));
    EXPECT_EQ(w.core().s.QtlEffect1[0], 5.0f);
    w.clickExit();
    box(w, "QTLfreq")->setText(QStringLiteral(".3"));
    w.findChild<QCheckBox*>(QStringLiteral("QTLknown"))->setChecked(true);
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun());
    EXPECT_TRUE(w.core().s.QtlKnown);
    QStringList captions;
    QObject::connect(&w, &PopQTLWindow::progressShown, [&](const QString& c) { captions << c; });
    w.clickZip(true);
    w.finishRunNow();
    ASSERT_TRUE(w.core().runComplete()) << ui.texts().join(u'\n').toStdString();
    EXPECT_TRUE(captions.contains(LT("MV022_0015")));
    EXPECT_TRUE(captions.contains(LT("MV022_0116")));

    // The frequency series: Y code 3 names no trait, Y code 8 names the Y trait.
    auto* frame = w.findChild<QGroupBox*>(QStringLiteral("FrameGraph"));
    w.findChild<QPushButton*>(QStringLiteral("Y3"))->click();
    EXPECT_EQ(w.graphView().yAxis, 3);
    EXPECT_TRUE(frame->title().startsWith(LT("MV022_0039").trimmed() + LT("MV022_0054"))) << frame->title().toStdString();
    ASSERT_FALSE(w.graphView().yearSeries.empty());
    for (double v : w.graphView().yearSeries) EXPECT_TRUE(v >= 0 && v <= 1) << v;
    w.findChild<QPushButton*>(QStringLiteral("Y8"))->click();
    EXPECT_TRUE(frame->title().contains(core().TraitNames[1][1].trimmed()));
    w.findChild<QPushButton*>(QStringLiteral("Y9"))->click();
    EXPECT_EQ(w.graphView().yAxis, 9);

    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("run.pqt"));
    ui.answerText(path);
    w.saveResults();
    QString saved;
    ASSERT_TRUE(readTextFile(path, TextFileKind::ResultsFile, saved));

    // A damaged file changes nothing.
    const QString bad = QDir(m_dir.path()).filePath(QStringLiteral("bad.pqt"));
    ASSERT_TRUE(writeTextFile(bad, saved.left(saved.size() / 2) + QStringLiteral(" x\r\n")));
    const auto before = w.core().animals;
    ui.answerText(bad);
    w.readResults();
    EXPECT_TRUE(w.core().animals == before);

    w.findChild<QCheckBox*>(QStringLiteral("QTLknown"))->setChecked(false);
    ui.answerText(path);
    w.readResults();
    EXPECT_TRUE(w.showingReadRun());
    EXPECT_TRUE(w.findChild<QCheckBox*>(QStringLiteral("QTLknown"))->isChecked()) << "the file's flag ticks the box";
    EXPECT_FALSE(w.core().hasRun());
    w.clickRun();   // shows the run read, simulates nothing
    EXPECT_TRUE(w.runViewShown());
    EXPECT_EQ(w.nextMode(), PopQTLWindow::NextMode::Idle);
    w.clickNext();
    EXPECT_EQ(w.core().CurrentYear, 2003);
    const QString again = QDir(m_dir.path()).filePath(QStringLiteral("again.pqt"));
    ui.answerText(again);
    w.saveResults();
    QString second;
    ASSERT_TRUE(readTextFile(again, TextFileKind::ResultsFile, second));
    EXPECT_EQ(second, saved);
}

TEST_F(PopQTLWindowTest, ClosingDuringAZipStopsAfterTheYearAndLeavesNoFrame)
{
    ScriptedUi ui;
    QMdiArea area;
    area.resize(1200, 850);
    area.show();
    auto* w = new PopQTLWindow(ui, 1);
    QPointer<PopQTLWindow> alive(w);
    QPointer<QMdiSubWindow> frame(area.addSubWindow(w));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    box(*w, "NumYears")->setText(QStringLiteral("30"));
    w->clickRun();
    w->clickZip(false);
    ASSERT_TRUE(spinUntil([&] { return w->core().CurrentYear >= w->core().s.YearGo; }));
    frame->close();
    ASSERT_TRUE(spinUntil([&] { return alive.isNull() && frame.isNull(); }));
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST_F(PopQTLWindowTest, FileExitDuringAZipClosesFromTheEventLoop)
{
    class Host : public QWidget {
    public:
        QMdiArea* area = new QMdiArea(this);
    protected:
        void closeEvent(QCloseEvent* e) override { area->closeAllSubWindows(); e->accept(); }
    } host;
    host.resize(1200, 850);
    host.area->resize(1200, 850);
    host.show();
    ScriptedUi ui;
    shellHost().ui = &ui;
    shellHost().mainWindow = &host;
    auto* w = new PopQTLWindow(ui, 1);
    QPointer<PopQTLWindow> alive(w);
    QMdiSubWindow* frame = host.area->addSubWindow(w);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    box(*w, "NumYears")->setText(QStringLiteral("30"));
    w->clickRun();
    w->clickZip(false);
    ASSERT_TRUE(spinUntil([&] { return w->core().CurrentYear >= w->core().s.YearGo; }));
    auto* exitAction = w->findChild<QAction*>(QStringLiteral("mnuFileExit"));
    ASSERT_NE(exitAction, nullptr);
    exitAction->trigger();
    EXPECT_FALSE(alive.isNull());
    ASSERT_TRUE(spinUntil([&] { return alive.isNull(); }));
    EXPECT_FALSE(host.isVisible());
}

TEST_F(PopQTLWindowTest, FailedResultsSaveIsToldAndChangesNothing)
{
    ScriptedUi ui;
    PopQTLWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    box(w, "NumYears")->setText(QStringLiteral("3"));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    w.clickNext();
    w.finishRunNow();
    expectFailedResultsSaveChangesNothing(w, ui, m_dir.path());
}

TEST_F(PopQTLWindowTest, FileRunIsOnOnlyOnceARunReachesItsLastYear)
{
    ScriptedUi ui;
    PopQTLWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    expectFileRunOnlyAfterARunReachesItsLastYear(w);
}
