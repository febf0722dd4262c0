// PopsimMT window offscreen: Run builds a four-trait base, Next and a zip run the years with
// the progress captions, the trait buttons step, results save and read back (a damaged file
// changes nothing, the core data included), closing during a zip stops after the year.

#include "Canvas.h"
#include "CaptionTables.h"
#include "CoreData.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "PopsimMTResults.h"
#include "PopsimMTWindow.h"
#include "FailedResultsSave.h"
#include "FileRunAfterRun.h"
#include "ScriptedUi.h"
#include "ShellHost.h"
#include "TextFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

using namespace tavir;

namespace {

class PopsimMTWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
        m_old = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QString inp;
        ASSERT_TRUE(readTextFile(QDir(m_old).filePath(QStringLiteral("PopsimMT.inp")), TextFileKind::InputFile, inp));
        ASSERT_TRUE(writeTextFile(QStringLiteral("PopsimMT.inp"), inp));
        core().assignProductionSystem(CoreData::builtInDefault());
        core().PopBreedingMales = 5;
        core().PopBreedingFemales = 100;
    }
    void TearDown() override
    {
        shellHost() = ShellHost{};
        QDir::setCurrent(m_old);
    }
    void setBox(QWidget& w, const char* name, const QString& text)
    {
        auto* box = w.findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        box->setText(text);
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

TEST_F(PopsimMTWindowTest, RunZipTraitsSaveAndReadBack)
{
    ScriptedUi ui;
    PopsimMTWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed()) << ui.texts().join(u'\n').toStdString();
    EXPECT_TRUE(w.windowTitle().contains(QLatin1String(" 1 - ")));
    EXPECT_TRUE(w.windowTitle().contains(core().SystemName.trimmed()));
    setBox(w, "NumYears", QStringLiteral("4"));
    setBox(w, "Rseed", QStringLiteral("5"));
    w.findChild<QRadioButton*>(QStringLiteral("BLUPSel"))->click();
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    EXPECT_TRUE(w.runViewShown());
    QStringList captions;
    QObject::connect(&w, &PopsimMTWindow::progressShown, [&](const QString& c) { captions << c; });
    w.clickNext();
    w.finishRunNow();
    EXPECT_EQ(w.core().CurrentYear, 2000);
    EXPECT_TRUE(captions.contains(LT("MV024_0015")));
    EXPECT_TRUE(captions.contains(LT("MV024_0130")));
    w.clickZip(true);
    w.finishRunNow();
    ASSERT_TRUE(w.core().runComplete()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.nextMode(), PopsimMTWindow::NextMode::Finished);
    EXPECT_EQ(w.meansLines().size(), w.core().CurrentYear - w.core().FirstYear + 1);
    // Some breeding values came from the library.
    double spread = 0;
    for (int i = 1; i <= w.core().AnimalCount(); ++i) spread = std::max(spread, std::fabs(w.core().animals[i].EBV[0]));
    EXPECT_GT(spread, 0);

    // The trait buttons step 2 -> 3 -> 4 -> 1 -> 2 and 1 -> 2.
    auto* xt = w.findChild<QPushButton*>(QStringLiteral("Xtrait"));
    ASSERT_NE(xt, nullptr);
    QStringList seen;
    for (int k = 0; k < 4; ++k) { xt->click(); seen << xt->text(); }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("2")}));
    w.clickTrait(false);
    EXPECT_EQ(w.yTrait(), 2);
    // The graph's title names the Y attribute of its trait, the X attribute of its trait and the year.
    auto* frame = w.findChild<QGroupBox*>(QStringLiteral("FrameGraph"));
    w.findChild<QPushButton*>(QStringLiteral("Y4"))->click();
    w.findChild<QPushButton*>(QStringLiteral("X5"))->click();
    const QString trait = core().TraitNames[2][1].trimmed();
    EXPECT_EQ(frame->title(), LT("MV024_0040").trimmed() + LT("MV024_0050") + trait + LT("MV024_0051") + LT("MV024_0047").trimmed()
                                  + LT("MV024_0052") + trait + LT("MV024_0053") + QLatin1Char(' ')
                                  + QString::number(w.core().CurrentYear));
    w.findChild<QPushButton*>(QStringLiteral("Y6"))->click();
    EXPECT_TRUE(frame->title().startsWith(LT("MV024_0042").trimmed() + LT("MV024_0051"))) << frame->title().toStdString();

    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("run.pmt"));
    ui.answerText(path);
    w.saveResults();
    QString saved;
    ASSERT_TRUE(readTextFile(path, TextFileKind::ResultsFile, saved));

    // A file damaged in its last line changes neither the window nor the core data.
    QString damaged = saved;
    damaged.chop(4);
    damaged += QStringLiteral("x\r\n");
    const QString bad = QDir(m_dir.path()).filePath(QStringLiteral("bad.pmt"));
    ASSERT_TRUE(writeTextFile(bad, damaged));
    core().PhenSD[2] = 123.5f;
    const auto before = w.core().animals;
    ui.answerText(bad);
    w.readResults();
    EXPECT_TRUE(w.core().animals == before);
    EXPECT_EQ(core().PhenSD[2], 123.5f);
    EXPECT_TRUE(ui.messages.back().text.contains(QLatin1String("line")));

    // The saved file reads back: the core data takes the run's trait values, Run shows it.
    ui.answerText(path);
    w.readResults();
    EXPECT_NE(core().PhenSD[2], 123.5f);
    EXPECT_TRUE(w.showingReadRun());
    w.clickRun();
    EXPECT_TRUE(w.runViewShown());
    EXPECT_FALSE(w.core().hasRun());
    const QString again = QDir(m_dir.path()).filePath(QStringLiteral("again.pmt"));
    ui.answerText(again);
    w.saveResults();
    QString second;
    ASSERT_TRUE(readTextFile(again, TextFileKind::ResultsFile, second));
    EXPECT_EQ(second, saved);
}

TEST_F(PopsimMTWindowTest, ClosingDuringAZipStopsAfterTheYearAndLeavesNoFrame)
{
    ScriptedUi ui;
    QMdiArea area;
    area.resize(1200, 850);
    area.show();
    auto* w = new PopsimMTWindow(ui, 1);
    QPointer<PopsimMTWindow> alive(w);
    QPointer<QMdiSubWindow> frame(area.addSubWindow(w));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    setBox(*w, "NumYears", QStringLiteral("30"));
    w->clickRun();
    w->clickZip(false);
    ASSERT_TRUE(spinUntil([&] { return w->core().CurrentYear >= w->core().s.YearGo; }));
    frame->close();
    ASSERT_TRUE(spinUntil([&] { return alive.isNull() && frame.isNull(); }));
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST_F(PopsimMTWindowTest, FileExitDuringAZipClosesFromTheEventLoop)
{
    // The main window's close closes every child: never inside this window's menu handler.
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
    auto* w = new PopsimMTWindow(ui, 1);
    QPointer<PopsimMTWindow> alive(w);
    QMdiSubWindow* frame = host.area->addSubWindow(w);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    setBox(*w, "NumYears", QStringLiteral("30"));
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

TEST_F(PopsimMTWindowTest, EveryCaptionStoreFindsItsControl)
{
    ScriptedUi ui;
    PopsimMTWindow w(ui, 1);
    const auto table = captionTablePopsimMT();
    EXPECT_EQ(applyCaptions(&w, table), static_cast<int>(table.size()));
    for (const CaptionStore& s : table) {
        if (s.property == CaptionProperty::WindowCaption) continue;
        const QString name = QString::fromLatin1(s.control);
        EXPECT_TRUE(w.findChild<QObject*>(name) != nullptr || w.objectName() == name) << s.key << " " << s.control;
    }
}

TEST_F(PopsimMTWindowTest, OpensInsideTheAreaWithEveryCaptionWhole)
{
    ScriptedUi ui;
    QMdiArea area;
    area.resize(1000, 660);
    area.show();
    auto* w = new PopsimMTWindow(ui, 1);
    const QSize wanted = w->size();
    QMdiSubWindow* frame = area.addSubWindow(w);
    frame->show();
    frame->resize(wanted + (frame->size() - w->size()));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QRect(QPoint(0, 0), area.viewport()->size()).contains(frame->geometry()));
    auto whole = [&](QWidget* page) {
        const QWidget* viewport = w->findChild<QScrollArea*>()->viewport();
        const QRect room(QPoint(0, 0), viewport->size());
        for (QWidget* c : page->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w) || !(qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c)))
                continue;
            EXPECT_GE(c->width(), c->minimumSizeHint().width()) << c->objectName().toStdString();
            EXPECT_TRUE(room.contains(QRect(c->mapTo(viewport, QPoint(0, 0)), c->size()))) << c->objectName().toStdString();
        }
    };
    auto* stack = w->findChild<QStackedWidget*>();
    whole(stack->widget(0));
    setBox(*w, "NumYears", QStringLiteral("3"));
    w->clickRun();
    ASSERT_TRUE(w->runViewShown());
    QCoreApplication::processEvents();
    whole(stack->widget(1));
}

TEST_F(PopsimMTWindowTest, FailedResultsSaveIsToldAndChangesNothing)
{
    ScriptedUi ui;
    PopsimMTWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    setBox(w, "NumYears", QStringLiteral("3"));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    w.clickNext();
    w.finishRunNow();
    expectFailedResultsSaveChangesNothing(w, ui, m_dir.path());
}

TEST_F(PopsimMTWindowTest, FileRunIsOnOnlyOnceARunReachesItsLastYear)
{
    ScriptedUi ui;
    PopsimMTWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    expectFileRunOnlyAfterARunReachesItsLastYear(w);
}

// A library that answers its error status (a trait without genetic variance) is told every
// year, and a run to the end goes on to its last year without pausing.
TEST_F(PopsimMTWindowTest, LibraryErrorIsToldAndARunToTheEndGoesOn)
{
    core().Heritabilities[1] = 0;
    ScriptedUi ui;
    PopsimMTWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    setBox(w, "NumYears", QStringLiteral("3"));
    w.findChild<QRadioButton*>(QStringLiteral("BLUPSel"))->click();
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(ui.texts().count(LT("MV024_0124")), 1) << "the base population's evaluation";
    w.clickZip(false);
    w.finishRunNow();
    EXPECT_TRUE(w.core().runComplete()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.nextMode(), PopsimMTWindow::NextMode::Finished);
    EXPECT_EQ(ui.texts().count(LT("MV024_0124")), 1 + 4) << "and each of the years 2000 to 2003";
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("mnuFileRun"))->isEnabled());
}
