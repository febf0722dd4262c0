/*
 * Formats numbers as blank-separated items and reads such items back one at a time, checking each
 * against its kind and range. Every refusal ends in fail(), which clears m_ok. From then on the
 * reads return 0, or false, without consuming anything, so a caller may read a whole record and
 * test ok() once at the end.
 */
#include "ResultItems.h"

#include "NumberText.h"

namespace tavir {

QString itemReal(double v) { return printNumber(v, 15); }
QString itemSingle(float v) { return printNumber(v, 7); }
// A minus takes the sign position itself: 5 gives " 5 " and -5 gives "-5 ".
QString itemWhole(long v)
{
    // A plain decimal integer however many digits it has.
    return (v < 0 ? QString() : QStringLiteral(" ")) + QString::number(v) + QLatin1Char(' ');
}

QString itemErrorText(const ItemError& err)
{
    // The text goes in last, so a percent sign in a quoted item is not taken for a place marker.
    return err.line > 0 ? QStringLiteral("line %1: %2").arg(err.line).arg(err.text) : err.text;
}

QString ItemReader::outside(const Range& range) const
{
    return outsideRangeProblem(m_r.item(), range.lo, range.hi);
}

void ItemReader::refuseRead(QAnyStringView field, const Range* own)
{
    // Asked first, since there is then no item to quote. Callers come here only while m_ok holds,
    // so the flag set below belongs to this failure.
    if (m_r.endedEarly()) {
        fail(QStringLiteral("the file ends early"), field);
        m_err.endedEarly = true;
        return;
    }
    // A number beyond its kind is named against the field's own range when it has one.
    fail(own && m_r.outOfRange() ? outside(*own) : m_r.problem(), field);
}

double ItemReader::number(QAnyStringView field, NumberField kind, const Range* own)
{
    double v = 0;
    if (!m_ok) return 0;
    if (!m_r.readNumber(v, kind)) refuseRead(field, own);
    return m_ok ? v : 0;
}

double ItemReader::real(QAnyStringView field)
{
    return number(field, NumberField::Double);
}

double ItemReader::realInSingleRange(QAnyStringView field)
{
    const double v = number(field, NumberField::Single);
    if (m_ok && !fitsSingle(v)) fail(outOfRangeProblem(m_r.item(), NumberField::Single), field);
    return m_ok ? v : 0;
}

float ItemReader::single(QAnyStringView field)
{
    return static_cast<float>(realInSingleRange(field));
}

double ItemReader::real(QAnyStringView field, double lo, double hi)
{
    const Range range{lo, hi};
    const double v = number(field, NumberField::Double, &range);
    // Negated so that a NaN, which fails both comparisons, would be refused too.
    if (m_ok && !(v >= lo && v <= hi)) fail(outside(range), field);
    return m_ok ? v : 0;
}

float ItemReader::single(QAnyStringView field, double lo, double hi)
{
    const Range range{lo, hi};
    const double d = number(field, NumberField::Single, &range);
    // Compared as the field holds it.
    const float v = static_cast<float>(d);
    // With hi = 1, 1.00000001 becomes the float 1 and passes, though real() would refuse it.
    if (m_ok && !(fitsSingle(d) && v >= lo && v <= hi)) fail(outside(range), field);
    return m_ok ? v : 0;
}

int ItemReader::whole(QAnyStringView field, long lo, long hi)
{
    long v = 0;
    if (!m_ok) return 0;
    const Range range{double(lo), double(hi)};
    if (!m_r.readInt(v)) refuseRead(field, &range);
    else if (v < lo || v > hi) fail(outside(range), field);
    return m_ok ? static_cast<int>(v) : 0;
}

bool ItemReader::animalNumber(QAnyStringView field, NumberField kind, long due, double& number)
{
    number = 0;
    if (!m_ok) return false;
    bool read = false;
    if (kind == NumberField::Whole) {
        long v = 0;
        read = m_r.readInt(v);
        number = static_cast<double>(v);
    } else {
        read = m_r.readNumber(number, kind);
    }
    // True means only that a number was read; comparing it with due is left to the caller.
    if (read) return true;
    if (!m_r.endedEarly() && m_r.outOfRange()) failNotDue(field, due);
    else refuseRead(field, nullptr);
    return false;
}

void ItemReader::failNotDue(QAnyStringView field, long due)
{
    // Without this, a later call would set notDue on an earlier, unrelated failure.
    if (!m_ok) return;
    fail(quotedNumber(m_r.item()) + QStringLiteral(" where %1 was due").arg(due), field);
    m_err.notDue = true;
}

void ItemReader::fail(const QString& why, QAnyStringView field, int line)
{
    if (!m_ok) return;
    m_ok = false;
    m_err.line = line ? line : m_r.line();
    m_err.field = field.toString();
    m_err.text = field.isEmpty() ? why : m_err.field + QStringLiteral(": ") + why;
}

} // namespace tavir
