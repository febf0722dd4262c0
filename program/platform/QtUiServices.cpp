/*
 * Puts up dialogs, opens documents and starts programs through Qt. The free functions first bring
 * filters, file names and message texts into the form the dialogs need, and the class methods pass
 * their arguments through them before running a dialog or asking the desktop. showHelp() joins
 * several of these: it searches with findHelpFile(), opens with openDocument() and reports through
 * message(). The object keeps a parent, a host for child windows and a count of open busy calls,
 * so each setBusy(true) needs its setBusy(false).
 */
#include "QtUiServices.h"

#include "TextFileWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include <algorithm>

namespace tavir {

QString qtFileFilter(const QString& filter)
{
    if (!filter.contains(u'|')) return filter;
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Fields go in pairs, description then patterns: "Text|*.txt;*.dat|All|*.*" gives "Text (*.txt
    // *.dat);;All (*)". With an odd number of fields the last description has no patterns and gets
    // "*".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        if (i + 1 < parts.size())
            for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts))
                patterns << (p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : p.trimmed());
        // A "|" at the very end leaves one empty field, which must not become a filter of its own.
        if (description.isEmpty() && patterns.isEmpty()) continue;
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        const QString list = u'(' + patterns.join(u' ') + u')';
        // Qt reads the patterns from the last brackets, so "Files (*.tvr)" needs no second copy.
        out << (description.endsWith(list) ? description : (description + u' ' + list).trimmed());
    }
    return out.join(QLatin1String(";;"));
}

QString withDefaultExtension(const QString& name, const QString& ext)
{
    QString e = ext.trimmed();
    if (e.startsWith(u'.')) e.remove(0, 1);
    // The suffix is what follows the last dot of the file name, so "run.1" counts as having one
    // and stays. "run." has an empty suffix and gets only the letters: "run.txt", not "run..txt".
    if (name.isEmpty() || e.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
    return name.endsWith(u'.') ? name + e : name + u'.' + e;
}

QString openNameWithDefaultExtension(const QString& name, const QString& ext)
{
    // An empty name is a cancelled dialog and must stay empty for the caller to see it.
    if (name.isEmpty() || QFileInfo::exists(name)) return name;
    const QString with = withDefaultExtension(name, ext);
    return QFileInfo::exists(with) ? with : name;
}

QString dialogStartPath(const FileDialogRequest& request)
{
    if (request.fileName.isEmpty()) return request.startDir;
    // An absolute file name already holds its folder, so the starting folder is ignored.
    if (request.startDir.isEmpty() || QDir::isAbsolutePath(request.fileName)) return request.fileName;
    return QDir(request.startDir).filePath(request.fileName);
}

QString messageBoxText(const QString& text)
{
    QString t = text;
    // The pair goes first; in the other order each "\r\n" would become two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

bool trimCentredLines(QString& text)
{
    QStringList lines = text.split(u'\n');
    // Empty lines between the others do not count against centring, but one line of text starting
    // at the margin does. A single line is never treated as centred, even with a blank in front.
    const bool centred = lines.size() > 1 && std::all_of(lines.cbegin(), lines.cend(), [](const QString& l) {
        return l.trimmed().isEmpty() || l.startsWith(u' ');
    });
    if (!centred) return false;
    for (QString& l : lines) l = l.trimmed();
    text = lines.join(u'\n');
    return true;
}

QString findHelpFile(const QString& name, const QString& programDir, const QString& currentDir)
{
    if (name.isEmpty()) return {};
    if (QDir::isAbsolutePath(name)) return QFileInfo::exists(name) ? name : QString();
    for (const QString& dir : {programDir, currentDir}) {
        // QDir takes an empty path as the current folder, so an unknown folder is skipped rather
        // than searched under another name.
        if (dir.isEmpty()) continue;
        const QString path = QDir(dir).filePath(name);
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

QWidget* QtUiServices::dialogParent() const
{
    // The QPointer turns null when the parent is deleted, so a dialog then falls back to the
    // active window instead of using a dangling pointer. With no active window either, the dialog
    // has no parent.
    return m_parent ? m_parent.data() : QApplication::activeWindow();
}

QString QtUiServices::titleOrAppName(const QString& title) const
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

MsgAnswer QtUiServices::message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MsgIcon::None: qtIcon = QMessageBox::NoIcon; break;
    case MsgIcon::Information: qtIcon = QMessageBox::Information; break;
    case MsgIcon::Warning: qtIcon = QMessageBox::Warning; break;
    case MsgIcon::Stop: qtIcon = QMessageBox::Critical; break;
    case MsgIcon::Question: qtIcon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons qtButtons = QMessageBox::Ok;
    switch (buttons) {
    case MsgButtons::Ok: qtButtons = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: qtButtons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: qtButtons = QMessageBox::Yes | QMessageBox::No; break;
    }
    // Line ends are made plain "\n" first because trimCentredLines() splits on that character
    // alone.
    QString shown = messageBoxText(text);
    // Blanks do not centre a line in a proportional font: the label does.
    const bool centred = trimCentredLines(shown);
    QMessageBox box(qtIcon, titleOrAppName(title), shown, qtButtons, dialogParent());
    // Without this Qt guesses the format, and a text with "<" in it could be read as markup.
    box.setTextFormat(Qt::PlainText);
    // The label is looked up by the object name Qt gives it. If none is found, the trimmed text is
    // still shown, with the box's usual alignment.
    if (centred)
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 18);
        }
    const int result = box.exec();
    // Cancel has no case here: it drops to the second switch, which gives MsgAnswer::Cancel for
    // the one button set that has it.
    switch (result) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: break;
    }
    // Closed with Escape or the title bar.
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::OkCancel: return MsgAnswer::Cancel;
    case MsgButtons::YesNo: return MsgAnswer::No;
    }
    return MsgAnswer::Cancel;
}

std::optional<QString> QtUiServices::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(), titleOrAppName(title), messageBoxText(prompt),
                                               QLineEdit::Normal, defaultText, &ok);
    // Only ok tells a cancelled box from an empty answer: an empty text that was accepted comes
    // back as an empty string, not as nullopt.
    if (!ok) return std::nullopt;
    return text;
}

QString QtUiServices::openFileName(const FileDialogRequest& request)
{
    const QString name = QFileDialog::getOpenFileName(dialogParent(), request.title, dialogStartPath(request),
                                                      qtFileFilter(request.filter));
    return openNameWithDefaultExtension(name, request.defaultExt);
}

QString QtUiServices::saveFileName(const FileDialogRequest& request)
{
    QFileDialog dialog(dialogParent(), request.title, dialogStartPath(request), qtFileFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the extension itself, so it asks about the file that will be replaced.
    QString ext = request.defaultExt.trimmed();
    // Takes the dot off just as withDefaultExtension() does, so ".txt" and "txt" mean the same to
    // the dialog and to the call below.
    if (ext.startsWith(u'.')) ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return withDefaultExtension(dialog.selectedFiles().constFirst(), request.defaultExt);
}

bool QtUiServices::openDocument(const QString& path)
{
    const QFileInfo info(path);
    // A folder or a missing file is refused before the desktop is asked. The absolute path below
    // is needed because a file URL does not refer to the current folder.
    if (!info.isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool QtUiServices::editTextFile(const QString& path)
{
    // A desktop handler may accept the file and show nothing, so the program shows it itself.
    return showTextFileWindow(*this, QFileInfo(path).absoluteFilePath(), m_childHost) != nullptr;
}

bool QtUiServices::startProgram(const QString& program, const QStringList& arguments)
{
    if (program.trimmed().isEmpty()) return false;
    // The program runs on its own and may outlive this one; the result says whether it started,
    // not how it ended.
    return QProcess::startDetached(program, arguments);
}

HelpOutcome QtUiServices::showHelp(const QString& helpFile, long, bool tellNotShown)
{
    // The name is tried in the program's folder first, so a copy there wins over one in the
    // current folder.
    const QString path = findHelpFile(helpFile, QCoreApplication::applicationDirPath(), QDir::currentPath());
    // A missing file is reported whatever tellNotShown says; the flag governs only the message for
    // a file that was found but did not open.
    if (path.isEmpty()) {
        message(QStringLiteral("The help file \"%1\" was not found beside the program or in the current folder.").arg(helpFile),
                MsgButtons::Ok, MsgIcon::Warning, {});
        return HelpOutcome::Missing;
    }
    if (openDocument(path)) return HelpOutcome::Shown;
    if (tellNotShown)
        message(QStringLiteral("The help file \"%1\" could not be opened.").arg(path), MsgButtons::Ok, MsgIcon::Warning, {});
    return HelpOutcome::NotShown;
}

void QtUiServices::beep() { QApplication::beep(); }

void QtUiServices::setBusy(bool busy)
{
    // One override cursor for the outermost call; an unpaired "off" is ignored.
    if (busy) {
        // Qt stacks override cursors, so set and restore must match. Calls on, on, off, off take
        // the depth through 1, 2, 1, 0: the cursor is set at the first and restored at the last.
        if (m_busyDepth++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0) {
        if (--m_busyDepth == 0) QApplication::restoreOverrideCursor();
    }
}

// Handlers for waiting clicks and closes run inside this call, so the caller's state may have
// changed when it returns.
void QtUiServices::yieldPoint() { QCoreApplication::processEvents(); }

} // namespace tavir
