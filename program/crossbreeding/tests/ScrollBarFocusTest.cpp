// The windows that scroll inside their frame, in a small tile: a click on the window's scroll
// bar leaves the focus in the box, typed keys reach the box and bring it back into view, and
// Down does not scroll the view away from it.

#include "CoreData.h"
#include "CrossTableWindow.h"
#include "CrossWindow.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "MateWindow.h"
#include "ScriptedUi.h"
#include "ScrollFocusCheck.h"
#include "SireBrWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <functional>

using namespace tavir;

namespace {

TEST(ScrollBarFocus, TheBoxKeepsTheFocusAndComesBackWithTheNextKey)
{
    ensureGuiApp();
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    core().assignProductionSystem(CoreData::builtInDefault());
    ScriptedUi ui;
    const auto table = [&] {
        auto* w = new CrossTableWindow(ui, 1);
        for (int i = 0; i < 11; ++i) w->clickNewRow();   // rows beyond a small tile
        return w;
    };
    const struct Row {
        const char* window;
        std::function<QWidget*()> make;
        const char* control;
        const char* typed;
        int unusedKey;
    } rows[] = {
        {"CrossTable", table, "breedMatrix(0)", "ab", Qt::Key_Up},
        {"CrossTable effect", table, "BMatrix(0)", "12", Qt::Key_Up},
        {"Sire Breed", [&] { return new SireBrWindow(ui, 1); }, "Tstru(1)", "12", Qt::Key_Down},
        {"Mate", [&] { return new MateWindow(ui); }, "nSires", "12", Qt::Key_Down},
        {"Cross", [&] { return new CrossWindow(ui, 1); }, "Xb(0)", "x", Qt::Key_PageDown},   // a button: the key only
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.window);
        QMdiArea area;
        area.resize(500, 400);
        QWidget* w = r.make();
        QMdiSubWindow* frame = area.addSubWindow(w);
        area.show();
        frame->show();
        frame->resize(260, 200);
        QApplication::setActiveWindow(&area);
        QCoreApplication::processEvents();
        auto* control = w->findChild<QWidget*>(QString::fromLatin1(r.control));
        ASSERT_NE(control, nullptr);
        auto* scroll = w->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        const QStringList problems = scrollBarClickProblems(scroll, control, QString::fromLatin1(r.typed), r.unusedKey);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
}

} // namespace
