#include "GuiTestApp.h"
#include "MaskEdBox.h"

#include <gtest/gtest.h>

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
        {"-##.##", "123", false},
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
