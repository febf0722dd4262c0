// The windows that scroll inside their frame, in a small tile or the state in which they scroll: a
// click on the window's scroll bar leaves the focus in the box, typed keys reach the box and
// bring it back into view, and an unused key does not scroll the view away from it.

#include "CoreData.h"
#include "CrossTableWindow.h"
#include "CrossWindow.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "MateWindow.h"
#include "NucleusWindow.h"
#include "PopQTLWindow.h"
#include "PopsimMTWindow.h"
#include "PopsimWindow.h"
#include "ScriptedUi.h"
#include "ScrollFocusCheck.h"
#include "SireBrWindow.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace tavir;

namespace {

TEST(ScrollBarFocus, TheBoxKeepsTheFocusAndComesBackWithTheNextKey)
{
    ensureGuiApp();
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    core().assignProductionSystem(CoreData::builtInDefault());
    // The simulations read their input files from the current folder.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    for (const char* inp : {"popsim.inp", "PopsimMT.inp", "PopQTL.inp"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVIR_DATA_DIR "/") + QLatin1String(inp), work.filePath(QLatin1String(inp))));
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(work.path());
    ScriptedUi ui;
    const auto table = [&] {
        auto* w = new CrossTableWindow(ui, 1);
        for (int i = 0; i < 11; ++i) w->clickNewRow();   // rows beyond a small tile
        return w;
    };
    // A small tile, or where the window's smallest size shows it whole, the state in which it
    // scrolls: the simulations' parameters in "graph only", Nucleus's inputs in a window lower
    // than they are (its drawing's own least height lifted).
    const auto tile = [](QWidget*, QMdiSubWindow* frame) { frame->resize(260, 200); };
    const auto graphOnly = [](QWidget* w, QMdiSubWindow*) { static_cast<PopulationWindow*>(w)->clickGraphOnly(); };
    const auto low = [](QWidget* w, QMdiSubWindow* frame) {
        w->findChild<QWidget*>(QStringLiteral("NucleusCanvas"))->setMinimumSize(0, 0);
        frame->resize(500, 200);
    };
    const struct Row {
        const char* window;
        std::function<QWidget*()> make;
        std::function<void(QWidget*, QMdiSubWindow*)> prepare;
        const char* control;
        const char* typed;
        int unusedKey;
    } rows[] = {
        {"CrossTable", table, tile, "breedMatrix(0)", "ab", Qt::Key_Up},
        {"CrossTable effect", table, tile, "BMatrix(0)", "12", Qt::Key_Up},
        {"Sire Breed", [&] { return new SireBrWindow(ui, 1); }, tile, "Tstru(1)", "12", Qt::Key_Down},
        {"Mate", [&] { return new MateWindow(ui); }, tile, "nSires", "12", Qt::Key_Down},
        {"Cross", [&] { return new CrossWindow(ui, 1); }, tile, "Xb(0)", "x", Qt::Key_PageDown},   // a button: the key only
        {"Popsim", [&] { return new PopsimWindow(ui, 1); }, graphOnly, "MeanPop", "12", Qt::Key_Down},
        {"Popsim lower box", [&] { return new PopsimWindow(ui, 1); }, graphOnly, "YearGo", "12", Qt::Key_Up},
        {"PopsimMT", [&] { return new PopsimMTWindow(ui, 1); }, graphOnly, "nSires", "12", Qt::Key_Down},
        {"PopQTL", [&] { return new PopQTLWindow(ui, 1); }, graphOnly, "nSires", "12", Qt::Key_Down},
        {"Nucleus", [&] { return new NucleusWindow(ui, 1); }, low, "PropNuc", "12", Qt::Key_Down},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.window);
        QMdiArea area;
        area.resize(500, 400);
        QWidget* w = r.make();
        QMdiSubWindow* frame = area.addSubWindow(w);
        area.show();
        frame->show();
        QCoreApplication::processEvents();
        r.prepare(w, frame);
        QApplication::setActiveWindow(&area);
        QCoreApplication::processEvents();
        auto* control = w->findChild<QWidget*>(QString::fromLatin1(r.control));
        ASSERT_NE(control, nullptr);
        auto* scroll = w->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        const QStringList problems = scrollBarClickProblems(scroll, control, QString::fromLatin1(r.typed), r.unusedKey);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
    QDir::setCurrent(oldDir);
}

} // namespace
