#pragma once
// Text files as the program keeps them: Windows-1252 characters, CRLF line ends on
// writing; reading accepts CRLF, LF and a lone CR.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavir {

QString decodeWindows1252(const QByteArray& bytes);
// Characters outside Windows-1252 become '?'.
QByteArray encodeWindows1252(const QString& text);
// True when every character of text has a Windows-1252 code (it survives a save unchanged).
bool fitsWindows1252(const QString& text);

// Reads a whole file; false (with a reason in error) when it cannot be read.
bool readTextFile(const QString& path, QString& content, QString* error = nullptr);
// Splits text into lines at CRLF, LF or CR; a final line end does not start a new line.
QStringList splitLines(const QString& content);
bool readTextLines(const QString& path, QStringList& lines, QString* error = nullptr);

// Writes lines, each ended by CRLF, through an atomic save: on failure the old file
// stays as it was and error says why.
bool writeTextLines(const QString& path, const QStringList& lines, QString* error = nullptr);
bool writeTextFile(const QString& path, const QString& content, QString* error = nullptr);

} // namespace tavir
