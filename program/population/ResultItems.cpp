#include "ResultItems.h"

#include "NumberText.h"


namespace tavir {

namespace {

QString outsideText(const QString& item, double lo, double hi)
{
    return QStringLiteral("%1 is outside %2..%3").arg(item, numberText(lo, 15), numberText(hi, 15));
}

} // namespace

QString itemReal(double v) { return printNumber(v, 15); }
QString itemSingle(float v) { return printNumber(v, 7); }
QString itemWhole(long v)
{
    // A plain decimal integer however many digits it has.
    return (v < 0 ? QString() : QStringLiteral(" ")) + QString::number(v) + QLatin1Char(' ');
}

double ItemReader::number(const char* field, NumberField kind)
{
    double v = 0;
    if (!m_ok) return 0;
    if (!m_r.readNumber(v, kind)) fail(m_r.endedEarly() ? QStringLiteral("the file ends early") : m_r.problem(), field);
    return m_ok ? v : 0;
}

double ItemReader::real(const char* field)
{
    return number(field, NumberField::Double);
}

double ItemReader::realInSingleRange(const char* field)
{
    const double v = number(field, NumberField::Single);
    if (m_ok && !fitsSingle(v)) fail(outOfRangeProblem(m_r.item(), NumberField::Single), field);
    return m_ok ? v : 0;
}

float ItemReader::single(const char* field)
{
    return static_cast<float>(realInSingleRange(field));
}

double ItemReader::real(const char* field, double lo, double hi)
{
    const double v = real(field);
    if (m_ok && !(v >= lo && v <= hi)) fail(outsideText(m_r.item(), lo, hi), field);
    return m_ok ? v : 0;
}

float ItemReader::single(const char* field, double lo, double hi)
{
    const float v = single(field);
    if (m_ok && !(v >= lo && v <= hi)) fail(outsideText(m_r.item(), lo, hi), field);
    return m_ok ? v : 0;
}

int ItemReader::whole(const char* field, long lo, long hi)
{
    long v = 0;
    if (!m_ok) return 0;
    if (!m_r.readInt(v)) fail(m_r.endedEarly() ? QStringLiteral("the file ends early") : m_r.problem(), field);
    else if (v < lo || v > hi) fail(outsideText(m_r.item(), lo, hi), field);
    return m_ok ? static_cast<int>(v) : 0;
}

void ItemReader::fail(const QString& why, const char* field, int line)
{
    if (!m_ok) return;
    m_ok = false;
    m_err.line = line ? line : m_r.line();
    m_err.field = field ? QString::fromLatin1(field) : QString();
    m_err.text = field ? m_err.field + QStringLiteral(": ") + why : why;
}

} // namespace tavir
