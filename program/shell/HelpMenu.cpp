/*
 * Turns the class name of the active window into a document, a quiz file or a help topic, and
 * hands it to UiServices to open. Class names are recognised by comparing them with numbered
 * entries of the language table, which also supplies the messages, so the key numbers in the code
 * must match that table. Exercises and quizzes share one lookup that yields a file stem; the
 * technical notes use a table of topic numbers instead. A failure, or a window without material,
 * ends in a message to the user.
 */
#include "HelpMenu.h"

#include "LangTexts.h"
#include "UiServices.h"

#include <QFile>

namespace tavir {
namespace {

// The number is padded with zeros to four digits: mv(67) reads the text MV013_0067.
QString mv(int n) { return LangTexts::instance().text(QStringLiteral("MV013_%1").arg(n, 4, 10, QLatin1Char('0'))); }

// A key names a window class when its text equals the class name; an empty text names none.
bool names(int key, const QString& className)
{
    const QString& text = mv(key);
    return !text.isEmpty() && text == className;
}

void plain(UiServices& ui, int textKey, int titleKey) { ui.inform(mv(textKey), mv(titleKey)); }

// Opening the file tests more than its existence, since one the user may not read fails as well.
// It is closed again when f goes out of scope.
bool readable(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly);
}

struct MessageKey { int key, text, title; };

// The stem of the active window's document, or nullopt when a message was shown instead.
std::optional<QString> stemFor(UiServices& ui, const QString& className, int firstModuleKey, int mateKey,
                               const MessageKey (&messages)[3])
{
    QString kept;
    // The 18 keys run up to just before the first message key: 39 to 56 for exercises, 77 to 94
    // for quizzes.
    for (int k = firstModuleKey; k < firstModuleKey + 18; ++k)
        if (names(k, className)) kept = className;
    // A message key wins over a match found above: the message is shown, and the empty result
    // tells the caller to stop.
    if (names(messages[0].key, className)) { plain(ui, messages[0].text, messages[0].title); return std::nullopt; }
    if (names(mateKey, className)) kept = className;
    for (int i = 1; i < 3; ++i)
        if (names(messages[i].key, className)) { plain(ui, messages[i].text, messages[i].title); return std::nullopt; }
    return documentStem(kept);
}

} // namespace

// The cut comes before the trim, so leading blanks count among the 8 characters.
QString documentStem(const QString& className) { return className.left(8).trimmed(); }

void mnuHelpTopicExercise(UiServices& ui, const std::optional<QString>& activeClass)
{
    if (!activeClass) { plain(ui, 67, 68); return; }
    const MessageKey messages[3] = {{57, 58, 59}, {61, 62, 63}, {64, 65, 66}};
    const auto stem = stemFor(ui, *activeClass, 39, 60, messages);
    if (!stem) return;
    const QString document = *stem + QStringLiteral(".doc");
    // The name has no folder, so it is looked for in the current one.
    if (!readable(document)) {
        ui.inform(mv(69) + document + mv(70), mv(71));
        return;
    }
    if (!ui.openDocument(document))
        ui.inform(mv(72) + QStringLiteral("\r\r") + mv(73) + u'\r' + mv(74) + QStringLiteral("\r\r") + mv(75), mv(76));
}

void mnuHelpTopicQuiz(UiServices& ui, const std::optional<QString>& activeClass)
{
    if (!activeClass) { plain(ui, 105, 106); return; }
    const MessageKey messages[3] = {{95, 96, 97}, {99, 100, 101}, {102, 103, 104}};
    const auto stem = stemFor(ui, *activeClass, 77, 98, messages);
    if (!stem) return;
    const QString quizFile = *stem + QStringLiteral(".txt");
    if (!readable(quizFile)) {
        ui.inform(mv(107) + quizFile + mv(108), mv(109));
        return;
    }
    if (!ui.startProgram(QStringLiteral("quiz.exe"), {quizFile})) plain(ui, 110, 111);
}

void TechNotesTopic(UiServices& ui, const std::optional<QString>& activeClass)
{
    if (!activeClass) { plain(ui, 151, 152); return; }
    const QString& c = *activeClass;
    long topic = 0;
    // One row of the topics table: the keys that name the class, an optional message, and a
    // topic (0: the row ends the handler).
    struct Row { int keys[2]; int text, title; long topic; };
    // A row with a message and a topic does both: key 119 shows text 120 and then goes on to topic
    // 1000000912. The first row has topic 0, so it shows its message and opens no help.
    static const Row rows[] = {
        {{112, 113}, 114, 115, 0},
        {{116, 0}, 0, 0, 1000000736},
        {{117, 0}, 0, 0, 1000001808},
        {{118, 0}, 0, 0, 1000001808},
        {{119, 0}, 120, 121, 1000000912},
        {{122, 0}, 123, 124, 1000001280},
        {{125, 0}, 0, 0, 1000001280},
        {{126, 0}, 0, 0, 1000000416},
        {{127, 0}, 0, 0, 1000001472},
        {{128, 0}, 0, 0, 1000001888},
        {{129, 130}, 131, 132, 1000002336},
        {{133, 0}, 134, 135, 1000001120},
        {{136, 0}, 0, 0, 1000000528},
        {{137, 0}, 0, 0, 1000001792},
    };
    // There is no break after a match, so if several rows name the class, each shows its message
    // and the last one sets the topic.
    for (const Row& r : rows) {
        // A second key of 0 means there is none and is not looked up.
        if (!names(r.keys[0], c) && !(r.keys[1] && names(r.keys[1], c))) continue;
        if (r.text) plain(ui, r.text, r.title);
        if (!r.topic) return;
        topic = r.topic;
    }
    if (names(138, c)) { plain(ui, 139, 140); return; }
    // Runs after the table and so overrides a topic found there. A class that no key names keeps
    // topic 0, which is passed to the viewer.
    if (names(141, c)) topic = 1000002784;
    if (names(142, c)) { plain(ui, 143, 144); return; }
    if (names(145, c)) { plain(ui, 146, 147); return; }
    if (names(148, c)) { plain(ui, 149, 150); return; }
    // A missing file is told by the viewer; a file there that cannot be shown, in our words.
    if (ui.showHelp(techHelpFile(), topic, false) == HelpOutcome::NotShown) plain(ui, 153, 154);
}

void showAboutBox(UiServices& ui)
{
    // The runs of blanks indent each line separately, so a change to the wording calls for a new
    // count.
    const QString body = QString(33, u' ') + QStringLiteral("Tavir\r\r") + QString(8, u' ') + QStringLiteral("Version 5.2\r")
                         + QString(30, u' ') + QStringLiteral("'No liability'");
    ui.inform(body, mv(38));
}

} // namespace tavir
