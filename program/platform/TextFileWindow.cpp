/*
 * Shows one text file in an editor and writes it back with the line end it was read with.
 * showTextFileWindow builds the window, loads it and hands it to a host or shows it alone. load
 * turns the line ends into "\n" for the editor and remembers the file's own, which save puts back.
 * The document's modified flag ties the parts together: edits set it, load and save clear it, the
 * title's mark follows it, and closing asks only while it is set.
 */
#include "TextFileWindow.h"

#include "TextFile.h"
#include "UiServices.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tavir {

QString lineEndOf(const QString& text)
{
    const qsizetype i = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (i < 0) return QStringLiteral("\r\n");
    if (text.at(i) == u'\n') return QStringLiteral("\n");
    // The size test covers a CR that is the last character. The first line end decides for the
    // whole text: "a\nb\r\n" gives "\n", and the next save then writes "\n" throughout.
    return i + 1 < text.size() && text.at(i + 1) == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
}

TextFileWindow::TextFileWindow(UiServices& ui, const QString& path, QWidget* parent)
    : QWidget(parent), m_ui(ui), m_path(path)
{
    setObjectName(QStringLiteral("TextFileWindow"));
    setWindowTitle(QDir::toNativeSeparators(path) + QStringLiteral("[*]"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_save = new QPushButton(QStringLiteral("&Save"), this);
    m_save->setObjectName(QStringLiteral("Save"));
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("Close"));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_close, &QPushButton::clicked, this, &TextFileWindow::closeWindow);
    // The "[*]" in the title is the place where Qt shows the modified mark; message titles take it
    // out.
    connect(m_text->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(m_text, 1);

    // Room for a report's usual 80 columns and a screenful of lines.
    const QFontMetrics fm(m_text->font());
    // With digits 8 pixels wide the width is 84 * 8 + 40 = 712 pixels.
    resize(fm.horizontalAdvance(QString(84, u'0')) + 40, fm.lineSpacing() * 30 + m_save->sizeHint().height() + 30);
}

bool TextFileWindow::load(QString* error)
{
    QString content;
    if (!readTextFile(m_path, TextFileKind::WorkFile, content, error)) return false;
    m_lineEnd = lineEndOf(content);
    // The editor keeps lines apart by "\n"; save() puts the file's own line end back.
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The CRLF pairs must be gone by now: with the two replacements swapped, "a\r\nb" would become
    // "a\n\nb" and gain an empty line.
    content.replace(u'\r', u'\n');
    m_text->setPlainText(content);
    m_text->document()->setModified(false);
    setWindowModified(false);
    return true;
}

bool TextFileWindow::save()
{
    QString content = m_text->toPlainText();
    if (!fitsWindows1252(content)
        && !m_ui.askOkCancel(QStringLiteral("The text holds characters the file cannot keep; they will be saved "
                                            "as '?'.\r\rSave anyway?"),
                             windowTitle().remove(QStringLiteral("[*]")))) {
        return false;
    }
    content.replace(u'\n', m_lineEnd);
    QString why;
    if (!writeTextFile(m_path, content, &why)) {
        m_ui.warn(QStringLiteral("The file could not be written.\r%1\r\r%2\r\rThe file is unchanged.")
                      .arg(QDir::toNativeSeparators(m_path), why),
                  windowTitle().remove(QStringLiteral("[*]")));
        return false;
    }
    // Cleared only after a successful write, so after a refusal or a failure closing still asks
    // about the changes.
    m_text->document()->setModified(false);
    return true;
}

void TextFileWindow::closeWindow()
{
    // Inside the main window the frame closes, which asks this window first.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->close();
    else close();
}

bool TextFileWindow::confirmClose()
{
    // Agreeing is not remembered here. A caller that asks ahead of the close must also call
    // setCloseConfirmed, or closeEvent asks a second time.
    if (m_closeConfirmed || !m_text->document()->isModified()) return true;
    return m_ui.askOkCancel(QStringLiteral("The text has changed since it was last saved.\rClose it without saving?"),
                            windowTitle().remove(QStringLiteral("[*]")));
}

void TextFileWindow::closeEvent(QCloseEvent* event)
{
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

TextFileWindow* showTextFileWindow(UiServices& ui, const QString& path, const std::function<void(QWidget*)>& host)
{
    auto* window = new TextFileWindow(ui, path);
    QString why;
    if (!window->load(&why)) {
        // The window has no parent and has not reached the host yet, so it can be deleted at once.
        delete window;
        ui.warn(QStringLiteral("The file could not be read.\r%1\r\r%2").arg(QDir::toNativeSeparators(path), why));
        return nullptr;
    }
    if (host) {
        host(window);
    } else {
        // On its own the window has no owner and deletes itself on closing; the returned pointer
        // is good only until then.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
    return window;
}

} // namespace tavir
