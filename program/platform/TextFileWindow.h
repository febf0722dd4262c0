#pragma once
// The program's own plain-text window: a text file (a library's report, a simulation's input
// file) shown for reading and editing, the one editor the program knows the user sees. Save
// writes the text back in the file's own line ends and Windows-1252 bytes; a failed save says
// why and leaves the file as it was.

#include <QString>
#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace tavir {

class UiServices;

// The line end a text uses: the first one in it ("\r\n", "\n" or "\r"); "\r\n" when it has none.
QString lineEndOf(const QString& text);

class TextFileWindow : public QWidget {
    Q_OBJECT
public:
    TextFileWindow(UiServices& ui, const QString& path, QWidget* parent = nullptr);

    // Reads the file into the window; false (with the reason) when it cannot be read.
    bool load(QString* error = nullptr);
    // Writes the text to the file; false after telling the user why, and then the file is unchanged.
    bool save();

    // Whether the window may close: true when its text is saved or the user agrees to drop the
    // changes; false when the user keeps them (Cancel).
    bool confirmClose();
    // The user has agreed to close (a program-wide close that asked every window first): the
    // window closes without asking again.
    void setCloseConfirmed() { m_closeConfirmed = true; }

    const QString& path() const { return m_path; }
    const QString& lineEnd() const { return m_lineEnd; }
    QPlainTextEdit* editor() const { return m_text; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void closeWindow();

    UiServices& m_ui;
    QString m_path;
    QString m_lineEnd = QStringLiteral("\r\n");
    QPlainTextEdit* m_text;
    QPushButton* m_save;
    QPushButton* m_close;
    bool m_closeConfirmed = false;
};

// Opens path in a new text window and hands it to host (the main window's child-window area), or
// shows it on its own when host is empty. Null after telling the user when the file cannot be
// read.
TextFileWindow* showTextFileWindow(UiServices& ui, const QString& path, const std::function<void(QWidget*)>& host);

} // namespace tavir
