/*
 * Runs the Help menu's handlers against a ScriptedUi and compares what it recorded: documents
 * opened, notes shown and message boxes. The exercise, quiz and notes handlers are given the
 * active window's class name, or nullopt when no window is active, and turn it into a file name, a
 * help topic or a message. The fixture makes a temporary folder the current one, so the files
 * written there decide which documents are found. One ScriptedUi serves a whole test, so its
 * records pile up over several calls until the test clears them.
 */
#include "GuiTestSupport.h"
#include "HelpMenu.h"
#include "LangTexts.h"
#include "ScriptedUi.h"
#include "TextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavir;

namespace {

class HelpMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
        ASSERT_TRUE(dir.isValid());
        // Which files exist steers the later tests: Relative has both a .doc and a .txt, Sel just
        // a .txt, and Popsim and mate have neither, so those two bring out the missing-file
        // messages.
        for (const char* name : {"CrossTab.doc", "Relative.doc", "PopsimMT.doc", "Relative.txt", "Sel.txt"})
            ASSERT_TRUE(writeTextLines(dir.filePath(QString::fromLatin1(name)), {"x"}));
    }
    // Must stay above cd, which enters this folder while the fixture is being built. Members are
    // destroyed in reverse order, so cd goes back to the old folder before this one is deleted.
    QTemporaryDir dir;
    ChangeDir cd{dir.path()};
    ScriptedUi ui;
};

} // namespace

TEST_F(HelpMenu, DocumentStems)
{
    // The stem is the first eight characters of the class name: CrossTable has ten and loses "le",
    // while PopsimMT has exactly eight and stays whole.
    EXPECT_EQ(documentStem("CrossTable"), "CrossTab");
    EXPECT_EQ(documentStem("Relatives"), "Relative");
    EXPECT_EQ(documentStem("PopsimMT"), "PopsimMT");
    EXPECT_EQ(documentStem("Contributions"), "Contribu");
    EXPECT_EQ(documentStem(""), "");
}

TEST_F(HelpMenu, ExerciseOpensTheDocumentOfTheActiveWindow)
{
    mnuHelpTopicExercise(ui, QString("CrossTable"));
    mnuHelpTopicExercise(ui, QString("Relatives"));
    mnuHelpTopicExercise(ui, QString("PopsimMT"));
    EXPECT_EQ(ui.opened, (QStringList{"CrossTab.doc", "Relative.doc", "PopsimMT.doc"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(HelpMenu, ExerciseMessages)
{
    // Three classes have a message of their own; Popsim and mate get the one that names the file
    // not found. A class the menu does not know leaves the name empty, so its message shows a bare
    // ".doc".
    struct Row { std::optional<QString> active; QString text; QString title; } rows[] = {
        {std::nullopt, LT("MV013_0067"), LT("MV013_0068")},
        {QString("EditCore"), LT("MV013_0058"), LT("MV013_0059")},
        {QString("DataView"), LT("MV013_0062"), LT("MV013_0063")},
        {QString("LangFrm"), LT("MV013_0065"), LT("MV013_0066")},
        {QString("Popsim"), LT("MV013_0069") + "Popsim.doc" + LT("MV013_0070"), LT("MV013_0071")},
        {QString("mate"), LT("MV013_0069") + "mate.doc" + LT("MV013_0070"), LT("MV013_0071")},
        {QString("Unknown"), LT("MV013_0069") + ".doc" + LT("MV013_0070"), LT("MV013_0071")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.active.value_or("(none)").toStdString());
        ui.messages.clear();
        mnuHelpTopicExercise(ui, r.active);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, r.text);
        EXPECT_EQ(ui.messages[0].title, r.title);
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
    }
    // The loop clears the messages but not this list, so one check covers all the rows.
    EXPECT_TRUE(ui.opened.isEmpty());
    ui.messages.clear();
    ui.documentsExist = false;   // no viewer
    // Relative.doc is still in the folder, so the title differs from the missing file's
    // MV013_0071: the document was found but could not be opened.
    mnuHelpTopicExercise(ui, QString("Relatives"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, LT("MV013_0076"));
}

TEST_F(HelpMenu, QuizStartsTheQuizProgram)
{
    mnuHelpTopicQuiz(ui, QString("Relatives"));
    EXPECT_EQ(ui.opened, QStringList{"quiz.exe Relative.txt"});
    mnuHelpTopicQuiz(ui, QString("EditCore"));
    mnuHelpTopicQuiz(ui, std::nullopt);
    mnuHelpTopicQuiz(ui, QString("Popsim"));
    ui.documentsExist = false;
    mnuHelpTopicQuiz(ui, QString("Sel"));
    // One text for each of the last four calls, in order; the first call, which started the quiz,
    // must add none. Sel.txt exists, so Sel gets past the missing-file message that Popsim gets
    // and fails at the start of the program.
    const QStringList expected{LT("MV013_0096"), LT("MV013_0105"), LT("MV013_0107") + "Popsim.txt" + LT("MV013_0108"),
                               LT("MV013_0110")};
    EXPECT_EQ(ui.texts(), expected);
}

TEST_F(HelpMenu, TechnicalNotesTopics)
{
    // A topic of -1 means the notes must not be asked for at all, which keeps it apart from 0, a
    // real request that names no topic.
    struct Row { const char* cls; int messages; long topic; } rows[] = {
        {"Sel", 0, 1000000736},
        {"Index22", 1, 1000000912},       // a message, then its topic
        {"PopQTL", 1, 1000002336},
        {"Diversity", 0, 1000002784},
        {"EditCore", 1, -1},              // a message and no notes
        {"CrossTable", 1, -1},
        {"mate", 1, -1},
        {"LangFrm", 0, 0},                // no key: the notes at their contents
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cls);
        ui.messages.clear();
        ui.helpShown.clear();
        TechNotesTopic(ui, QString::fromLatin1(r.cls));
        EXPECT_EQ(int(ui.messages.size()), r.messages);
        if (r.topic < 0) {
            EXPECT_TRUE(ui.helpShown.empty());
        } else {
            ASSERT_EQ(ui.helpShown.size(), 1u);
            EXPECT_EQ(ui.helpShown[0].first, "technotes.hlp");
            EXPECT_EQ(ui.helpShown[0].second, r.topic);
        }
    }
    ui.messages.clear();
    TechNotesTopic(ui, std::nullopt);
    EXPECT_EQ(ui.texts(), QStringList{LT("MV013_0151")});
}

// Notes that are there but cannot be shown get the handler's own plain box; missing notes are
// told by the viewer alone.
TEST_F(HelpMenu, TechnicalNotesThatCannotBeShown)
{
    struct Row { HelpOutcome outcome; const char* cls; QStringList texts; } rows[] = {
        {HelpOutcome::NotShown, "Sel", {LT("MV013_0153")}},
        {HelpOutcome::NotShown, "Index22", {LT("MV013_0120"), LT("MV013_0153")}},
        {HelpOutcome::NotShown, "LangFrm", {LT("MV013_0153")}},
        {HelpOutcome::Missing, "Sel", {}},
        {HelpOutcome::Shown, "Sel", {}},
    };
    for (const Row& r : rows) {
        // Sel stands in three rows, so the outcome is needed to tell them apart in a failure
        // report.
        SCOPED_TRACE(std::string(r.cls) + " " + std::to_string(int(r.outcome)));
        ui.messages.clear();
        ui.helpOutcome = r.outcome;
        TechNotesTopic(ui, QString::fromLatin1(r.cls));
        EXPECT_EQ(ui.texts(), r.texts);
        // A failed EXPECT_EQ does not end the test, so the second condition keeps back() from
        // being called on an empty list.
        if (r.texts.isEmpty() || ui.messages.empty()) continue;
        // The handler's box comes last: for Index22 it follows that class's own message,
        // MV013_0120.
        const ScriptedUi::Shown& box = ui.messages.back();
        EXPECT_EQ(box.title, LT("MV013_0154"));
        EXPECT_EQ(box.buttons, MsgButtons::Ok);
        EXPECT_EQ(box.icon, MsgIcon::None);
    }
}

TEST_F(HelpMenu, AboutBox)
{
    showAboutBox(ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, LT("MV013_0038"));
    EXPECT_EQ(ui.messages[0].text, QString(33, ' ') + "Tavir\r\r" + QString(8, ' ') + "Version 5.2\r" + QString(30, ' ')
                                       + "'No liability'");
}
