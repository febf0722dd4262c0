/*
 * Reads comma-, blank- and line-separated values one at a time from a text held whole in memory.
 * Every read moves the shared position past its item and the separator after it, so calls must
 * follow the order of the values. Texts, numbers and whole lines may be mixed, but they end
 * differently: blanks end a number, not a text. A read that returns false leaves its reason in
 * m_problem.
 */
#include "FreeFormatReader.h"

#include <cmath>
#include <utility>

namespace tavir {

FreeFormatReader::FreeFormatReader(QString content) : m_text(std::move(content)) {}

bool FreeFormatReader::isLineEnd(qsizetype i) const
{
    return i < m_text.size() && (m_text[i] == u'\r' || m_text[i] == u'\n');
}

// Takes CR, LF or CR LF as one line end, so the line count rises once for each. Callers check
// isLineEnd() first, because the count rises even if nothing is consumed.
void FreeFormatReader::consumeLineEnd()
{
    if (m_pos < m_text.size() && m_text[m_pos] == u'\r') {
        ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == u'\n') ++m_pos;
    } else if (m_pos < m_text.size() && m_text[m_pos] == u'\n') {
        ++m_pos;
    }
    ++m_nextLine;
}

bool FreeFormatReader::startItem()
{
    m_problem.clear();
    m_endedEarly = false;
    if (atEnd()) {
        m_problem = QStringLiteral("unexpected end of file");
        m_endedEarly = true;
        return false;
    }
    m_line = m_nextLine;
    return true;
}

// A text item into out, or passed over when out is null.
bool FreeFormatReader::text(QString* out)
{
    if (!startItem()) return false;
    const QStringView all(m_text);
    while (m_pos < all.size() && (all[m_pos] == u' ' || all[m_pos] == u'\t')) ++m_pos;
    if (out) out->clear();
    if (m_pos < all.size() && all[m_pos] == u'"') {
        // Line ends inside the quotes are kept, each as one LF.
        qsizetype from = ++m_pos;
        while (m_pos < all.size() && all[m_pos] != u'"') {
            if (!isLineEnd(m_pos)) {
                ++m_pos;
                continue;
            }
            // Copies the run up to the break before consumeLineEnd() moves on; the next run starts
            // after it.
            if (out) out->append(all.sliced(from, m_pos - from)).append(u'\n');
            consumeLineEnd();
            from = m_pos;
        }
        if (out) out->append(all.sliced(from, m_pos - from));
        if (m_pos < all.size()) ++m_pos;   // closing quote
        while (m_pos < all.size() && all[m_pos] != u',' && !isLineEnd(m_pos)) ++m_pos;
    } else {
        const qsizetype from = m_pos;
        while (m_pos < all.size() && all[m_pos] != u',' && !isLineEnd(m_pos)) ++m_pos;
        if (out) *out = all.sliced(from, m_pos - from).toString();
    }
    // Takes one separator only: after "a," at a line's end, the next text is empty and uses up the
    // line end.
    if (m_pos < all.size() && all[m_pos] == u',') ++m_pos;
    else if (isLineEnd(m_pos)) consumeLineEnd();
    return true;
}

bool FreeFormatReader::readText(QString& out)
{
    return text(&out);
}

bool FreeFormatReader::skipText()
{
    return text(nullptr);
}

bool FreeFormatReader::readNumber(double& out, NumberField field)
{
    m_outOfRange = false;
    const QStringView all(m_text);
    while (m_pos < all.size()) {
        if (all[m_pos] == u' ' || all[m_pos] == u'\t') ++m_pos;
        else if (isLineEnd(m_pos)) consumeLineEnd();
        else break;
    }
    // Comes after the skipping, so trailing blank lines count as end of file and m_line is the
    // line holding the number.
    if (!startItem()) return false;
    const qsizetype start = m_pos;
    while (m_pos < all.size()) {
        const QChar c = all[m_pos];
        if (c == u' ' || c == u'\t' || c == u',' || c == u'\r' || c == u'\n') break;
        ++m_pos;
    }
    m_itemStart = start;
    m_itemLength = m_pos - start;
    while (m_pos < all.size() && (all[m_pos] == u' ' || all[m_pos] == u'\t')) ++m_pos;
    // In "5 , 6" this comma belongs to the 5; left behind, it would make the next read an empty
    // item.
    if (m_pos < all.size() && all[m_pos] == u',') ++m_pos;
    else if (isLineEnd(m_pos)) consumeLineEnd();

    // "1,,2" therefore reads as 1, 0, 2.
    if (m_itemLength == 0) {   // an empty item between two commas
        out = 0;
        return true;
    }
    // The position is already past the item, so after a failed parse the next read goes on with
    // the following item.
    return parseNumber(item(), out, &m_problem, field, &m_outOfRange);
}

bool FreeFormatReader::readNumber(float& out)
{
    double d = 0;
    if (!readNumber(d, NumberField::Single)) return false;
    // Beyond about 3.4E+38 a single-precision field would hold infinity, which no writer
    // prints back: refused, and the field keeps its value.
    if (!fitsSingle(d)) {
        m_problem = outOfRangeProblem(item(), NumberField::Single);
        m_outOfRange = true;
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool FreeFormatReader::readInt(long& out)
{
    double d = 0;
    if (!readNumber(d, NumberField::Whole)) return false;
    if (d != std::floor(d)) {
        m_problem = quotedItem(item()) + QStringLiteral(" is not a whole number");
        return false;
    }
    // Limits long to what the int overload can cast without loss; the range is symmetric, so
    // -2147483648 is refused.
    if (std::fabs(d) > 2147483647.0) {
        m_problem = outOfRangeProblem(item(), NumberField::Whole);
        m_outOfRange = true;
        return false;
    }
    out = static_cast<long>(d);
    return true;
}

bool FreeFormatReader::readInt(int& out)
{
    long l = 0;
    if (!readInt(l)) return false;
    out = static_cast<int>(l);
    return true;
}

// Takes the rest of the current line, commas and quotes included, as a view into m_text that must
// not outlive the reader.
bool FreeFormatReader::readLine(QStringView& out)
{
    if (!startItem()) return false;
    const qsizetype from = m_pos;
    while (m_pos < m_text.size() && !isLineEnd(m_pos)) ++m_pos;
    out = QStringView(m_text).sliced(from, m_pos - from);
    if (isLineEnd(m_pos)) consumeLineEnd();
    return true;
}

} // namespace tavir
