#include "FreeFormatReader.h"

#include <cmath>
#include <utility>

namespace tavir {

FreeFormatReader::FreeFormatReader(QString content) : m_text(std::move(content)) {}

bool FreeFormatReader::isLineEnd(qsizetype i) const
{
    return i < m_text.size() && (m_text[i] == u'\r' || m_text[i] == u'\n');
}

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

bool FreeFormatReader::readText(QString& out)
{
    m_problem.clear();
    m_endedEarly = false;
    if (atEnd()) {
        m_problem = QStringLiteral("unexpected end of file");
        m_endedEarly = true;
        return false;
    }
    m_line = m_nextLine;
    while (m_pos < m_text.size() && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t')) ++m_pos;
    out.clear();
    if (m_pos < m_text.size() && m_text[m_pos] == u'"') {
        ++m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != u'"') {
            if (isLineEnd(m_pos)) { consumeLineEnd(); out.append(u'\n'); continue; }
            out.append(m_text[m_pos++]);
        }
        if (m_pos < m_text.size()) ++m_pos;   // closing quote
        while (m_pos < m_text.size() && m_text[m_pos] != u',' && !isLineEnd(m_pos)) ++m_pos;
    } else {
        while (m_pos < m_text.size() && m_text[m_pos] != u',' && !isLineEnd(m_pos))
            out.append(m_text[m_pos++]);
    }
    if (m_pos < m_text.size() && m_text[m_pos] == u',') ++m_pos;
    else if (isLineEnd(m_pos)) consumeLineEnd();
    return true;
}

bool FreeFormatReader::readNumber(double& out, NumberField field)
{
    m_problem.clear();
    m_endedEarly = false;
    m_outOfRange = false;
    while (m_pos < m_text.size()) {
        const QChar c = m_text[m_pos];
        if (c == u' ' || c == u'\t') ++m_pos;
        else if (isLineEnd(m_pos)) consumeLineEnd();
        else break;
    }
    if (atEnd()) {
        m_problem = QStringLiteral("unexpected end of file");
        m_endedEarly = true;
        return false;
    }
    m_line = m_nextLine;
    // The token is taken in place; one of plain Latin-1 characters (every number) is parsed
    // from a small buffer without building a string.
    const QChar* text = m_text.constData();
    const qsizetype start = m_pos;
    char latin[64];
    bool plain = true;
    while (m_pos < m_text.size()) {
        const char16_t c = text[m_pos].unicode();
        if (c == u' ' || c == u'\t' || c == u',' || c == u'\r' || c == u'\n') break;
        const qsizetype k = m_pos - start;
        if (c > 0x20 && c < 0x7F && k < qsizetype(sizeof latin)) latin[k] = static_cast<char>(c);
        else plain = false;
        ++m_pos;
    }
    const qsizetype length = m_pos - start;
    m_itemStart = start;
    m_itemLength = length;
    while (m_pos < m_text.size() && (text[m_pos] == u' ' || text[m_pos] == u'\t')) ++m_pos;
    if (m_pos < m_text.size() && text[m_pos] == u',') ++m_pos;
    else if (isLineEnd(m_pos)) consumeLineEnd();

    if (length == 0) {   // an empty item between two commas
        out = 0;
        return true;
    }
    return plain ? parseNumber(latin, latin + length, out, &m_problem, field, &m_outOfRange)
                 : parseNumber(item(), out, &m_problem, field, &m_outOfRange);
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

bool FreeFormatReader::readLine(QString& out)
{
    m_problem.clear();
    m_endedEarly = false;
    if (atEnd()) {
        m_problem = QStringLiteral("unexpected end of file");
        m_endedEarly = true;
        return false;
    }
    m_line = m_nextLine;
    out.clear();
    while (m_pos < m_text.size() && !isLineEnd(m_pos)) out.append(m_text[m_pos++]);
    if (isLineEnd(m_pos)) consumeLineEnd();
    return true;
}

} // namespace tavir
