/*
 * Reads and writes whole text files stored as Windows-1252. Reading checks the size against the
 * limit for the kind of file, collects the bytes in pieces, decodes them and, if asked, splits
 * them into lines; writing joins, encodes and then swaps the finished file into place. A failure
 * returns false, puts a reason in error when that is not null, and leaves the caller's content or
 * lines as they were.
 */
#include "TextFile.h"

#include <QFile>
#include <QSaveFile>

namespace tavir {
namespace {
// Windows-1252 differs from Latin-1 only in 0x80..0x9F; 0 marks the five unused codes.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}

QString decodeWindows1252(const QByteArray& bytes)
{
    // One byte gives exactly one QChar, so the loop fills the whole uninitialised string. Byte
    // 0x80 becomes U+20AC, while the unused 0x81 stays U+0081.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *to++ = QChar(b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray encodeWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // These codes keep their own number. The five unused ones are among them so that any
        // bytes, once decoded, encode back to the same bytes.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] == 0)) {
            out.append(static_cast<char>(u));
            continue;
        }
        // Stays "?" when the table has no match. U+20AC is entry 0 and gives 0x80, but U+0080
        // itself gives "?", since its byte already means another character. A character stored as
        // a surrogate pair gives two "?".
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u && u != 0) { mapped = static_cast<char>(0x80 + i); break; }
        out.append(mapped);
    }
    return out;
}

bool fitsWindows1252(const QString& text)
{
    // A character that does not fit returns as "?" and so differs from the text, while a real "?"
    // survives the round trip.
    return decodeWindows1252(encodeWindows1252(text)) == text;
}

qint64 textFileLimit(TextFileKind kind)
{
    constexpr qint64 MB = 1024 * 1024;
    switch (kind) {
    case TextFileKind::ParameterFile: return 1 * MB;
    case TextFileKind::LanguageFile: return 16 * MB;
    case TextFileKind::PedigreeFile: return 64 * MB;
    case TextFileKind::DesireFile: return 1 * MB;
    case TextFileKind::DiversityFile: return 16 * MB;
    case TextFileKind::InputFile: return 1 * MB;
    case TextFileKind::ResultsFile: return 256 * MB;
    case TextFileKind::WorkFile: return 256 * MB;
    }
    // Reached only by a value outside the enum, which gets the smallest limit.
    return 1 * MB;
}

namespace {

QString kindName(TextFileKind kind)
{
    switch (kind) {
    case TextFileKind::ParameterFile: return QStringLiteral("a parameter file");
    case TextFileKind::LanguageFile: return QStringLiteral("a language file");
    case TextFileKind::PedigreeFile: return QStringLiteral("a pedigree file");
    case TextFileKind::DesireFile: return QStringLiteral("a Desire file");
    case TextFileKind::DiversityFile: return QStringLiteral("a diversity file");
    case TextFileKind::InputFile: return QStringLiteral("an input file");
    case TextFileKind::ResultsFile: return QStringLiteral("a results file");
    case TextFileKind::WorkFile: return QStringLiteral("a work file");
    }
    return QStringLiteral("a file");
}

// size < 0: a stream that went on past the limit. Without the file's name, which the caller
// puts in front as it does for every other reason.
QString tooLarge(TextFileKind kind, qint64 size)
{
    // A parameter file of 2097152 bytes reads "the file is 2097152 bytes long, larger than a
    // parameter file may be (1048576 bytes at most)".
    const QString limit = QString::number(textFileLimit(kind));
    const QString length = size < 0 ? QStringLiteral("longer than %1 bytes").arg(limit)
                                     : QStringLiteral("%1 bytes long").arg(size);
    return QStringLiteral("the file is %1, larger than %2 may be (%3 bytes at most); it was not read.")
        .arg(length, kindName(kind), limit);
}

} // namespace

bool readTextFile(const QString& path, TextFileKind kind, QString& content, QString* error)
{
    QFile f(path);
    // Opened without the text flag, so line ends arrive as they are in the file and splitLines()
    // deals with them.
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    const qint64 limit = textFileLimit(kind);
    // The size first: a huge (or sparse) file is refused without reading a byte of it.
    if (!f.isSequential() && f.size() > limit) {
        if (error) *error = tooLarge(kind, f.size());
        return false;
    }
    // In pieces, so that a file growing while it is read (or a stream) stops at the limit.
    constexpr qint64 Piece = 1 << 16;
    QByteArray bytes;
    // The extra piece leaves room for the last read, the one that finds the end, so the buffer
    // need not grow for it.
    if (!f.isSequential()) bytes.reserve(f.size() + Piece);
    for (;;) {
        const qint64 at = bytes.size();
        bytes.resize(at + Piece);
        const qint64 got = f.read(bytes.data() + at, Piece);
        if (got < 0) {
            if (error) *error = f.errorString();
            return false;
        }
        // A read may bring less than a full piece; the unused tail is cut off so that the next
        // piece follows on directly.
        bytes.resize(at + got);
        // A file of exactly the limit is accepted. At most one piece beyond it is held in memory
        // before the refusal.
        if (bytes.size() > limit) {
            if (error) *error = tooLarge(kind, -1);
            return false;
        }
        if (got == 0) break;
    }
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = f.errorString();
        return false;
    }
    content = decodeWindows1252(bytes);
    return true;
}

// A line number of 0 or less means the problem concerns the whole file, and the line part is left
// out.
QString fileProblemText(const QString& file, int line, const QString& problem)
{
    // One arg() over all parts: a "%2" in a file's name is no place marker.
    return line > 0 ? QStringLiteral("%1: line %2: %3").arg(file, QString::number(line), problem)
                    : QStringLiteral("%1: %2").arg(file, problem);
}

// "\r\n", "\r" and "\n" each end a line, even mixed in one file: "a\r\nb\n\nc" gives "a", "b", ""
// and "c". A break at the very end adds no empty line, and empty content gives an empty list.
QStringList splitLines(const QString& content)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(current);
            current.clear();
            // Skips the second half of a pair, which would otherwise count as an extra empty line.
            if (c == u'\r' && i + 1 < content.size() && content[i + 1] == u'\n') ++i;
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty()) lines.append(current);
    return lines;
}

bool readTextLines(const QString& path, TextFileKind kind, QStringList& lines, QString* error)
{
    QString content;
    if (!readTextFile(path, kind, content, error)) return false;
    lines = splitLines(content);
    return true;
}

bool writeTextFile(const QString& path, const QString& content, QString* error)
{
    // The bytes go to a temporary file, and the old file keeps its content until commit()
    // succeeds.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    // Characters outside Windows-1252 are written as "?" without an error; fitsWindows1252() can
    // tell beforehand.
    const QByteArray bytes = encodeWindows1252(content);
    // A short write counts as a failure, so a cut-off file never replaces a whole one.
    if (f.write(bytes) != bytes.size()) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        // The last step puts the new file in the old one's place; the system often gives no
        // reason when that fails.
        if (error) {
            *error = f.errorString();
            if (error->isEmpty() || *error == QLatin1String("Unknown error"))
                *error = QStringLiteral("The new file could not take the place of the old one.");
        }
        return false;
    }
    return true;
}

// The last line gets its "\r\n" too, so readTextLines() returns the same list as long as no line
// holds a break itself. An empty list writes an empty file.
bool writeTextLines(const QString& path, const QStringList& lines, QString* error)
{
    QString content;
    for (const QString& l : lines) {
        content += l;
        content += QStringLiteral("\r\n");
    }
    return writeTextFile(path, content, error);
}

} // namespace tavir
