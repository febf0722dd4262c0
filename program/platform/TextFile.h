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

// What a file read holds, which sets the largest size read: far above any real file of
// the kind, so that a huge or endless file is refused before it fills memory.
enum class TextFileKind {
    ParameterFile,   // *.tvr: a few kilobytes
    LanguageFile,    // *.lng
    PedigreeFile,    // tree.txt and the pedigree files of the pedigree windows
    DesireFile,
    DiversityFile,   // *.div
    InputFile,       // popsim.inp, PopsimMT.inp, PopQTL.inp
    ResultsFile,     // results files of the population simulations: tens of megabytes at most
    WorkFile,        // the libraries' and external programs' work files (evsolve.out, peddraw.txt, ...)
};
// Largest file of the kind read, in bytes.
qint64 textFileLimit(TextFileKind kind);

// Reads a whole file; false (with a reason in error, which does not name the file: the
// caller does) when it cannot be read or is larger than its kind's limit, content then unchanged. The size is checked before reading, and
// reading stops when a file grows past the limit.
bool readTextFile(const QString& path, TextFileKind kind, QString& content, QString* error = nullptr);
// A reader's refusal as the user sees it: "file: line 3: problem", or "file: problem" for a
// fault of the whole file (line 0, such as a file too large to read).
QString fileProblemText(const QString& file, int line, const QString& problem);

// Splits text into lines at CRLF, LF or CR; a final line end does not start a new line.
QStringList splitLines(const QString& content);
bool readTextLines(const QString& path, TextFileKind kind, QStringList& lines, QString* error = nullptr);

// Writes lines, each ended by CRLF, through an atomic save: on failure the old file
// stays as it was and error says why.
bool writeTextLines(const QString& path, const QStringList& lines, QString* error = nullptr);
bool writeTextFile(const QString& path, const QString& content, QString* error = nullptr);

} // namespace tavir
