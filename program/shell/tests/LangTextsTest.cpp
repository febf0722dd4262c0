/*
 * Checks the fixed set of text keys and how language-file lines are cut by column into key and
 * text, with no file involved.
 */
#include "LangTexts.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using tavir::LangTexts;

namespace {
// A language-file line: 31 columns of anything, the key padded to 10, one column, the text.
QString line(const QString& key, const QString& text)
{
    return QString(31, u'.') + key.leftJustified(10, u' ') + u' ' + text;
}
}

TEST(LangTexts, KeySetHasEveryFamilyAndItsGaps)
{
    const QStringList& keys = LangTexts::allKeys();
    // The totals are exact, so adding or removing a key means changing them too.
    EXPECT_EQ(keys.size(), 1969);
    EXPECT_EQ(keys.filter(QRegularExpression("^FV")).size(), 805);
    EXPECT_TRUE(LangTexts::isKey("FV001_0001"));
    EXPECT_TRUE(LangTexts::isKey("MV029_0036"));
    for (const char* notKey : {"FV004_0008", "FV009_0010", "MV013_0005", "MV015_0001", "FV028_0001",
                               "fv001_0001", "FV001_0024", ""})
        EXPECT_FALSE(LangTexts::isKey(notKey)) << notKey;
}

TEST(LangTexts, LinesByColumns)
{
    LangTexts t;
    // The key is read from the ten characters after the first 31. With 30 blanks the last line
    // yields "V026_0006 ", which is no key, so the line is dropped like the short one. For a
    // repeated key the later line wins.
    t.loadLines({line("FV026_0002", "&Change  "),        // trailing blanks kept
                 line("FV026_0003", "a = b, c"),
                 QString(31, u' ') + "FV026_0004",        // 41 characters: empty text
                 "short line",
                 line("FV009_0010", "not a key"),
                 line("FV026_0005", "first"), line("FV026_0005", "second"),
                 QString(30, u' ') + "FV026_0006 shifted by one"});
    EXPECT_EQ(t.text("FV026_0002"), "&Change  ");
    EXPECT_EQ(t.text("FV026_0003"), "a = b, c");
    EXPECT_EQ(t.text("FV026_0004"), "");
    EXPECT_EQ(t.text("FV009_0010"), "");
    EXPECT_EQ(t.text("FV026_0005"), "second");
    EXPECT_EQ(t.text("FV026_0006"), "");
    // An unknown key and a key without a loaded text both give an empty string, not an error.
    EXPECT_EQ(t.text("NOT_A_KEY"), "");
}
