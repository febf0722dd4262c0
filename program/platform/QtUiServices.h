#pragma once
// UiServices for the running program: Qt's message, input and file dialogs, the desktop's
// viewers, the program's own text window, and programs started with an argument list (never
// through a shell).

#include "UiServices.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace tavir {

// "Description|*.ext|Description 2|*.*" becomes Qt's "Description (*.ext);;Description 2 (*)";
// a filter without "|" is taken as Qt's own form already.
QString qtFileFilter(const QString& filter);
// The name with "." and ext added when it has no extension of its own.
QString withDefaultExtension(const QString& name, const QString& ext);
// For the open dialog: ext is added only when the name as chosen does not exist and the
// name with ext does.
QString openNameWithDefaultExtension(const QString& name, const QString& ext);
// Where the dialog starts: the file name inside the starting folder.
QString dialogStartPath(const FileDialogRequest& request);
// Message text with "\r\n" and a lone "\r" turned into "\n".
QString messageBoxText(const QString& text);
// Lines (of a messageBoxText) that each begin with blanks were centred by those blanks in a
// box of fixed-width text, as the About box is: trims every line and returns true, and the
// box then centres them. Other texts stay as they are.
bool trimCentredLines(QString& text);
// The help file beside the program, else in the current folder; empty when in neither.
QString findHelpFile(const QString& name, const QString& programDir, const QString& currentDir);

class QtUiServices final : public UiServices {
public:
    // Dialogs are owned by parent, or by the active window when there is none.
    explicit QtUiServices(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    // Shows the program's own windows (the text window) as children of the main window; without
    // it they open on their own.
    void setChildWindowHost(std::function<void(QWidget*)> host) { m_childHost = std::move(host); }

    MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFileName(const FileDialogRequest& request) override;
    QString saveFileName(const FileDialogRequest& request) override;
    bool openDocument(const QString& path) override;
    // Always the program's own text window: an editor named by $VISUAL or $EDITOR may need a
    // terminal the program does not have, end at once and show nothing.
    bool editTextFile(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    // The desktop has no help viewer for numbered topics: the file opens at its start.
    HelpOutcome showHelp(const QString& helpFile, long context, bool tellNotShown = true) override;
    void beep() override;
    void setBusy(bool busy) override;
    void yieldPoint() override;

private:
    QWidget* dialogParent() const;
    QString titleOrAppName(const QString& title) const;

    QPointer<QWidget> m_parent;
    std::function<void(QWidget*)> m_childHost;
    int m_busyDepth = 0;
};

} // namespace tavir
