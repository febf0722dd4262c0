#include "FileFaults.h"
#include "LangTexts.h"
#include "ParamFile.h"
#include "ScriptedUi.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace tavir;

TEST(ParamFile, ShippedDefaultIsTheBuiltInRecord)
{
    QString content;
    ASSERT_TRUE(readTextFile(TAVIR_DATA_DIR "/default.tvr", TextFileKind::ParameterFile, content));
    ParamReadError err;
    const auto read = parseParamText(content, err);
    ASSERT_TRUE(read) << err.line << " " << err.problem.toStdString();
    EXPECT_TRUE(read->sameProductionSystem(CoreData::builtInDefault()));
    // The golden text: written lines of the built-in record are the shipped file.
    EXPECT_EQ(splitLines(content), paramFileLines(CoreData::builtInDefault()));
}

TEST(ParamFile, RoundTripKeepsEveryField)
{
    CoreData d = CoreData::builtInDefault();
    d.SystemName = "Sheep, wool";               // a comma survives through quotes
    d.BreedNames[2] = "\"Quoted";
    d.TraitNames[3][1] = "  indented";
    d.Heritabilities[2] = -0.3f;
    d.EconWeights[1] = 0.123456789012345;
    d.IndexWeights[4] = -1234567.25;
    d.DirectMeans[4][3] = 1e-5f;
    d.PopBreedingFemales = 1234567;   // 7 digits: the most a single-precision field keeps
    d.TraitUnits[1] = "";
    const QString text = paramFileLines(d).join("\r\n") + "\r\n";
    ParamReadError err;
    auto back = parseParamText(text, err);
    ASSERT_TRUE(back);
    d.BreedNames[2] = "'Quoted";
    EXPECT_TRUE(back->sameProductionSystem(d));
    EXPECT_EQ(back->ChosenBreeds, (ByTrait<short>{0, 1, 2, 3, 4}));
    // LF line ends read the same.
    back = parseParamText(paramFileLines(d).join("\n"), err);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameProductionSystem(d));
}

TEST(ParamFile, LayoutOfZonedLines)
{
    const QStringList l = paramFileLines(CoreData::builtInDefault());
    ASSERT_EQ(l.size(), 43);
    EXPECT_EQ(l[18].size(), 8 * 14);                  // the breed lines end at the ninth zone
    EXPECT_EQ(l[18].indexOf(" 350 "), 14);
    EXPECT_EQ(l[18].indexOf(" 8 "), 28);
    EXPECT_EQ(l[32], " .7  .1  0  .2  0  .1 ");
    EXPECT_EQ(l[23], "Standard Deviations");
    EXPECT_EQ(l[42], " .8 " + QString(10, ' ') + " .85 ");
}

// The reason names the field due, a text field too, and a line read past by what it holds; where
// the file ends, the line is its last one.
TEST(ParamFile, DamagedFilesAreRefusedWithTheirLineAndField)
{
    const QStringList good = paramFileLines(CoreData::builtInDefault());
    struct Row { QString text; int line; const char* problem; } rows[] = {
        {good.mid(0, 40).join("\r\n"), 39, "the empty line 40: unexpected end of file"},   // line 40 not there
        {QStringList(good).replaceInStrings(" 350 ", " 3S0 ").join("\r\n"), 19, "DirectMeans(2, 1): '3S0' is not a number"},
        {good.mid(0, 10).join("\r\n"), 10, "BreedNames(2): unexpected end of file"},        // inside the texts
        {good.mid(0, 17).join("\r\n"), 17, "the empty line 18: unexpected end of file"},
        {good.mid(0, 25).join("\r\n"), 25, "the label \"Heritabilities\": unexpected end of file"},
        {QString(), 1, "SystemName: unexpected end of file"},
        {QString(1000, QChar(0)), 1, "TraitNames(1, 1): unexpected end of file"},   // one text item
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.problem);
        ParamReadError err;
        EXPECT_FALSE(parseParamText(r.text, err));
        EXPECT_EQ(err.line, r.line);
        EXPECT_EQ(err.problem.toStdString(), r.problem);
    }
    // Numbers of a group may be spread over lines differently.
    QStringList split = good;
    split[18] = " 200 350 8 85";
    split.insert(19, " 5 3 0 2");
    ParamReadError err;
    EXPECT_TRUE(parseParamText(split.join("\r\n"), err));
}

TEST(ParamFile, SinglePrecisionFieldBeyondItsRangeIsRefusedWithLineAndField)
{
    const QStringList good = paramFileLines(CoreData::builtInDefault());
    ASSERT_TRUE(good[28].startsWith(" 1.5 "));   // the first economic weight
    const QString single = QStringLiteral("is outside the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)");
    struct Row { int line; QString from, to, problem; } rows[] = {
        {19, " 350 ", " 1E39 ", "DirectMeans(2, 1): '1E39' " + single},
        {19, " 350 ", " 3.4028236E38 ", "DirectMeans(2, 1): '3.4028236E38' " + single},
        {19, " 350 ", " -1.8E308 ", "DirectMeans(2, 1): '-1.8E308' " + single},
        {19, " 350 ", " 1E400 ", "DirectMeans(2, 1): '1E400' " + single},
        {29, " 1.5 ", " 1E400 ",
         "EconWeights(1): '1E400' is outside the range of a double-precision number "
         "(-1.7976931348623157E+308 to 1.7976931348623157E+308)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.to.toStdString());
        QStringList lines = good;
        lines[r.line - 1].replace(r.from, r.to);
        ASSERT_NE(lines, good);
        ParamReadError err;
        EXPECT_FALSE(parseParamText(lines.join("\r\n"), err));
        EXPECT_EQ(err.line, r.line);
        EXPECT_EQ(err.problem, r.problem);
    }
    // The largest single-precision value reads, as its own text and as a double field writes it.
    for (const char* most : {" 3.4028235E38 ", " -3.40282346638529E+38 "}) {
        SCOPED_TRACE(most);
        ParamReadError err;
        const auto back = parseParamText(QStringList(good).replaceInStrings(" 350 ", QLatin1String(most)).join("\r\n"), err);
        ASSERT_TRUE(back);
        EXPECT_EQ(std::fabs(back->DirectMeans[2][1]), std::numeric_limits<float>::max());
    }
}

class ParamFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        data = CoreData::builtInDefault();
        data.StartDir = dir.path();
        LangTexts::instance().store("MV029_0026", "Read ");
        LangTexts::instance().store("MV029_0027", "(none)");
        LangTexts::instance().store("MV029_0028", "Failed ");
        LangTexts::instance().store("MV029_0032", "Saved ");
        files.setMainCaption = [this](const QString& c) { caption = c; };
    }
    QTemporaryDir dir;
    CoreData data;
    ScriptedUi ui;
    ParamFiles files{ui, data};
    QString caption;
};

TEST_F(ParamFlow, TruncatedFileChangesNothingAndOffersTheDialog)
{
    const QString path = dir.filePath("short.tvr");
    CoreData other = data;
    other.SystemName = "Other";
    other.PhenSD[1] = 99;
    ASSERT_TRUE(writeTextLines(path, paramFileLines(other).mid(0, 40)));
    data.ChosenTraits = {0, 3, 0, 0, 0};
    data.ParamFileName = path;
    ui.answerCancel();                       // the file dialog that follows
    EXPECT_FALSE(files.ReadParamFile());
    EXPECT_EQ(data.SystemName, "Beef cattle");
    EXPECT_EQ(data.PhenSD[1], 20);
    EXPECT_EQ(data.ChosenTraits[1], 3);
    EXPECT_EQ(data.ParamFileName, "(none)");
    EXPECT_EQ(caption, "Failed (none)");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains("short.tvr"));
    EXPECT_TRUE(ui.messages[0].text.contains("line"));
}

TEST_F(ParamFlow, FailedReadThenGoodFileReadsIt)
{
    const QString good = dir.filePath("good.tvr");
    CoreData other = data;
    other.SystemName = "Dairy";
    ASSERT_TRUE(writeTextLines(good, paramFileLines(other)));
    data.ParamFileName = dir.filePath("missing.tvr");
    ui.answerText(good);
    EXPECT_FALSE(files.ReadParamFile());
    EXPECT_EQ(data.SystemName, "Dairy");
    EXPECT_EQ(caption, "Read " + good + "  [ Dairy ]");
}

// A name ending in default.tvr (the whole path, in any letter case) is asked about, whether the
// file is there or not: Cancel writes nothing and keeps the name; OK writes it. Other names are
// written at once (the save dialog has asked before replacing a file).
TEST_F(ParamFlow, SaveAsksBeforeReplacingADefaultFile)
{
    LangTexts::instance().store("MV013_0020", "This replaces default.tvr.");
    LangTexts::instance().store("MV013_0021", "OK or Cancel?");
    LangTexts::instance().store("MV013_0022", "Replace default.tvr?");
    const struct { const char* name; bool asks; } rows[] = {
        {"DEFAULT.TVR", true}, {"default.tvr", true}, {"mydefault.tvr", true}, {"default2.tvr", false}};
    for (const auto& r : rows) {
        for (bool exists : {false, true}) {
            SCOPED_TRACE(::testing::Message() << r.name << (exists ? " (there)" : " (new)"));
            const QString path = dir.filePath(r.name);
            QFile::remove(path);
            if (exists) {
                ASSERT_TRUE(writeTextLines(path, {"original"}));
            }
            for (const MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::Ok}) {
                if (!r.asks && answer == MsgAnswer::Cancel) continue;
                ui.messages.clear();
                data.ParamFileName = "before.tvr";
                ui.answerText(path);
                if (r.asks) ui.answer(answer);
                files.SaveParamFileAs();
                ASSERT_EQ(ui.messages.size(), r.asks ? 1u : 0u);
                if (r.asks) {
                    EXPECT_EQ(ui.messages[0].text, "This replaces default.tvr.\rOK or Cancel?");
                    EXPECT_EQ(ui.messages[0].title, "Replace default.tvr?");
                    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::OkCancel);
                    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
                }
                QStringList lines;
                const bool written = answer == MsgAnswer::Ok;
                if (written || exists) {
                    ASSERT_TRUE(readTextLines(path, TextFileKind::ParameterFile, lines));
                }
                EXPECT_EQ(QFile::exists(path), written || exists);
                EXPECT_EQ(lines.size(), written ? 43 : exists ? 1 : 0);
                EXPECT_EQ(data.ParamFileName, written ? path : QString("before.tvr"));
            }
        }
    }
}

TEST_F(ParamFlow, FailedWriteKeepsOldFileAndName)
{
    const QByteArray old = encodeWindows1252(paramFileLines(data).join("\r\n") + "\r\n");
    const QString existing = existingFileThatCannotBeReplaced(dir.path(), old);
    ASSERT_FALSE(existing.isEmpty());
    data.SystemName = "Changed";
    struct Row { QString path; bool exists; } rows[] = {{dir.filePath("no/such/folder/x.tvr"), false}, {existing, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path.toStdString());
        ui.messages.clear();
        data.ParamFileName = "before.tvr";
        ui.answerText(r.path);
        files.SaveParamFileAs();
        EXPECT_EQ(data.ParamFileName, "before.tvr");
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
        // It says the file was not written (not "could not be read"), names it, and gives the
        // system's reason.
        const QString& text = ui.messages[0].text;
        const QString head = "The parameter file could not be written.\r" + QDir::toNativeSeparators(r.path) + "\r\r";
        const QString tail = "\r\rA file already there is unchanged.";
        ASSERT_TRUE(text.startsWith(head) && text.endsWith(tail)) << text.toStdString();
        const QString reason = text.mid(head.size(), text.size() - head.size() - tail.size());
        EXPECT_FALSE(reason.trimmed().isEmpty());
        EXPECT_FALSE(reason.contains("Unknown error"));
        if (r.exists) {
            EXPECT_EQ(fileBytes(r.path), old);
        } else {
            EXPECT_FALSE(QFile::exists(r.path));
        }
    }
}

// Every name a save changes is shown, with what it becomes, before the file is written: a
// character Windows-1252 has no code for, and a double quote inside a name that must be quoted.
// The file read back gives what the notice showed.
TEST_F(ParamFlow, NamesASaveChangesAreShownBeforeSaving)
{
    const QString path = dir.filePath("names.tvr");
    data.BreedNames[2] = QString::fromUtf8("Ch\u0101rolais");       // a macron: no Windows-1252 code
    data.TraitNames[1][1] = QString::fromUtf8("Año €");             // both have codes
    data.SystemName = "Sheep, \"fine\" wool";                       // quoted for its comma
    data.BreedNames[3] = "\"Quoted";                                 // quoted for its leading quote
    data.TraitUnits[2] = "kg \"live\"";                              // not quoted: kept as it is
    data.ParamFileName = "before.tvr";
    ui.answerText(path);
    ui.answer(MsgAnswer::Cancel);
    files.SaveParamFileAs();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(data.ParamFileName, "before.tvr");
    ASSERT_EQ(ui.messages.size(), 1u);
    const QString& notice = ui.messages[0].text;
    EXPECT_TRUE(notice.contains("apostrophe")) << notice.toStdString();
    const QStringList shown = {QString::fromUtf8("Ch\u0101rolais  ->  Ch?rolais"),
                               "Sheep, \"fine\" wool  ->  Sheep, 'fine' wool", "\"Quoted  ->  'Quoted"};
    for (const QString& line : shown) EXPECT_TRUE(notice.contains(line)) << line.toStdString();
    EXPECT_FALSE(notice.contains(QString::fromUtf8("Año")));
    EXPECT_FALSE(notice.contains("live"));
    // Saved anyway: the file gives back what the notice showed.
    ui.answerText(path);
    ui.answer(MsgAnswer::Ok);
    files.SaveParamFileAs();
    EXPECT_EQ(data.ParamFileName, path);
    QString content;
    ASSERT_TRUE(readTextFile(path, TextFileKind::ParameterFile, content));
    ParamReadError err;
    const auto back = parseParamText(content, err);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->BreedNames[2], "Ch?rolais");
    EXPECT_EQ(back->TraitNames[1][1], QString::fromUtf8("Año €"));
    EXPECT_EQ(back->SystemName, "Sheep, 'fine' wool");
    EXPECT_EQ(back->BreedNames[3], "'Quoted");
    EXPECT_EQ(back->TraitUnits[2], "kg \"live\"");
}
