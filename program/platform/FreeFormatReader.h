#pragma once
// Reads items free-format from text: numbers separated by blanks, tabs, commas or line ends,
// and text items that end at a comma or the line end (a text in double quotes runs to
// the closing quote). Line ends may be CRLF, LF or CR. Any other character, a no-break space
// or a form feed among them, belongs to its item. The reader shares the text it is given and
// only reads it, so a file's text is held once, and takes each item where it lies.

#include "NumberText.h"

#include <QString>
#include <QStringView>

namespace tavir {

class FreeFormatReader {
public:
    explicit FreeFormatReader(QString content);

    // A text item: leading blanks skipped; ends at the next comma or line end, which is
    // consumed. A text beginning with a double quote runs to the next quote, which is
    // removed with the opening one. False only at the end of the text.
    bool readText(QString& out);
    // The same item passed over, nothing of it kept.
    bool skipText();
    // A number item: blanks and line ends before it skipped; ends at a blank, comma or
    // line end; then blanks and one comma or one line end are consumed. False at the
    // end of the text or when the item is not a number (problem() says which). field: the
    // kind of field it is for, whose range a number beyond any double is told against (the
    // field's own range is its reader's check).
    bool readNumber(double& out, NumberField field = NumberField::Double);
    bool readNumber(float& out);  // also refuses a value beyond the single-precision range
    bool readInt(int& out);       // a whole number; a fraction is refused
    bool readInt(long& out);
    // The last number item as written in the file, for messages that name it: a view into
    // the text, valid while the reader lives.
    QStringView item() const { return QStringView(m_text).sliced(m_itemStart, m_itemLength); }
    // The last number was refused for its size alone: beyond any double, or beyond the single
    // or whole-number range it was read for. A field with a narrower range of its own names
    // that range instead (outsideRangeProblem).
    bool outOfRange() const { return m_outOfRange; }
    // The rest of the current line, raw, as a view into the text; the line end is consumed.
    bool readLine(QStringView& out);

    bool atEnd() const { return m_pos >= m_text.size(); }
    // The last read failed because only blanks and line ends were left (a bad last item
    // also leaves the reader at the end, but is not this).
    bool endedEarly() const { return m_endedEarly; }
    int line() const { return m_line; }            // 1-based line of the last item read
    const QString& problem() const { return m_problem; }

private:
    bool startItem();   // false, with the problem set, at the end of the text
    bool isLineEnd(qsizetype i) const;
    void consumeLineEnd();
    bool text(QString* out);
    const QString m_text;   // const: reading never detaches it from the caller's copy
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_nextLine = 1;
    qsizetype m_itemStart = 0, m_itemLength = 0;
    QString m_problem;
    bool m_endedEarly = false;
    bool m_outOfRange = false;
};

} // namespace tavir
