// A scroll area inside a window in the MDI area: a click on its bar or its empty space leaves
// the focus in the box, typed keys reach the box and bring it back into view, and a key the
// box leaves unused does not scroll the view away from it.

#include "GuiTestApp.h"
#include "ScrollFocus.h"
#include "UserInput.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tavir;

namespace {

struct ScrolledBoxes {
    std::unique_ptr<QMdiArea> area = std::make_unique<QMdiArea>();
    QScrollArea* scroll = nullptr;
    std::vector<QLineEdit*> boxes;

    ScrolledBoxes()
    {
        auto* window = new QWidget;
        scroll = new QScrollArea(window);
        scroll->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        for (int i = 0; i < 40; ++i) boxes.push_back(new QLineEdit(content));
        for (QLineEdit* b : boxes) layout->addWidget(b);
        scroll->setWidget(content);
        (new QVBoxLayout(window))->addWidget(scroll);
        scrollWithFocus(scroll);
        area->resize(500, 400);
        QMdiSubWindow* frame = area->addSubWindow(window);
        frame->resize(250, 250);
        area->show();
        frame->show();
        QApplication::setActiveWindow(area.get());
        QCoreApplication::processEvents();
    }
    QScrollBar* bar() const { return scroll->verticalScrollBar(); }
    bool whole(const QWidget* w) const
    {
        return scroll->viewport()->rect().contains(QRect(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size()));
    }
};

TEST(ScrollFocus, AClickOnTheBarLeavesTheFocusAndTheNextKeyBringsTheBoxBack)
{
    ensureGuiApp();
    ScrolledBoxes s;
    QLineEdit* box = s.boxes[1];
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box);
    ASSERT_TRUE(s.whole(box));
    // Two clicks on the bar's lower end page down, past the box.
    for (int i = 0; i < 2; ++i) userClick(s.bar(), QPoint(s.bar()->width() / 2, s.bar()->height() - 20));
    ASSERT_GT(s.bar()->value(), 0);
    ASSERT_FALSE(s.whole(box));
    EXPECT_EQ(QApplication::focusWidget(), box);
    ASSERT_TRUE(userType("ab"));
    EXPECT_EQ(box->text(), "ab");
    EXPECT_TRUE(s.whole(box));
    const int v = s.bar()->value();
    // Down is no key of a line box: the view stays where the box is.
    ASSERT_TRUE(userKey(Qt::Key_Down));
    ASSERT_TRUE(userKey(Qt::Key_PageDown));
    EXPECT_EQ(s.bar()->value(), v);
    EXPECT_EQ(QApplication::focusWidget(), box);
    // A box whole in view keeps the view where it is; a modifier alone brings nothing back.
    s.bar()->setValue(v + 1);
    ASSERT_TRUE(s.whole(box));
    const int w = s.bar()->value();
    ASSERT_TRUE(userType("c"));
    EXPECT_EQ(s.bar()->value(), w);
    s.bar()->setValue(s.bar()->maximum());
    ASSERT_TRUE(userKey(Qt::Key_Shift));
    EXPECT_EQ(s.bar()->value(), s.bar()->maximum());
}

TEST(ScrollFocus, TheAreaNeverTakesTheFocus)
{
    ensureGuiApp();
    ScrolledBoxes s;
    // A click on the content's space beside the boxes.
    QLineEdit* box = s.boxes[0];
    box->setFocus();
    QWidget* content = s.scroll->widget();
    userClick(content, QPoint(content->width() - 2, 1));
    EXPECT_EQ(QApplication::focusWidget(), box);
    // Tab from the last box goes round to a box, not to the area.
    s.boxes.back()->setFocus();
    ASSERT_TRUE(userKey(Qt::Key_Tab));
    EXPECT_EQ(QApplication::focusWidget(), s.boxes.front());
}

} // namespace
