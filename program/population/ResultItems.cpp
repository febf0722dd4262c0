#include "ResultItems.h"

#include "NumberText.h"

#include <cmath>
#include <limits>

namespace tavir {

namespace {

QString outsideText(double v, double lo, double hi)
{
    return QStringLiteral("%1 is outside %2..%3").arg(v, 0, 'g', 10).arg(lo, 0, 'g', 10).arg(hi, 0, 'g', 10);
}

} // namespace

QString itemReal(double v) { return printNumber(v, 15); }
QString itemSingle(float v) { return printNumber(v, 7); }
QString itemWhole(long v) { return printNumber(static_cast<double>(v)); }

QString singleRangeProblem(double v)
{
    if (!std::isfinite(v)) return QStringLiteral("the value is not a finite number");
    if (std::fabs(v) > std::numeric_limits<float>::max())
        return QStringLiteral("%1 is outside the single-precision range").arg(v, 0, 'g', 10);
    return {};
}

double ItemReader::real(const char* field)
{
    double v = 0;
    if (!m_ok) return 0;
    if (!m_r.readNumber(v)) fail(m_r.atEnd() ? QStringLiteral("the file ends early") : m_r.problem(), field);
    else if (!std::isfinite(v)) fail(QStringLiteral("the value is not a finite number"), field);
    return m_ok ? v : 0;
}

double ItemReader::realInSingleRange(const char* field)
{
    const double v = real(field);
    if (!m_ok) return 0;
    const QString why = singleRangeProblem(v);
    if (!why.isEmpty()) {
        fail(why, field);
        return 0;
    }
    return v;
}

float ItemReader::single(const char* field)
{
    return static_cast<float>(realInSingleRange(field));
}

double ItemReader::real(const char* field, double lo, double hi)
{
    const double v = real(field);
    if (m_ok && !(v >= lo && v <= hi)) fail(outsideText(v, lo, hi), field);
    return m_ok ? v : 0;
}

float ItemReader::single(const char* field, double lo, double hi)
{
    const float v = single(field);
    if (m_ok && !(v >= lo && v <= hi)) fail(outsideText(v, lo, hi), field);
    return m_ok ? v : 0;
}

int ItemReader::whole(const char* field, long lo, long hi)
{
    long v = 0;
    if (!m_ok) return 0;
    if (!m_r.readInt(v)) fail(m_r.atEnd() ? QStringLiteral("the file ends early") : m_r.problem(), field);
    else if (v < lo || v > hi) fail(QStringLiteral("%1 is outside %2..%3").arg(v).arg(lo).arg(hi), field);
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
