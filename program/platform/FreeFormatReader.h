#pragma once
// Reads items free-format from text: numbers separated by blanks, commas or line ends,
// and text items that end at a comma or the line end (a text in double quotes runs to
// the closing quote). Line ends may be CRLF, LF or CR.

#include <QString>

namespace tavir {

class FreeFormatReader {
public:
    explicit FreeFormatReader(QString content);

    // A text item: leading blanks skipped; ends at the next comma or line end, which is
    // consumed. A text beginning with a double quote runs to the next quote, which is
    // removed with the opening one. False only at the end of the text.
    bool readText(QString& out);
    // A number item: blanks and line ends before it skipped; ends at a blank, comma or
    // line end; then blanks and one comma or one line end are consumed. False at the
    // end of the text or when the item is not a number (problem() says which).
    bool readNumber(double& out);
    bool readNumber(float& out);  // also refuses a value beyond the single-precision range
    bool readInt(int& out);       // a whole number; a fraction is refused
    bool readInt(long& out);
    // The rest of the current line, raw; the line end is consumed.
    bool readLine(QString& out);

    bool atEnd() const { return m_pos >= m_text.size(); }
    int line() const { return m_line; }            // 1-based line of the last item read
    const QString& problem() const { return m_problem; }

private:
    bool isLineEnd(qsizetype i) const;
    void consumeLineEnd();
    QString m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_nextLine = 1;
    QString m_problem;
};

} // namespace tavir
