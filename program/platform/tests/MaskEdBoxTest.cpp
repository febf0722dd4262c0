#include "GuiTestApp.h"
#include "MaskEdBox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace tavir;

TEST(MaskEdBox, ValueReadsTheLocaleFreePrefix)
{
    ensureGuiApp();
    MaskEdBox box;
    const struct { const char* text; double value; } rows[] = {
        {".5", 0.5}, {"", 0}, {"abc", 0}, {"-3.25", -3.25}, {"1e3", 1000},
        {"  12abc", 12}, {"####", 0}, {"2,5", 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        box.setText(QString::fromLatin1(r.text));   // text from code is kept as it stands
        EXPECT_EQ(box.text(), QString::fromLatin1(r.text));
        EXPECT_DOUBLE_EQ(box.value(), r.value);
    }
}

TEST(MaskEdBox, MasksLimitWhatCanBeTyped)
{
    ensureGuiApp();
    const struct { const char* mask; const char* typed; bool accepted; } rows[] = {
        {"", "-3.25", true},   {"", "1e3", true},     {"", "+.5", true},    {"", "-", true},
        {"", "abc", false},    {"", "1.2.3", false},  {"", "1,5", false},   {"", "e3", false},
        {"##", "99", true},    {"##", "123", false},  {"##", "-1", false},  {"##", "1.5", false},
        {"##.##", "12.34", true}, {"##.##", ".5", true}, {"##.##", "12.345", false},
        {"##.##", "-1", false}, {"-##.##", "-12.3", true}, {"-##.##", "-", true},
        {"-##.##", "123", false}, {"", "  .25", true}, {"##", " 12", true}, {"", ". 5", false},
    };
    MaskEdValidator v;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.mask) + " / " + r.typed);
        ASSERT_TRUE(v.setMask(QString::fromLatin1(r.mask)));
        QString s = QString::fromLatin1(r.typed);
        int pos = 0;
        EXPECT_EQ(v.validate(s, pos) == QValidator::Acceptable, r.accepted);
    }
    EXPECT_FALSE(v.setMask(QStringLiteral("AA")));

    // Typing key by key into a real box stops at the mask's limit.
    MaskEdBox box;
    ASSERT_TRUE(box.setMask(QStringLiteral("##")));
    for (const char* key : {"4", "2", "7", "."}) box.insert(QString::fromLatin1(key));
    EXPECT_EQ(box.text(), QStringLiteral("42"));
    EXPECT_DOUBLE_EQ(box.value(), 42);
}

// A key the mask refuses is dropped and heard: "0,5" typed over a selection is "05" with one
// beep. Blanks before the number (a fixed-width text) do not make every key a refused one.
TEST(MaskEdBox, ARefusedKeySoundsTheRefusal)
{
    ensureGuiApp();
    int beeps = 0;
    MaskEdBox::setRefusalSound([&] { ++beeps; });
    auto type = [](MaskEdBox& box, const QString& keys) {
        for (QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&box, &press);
        }
    };
    const struct { const char* mask; const char* start; const char* typed; const char* text; int beeps; } rows[] = {
        {"", ".1", "0,5", "05", 1},
        {"", ".1", "0x5", "05", 1},
        {"", ".1", "0.5", "0.5", 0},
        {"##", "12", "1a2", "12", 1},
        {"##", "12", "123", "12", 1},   // beyond the mask's digits
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.mask) + " / " + r.typed);
        beeps = 0;
        MaskEdBox box;
        ASSERT_TRUE(box.setMask(QString::fromLatin1(r.mask)));
        box.setText(QString::fromLatin1(r.start));
        box.selectAll();
        type(box, QString::fromLatin1(r.typed));
        EXPECT_EQ(box.text(), QString::fromLatin1(r.text));
        EXPECT_EQ(beeps, r.beeps);
    }
    beeps = 0;
    MaskEdBox padded;
    padded.setText(QStringLiteral("  .25"));
    padded.end(false);
    type(padded, QStringLiteral("5"));
    EXPECT_EQ(padded.text(), QStringLiteral("  .255"));
    EXPECT_DOUBLE_EQ(padded.value(), 0.255);
    EXPECT_EQ(beeps, 0);

    // Texts the program sets are no keys: a caption's starting text, a cell's name, an
    // overflow mark, whether the mask takes them or not.
    MaskEdBox named;
    ASSERT_TRUE(named.setMask(QStringLiteral("##.##")));
    for (const char* text : {"Text1", "P(1,1)", "***", "-1", "123.456"}) {
        named.setText(QString::fromLatin1(text));
        EXPECT_EQ(named.text(), QString::fromLatin1(text));
        named.insert(QStringLiteral("x"));
    }
    EXPECT_EQ(beeps, 0);
    MaskEdBox::setRefusalSound({});
}

// Every way the user puts text into a box besides a key sounds a refused text once and leaves
// the box as it was: Ctrl+V, the context menu's Paste, a drop and an input method's commit.
// (The middle button's paste of the X11 selection takes the same path on its release; the
// offscreen platform has no selection to paste.)
TEST(MaskEdBox, EveryEditRouteSoundsARefusedTextOnce)
{
    ensureGuiApp();
    int beeps = 0;
    MaskEdBox::setRefusalSound([&] { ++beeps; });
    using Route = std::function<void(MaskEdBox&, const QString&)>;
    const struct { const char* name; Route edit; } routes[] = {
        {"Ctrl+V", [](MaskEdBox& box, const QString& text) {
             QGuiApplication::clipboard()->setText(text);
             QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
             QCoreApplication::sendEvent(&box, &press);
         }},
        {"context menu", [](MaskEdBox& box, const QString& text) {
             QGuiApplication::clipboard()->setText(text);
             // The menu runs inside the event: its Paste is chosen from a timer, and any popup
             // left open is closed, so the test never waits on it.
             bool pasted = false;
             QTimer chooser;
             QObject::connect(&chooser, &QTimer::timeout, [&] {
                 auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                 if (!menu) return;
                 for (QAction* a : menu->actions())
                     if (!pasted && a->text().remove(u'&').startsWith(QLatin1String("Paste"))) {
                         pasted = true;
                         a->trigger();
                     }
                 menu->close();
             });
             chooser.start(10);
             QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
             QCoreApplication::sendEvent(&box, &menu);
             EXPECT_TRUE(pasted);
         }},
        {"drop", [](MaskEdBox& box, const QString& text) {
             QMimeData data;
             data.setText(text);
             // A drop reaches only the widget that took the drag's entry.
             QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&box, &enter);
             QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&box, &drop);
         }},
        {"input method", [](MaskEdBox& box, const QString& text) {
             QInputMethodEvent commit;
             commit.setCommitString(text);
             QCoreApplication::sendEvent(&box, &commit);
         }},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.name);
        MaskEdBox box;
        box.show();
        beeps = 0;
        r.edit(box, QStringLiteral("0,5"));
        EXPECT_EQ(box.text(), QString());
        EXPECT_EQ(beeps, 1);
        r.edit(box, QStringLiteral("0.5"));   // a number goes in without a sound
        EXPECT_EQ(box.text(), QStringLiteral("0.5"));
        EXPECT_EQ(beeps, 1);
    }
    MaskEdBox::setRefusalSound({});
}

TEST(MaskEdBox, SetValueWritesThroughTheFormatter)
{
    ensureGuiApp();
    MaskEdBox box;
    box.setValue(0.25, 5);
    EXPECT_EQ(box.text(), QStringLiteral(".25"));   // no formatter installed: plain number text

    MaskEdBox::setDefaultFormatter([](int width, double v) { return QString::number(v, 'f', 2).rightJustified(width); });
    box.setValue(1.5, 6);
    EXPECT_EQ(box.text(), QStringLiteral("  1.50"));
    box.setFormatter([](int, double v) { return QStringLiteral("<%1>").arg(v); });
    box.setValue(3, 6);
    EXPECT_EQ(box.text(), QStringLiteral("<3>"));
    MaskEdBox::setDefaultFormatter({});

    box.setToolTip(QStringLiteral("Heritability"));
    EXPECT_EQ(box.toolTip(), QStringLiteral("Heritability"));
    EXPECT_TRUE(box.setProperty("text", QStringLiteral("0.3")));   // caption tables set it this way
    EXPECT_DOUBLE_EQ(box.value(), 0.3);
}
