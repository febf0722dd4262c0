#pragma once
// The one door from the program to the user's desktop: message and input boxes, file
// dialogs, external viewers and programs, help, beep, wait cursor and event processing.
// QtUiServices implements it for the running program; tests install ScriptedUi.

#include <QString>
#include <QStringList>
#include <optional>

namespace tavir {

enum class MsgIcon { None, Information, Warning, Stop, Question };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgAnswer { Ok, Cancel, Yes, No };
enum class HelpOutcome { Shown, Missing, NotShown };

// What the caller sets on the shared file dialog before showing it.
struct FileDialogRequest {
    QString startDir;
    QString fileName;
    QString filter;          // "Parameter files (*.tvr)|*.tvr|All files (*.*)|*.*" or Qt's own form
    QString title;
    QString defaultExt;      // without the dot; added when the chosen name has none
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // A message box. A "\r" (alone or before "\n") in text is a line break.
    virtual MsgAnswer message(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                              MsgIcon icon = MsgIcon::None, const QString& title = {}) = 0;
    // An input box; nullopt when the user cancels.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                            const QString& defaultText = {}) = 0;
    // File dialogs; an empty result means the user cancelled.
    virtual QString openFileName(const FileDialogRequest& request) = 0;
    virtual QString saveFileName(const FileDialogRequest& request) = 0;

    // A document (help file, exercise) in the desktop's viewer; false when it cannot be shown.
    virtual bool openDocument(const QString& path) = 0;
    // A text file in the program's own text window; false when it cannot be shown.
    virtual bool editTextFile(const QString& path) = 0;
    // Starts a program with an argument list (never through a shell) and does not wait.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    // The help viewer at a topic; context 0 shows the contents. A help file that is not there
    // is told here, as a help viewer tells it; one that is there but cannot be shown is told
    // here too, unless the caller tells it in its own words (tellNotShown false).
    virtual HelpOutcome showHelp(const QString& helpFile, long context, bool tellNotShown = true) = 0;

    virtual void beep() = 0;
    // Wait cursor on or off; calls nest (BusyCursor keeps them paired).
    virtual void setBusy(bool busy) = 0;
    // Lets the window system process pending events (repaint, a stop button's click).
    virtual void yieldPoint() = 0;

    // Conveniences over message().
    void inform(const QString& text, const QString& title = {}) { message(text, MsgButtons::Ok, MsgIcon::None, title); }
    void warn(const QString& text, const QString& title = {}) { message(text, MsgButtons::Ok, MsgIcon::Warning, title); }
    void stop(const QString& text, const QString& title = {}) { message(text, MsgButtons::Ok, MsgIcon::Stop, title); }
    bool askOkCancel(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::Warning) {
        return message(text, MsgButtons::OkCancel, icon, title) == MsgAnswer::Ok;
    }
    bool askYesNo(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::Question) {
        return message(text, MsgButtons::YesNo, icon, title) == MsgAnswer::Yes;
    }
};

// Answers every question with OK or Cancel and shows nothing: for programs without a
// user, such as benchmarks and command-line helpers.
class SilentUi final : public UiServices {
public:
    MsgAnswer message(const QString&, MsgButtons, MsgIcon, const QString&) override { return MsgAnswer::Ok; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFileName(const FileDialogRequest&) override { return {}; }
    QString saveFileName(const FileDialogRequest&) override { return {}; }
    bool openDocument(const QString&) override { return false; }
    bool editTextFile(const QString&) override { return false; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
    HelpOutcome showHelp(const QString&, long, bool = true) override { return HelpOutcome::Missing; }
    void beep() override {}
    void setBusy(bool) override {}
    void yieldPoint() override {}
};

// The wait cursor for the lifetime of this object: restored on every exit path.
class BusyCursor {
public:
    explicit BusyCursor(UiServices& ui) : m_ui(ui) { m_ui.setBusy(true); }
    ~BusyCursor() { m_ui.setBusy(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
private:
    UiServices& m_ui;
};

} // namespace tavir
