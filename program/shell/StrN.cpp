#include "StrN.h"

#include "LangTexts.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>

namespace tavir {

QString strNWithMarks(int width, double value, const QString& tooLarge, const QString& tooSmall, bool leftAligned)
{
    if (width < 1) width = 1;
    if (!std::isfinite(value)) return std::isnan(value) || value > 0 ? tooLarge : tooSmall;
    const int n = value < 0 ? width - 1 : width;
    int e = 0;
    if (value != 0) e = static_cast<int>(std::floor(std::log(std::fabs(value)) / std::log(10.0)));
    if (e < 0) e = -1;
    if (e > n - 2) e -= 1;
    const int d = n - 2 - e;
    const double scale = std::pow(10.0, d);
    const float x = static_cast<float>(std::floor(value * scale + 0.5) / scale);

    QString t = numberText(x, 7);
    const double limit = std::pow(10.0, n);
    if (value > limit - 0.6) return tooLarge;
    if (value < 0.6 - limit) return tooSmall;
    if (std::fabs(x) >= 1 && t.contains(u'E')) {
        // Eight digits or more before the point: the seven-digit text takes an exponent (that
        // a field of 8 to 11 would cut), while the whole number (at most n digits) fits.
        t = QString::number(std::floor(value * scale + 0.5) / scale, 'f', std::max(d, 0));
        if (t.contains(u'.')) {
            while (t.endsWith(u'0')) t.chop(1);
            if (t.endsWith(u'.')) t.chop(1);
        }
    }
    if (leftAligned) return t.leftJustified(width, u' ');
    return t.rightJustified(width, u' ');
}

QString strN(int width, double value)
{
    return strNWithMarks(width, value, LT("MV029_0035"), LT("MV029_0036"), false);
}

QString strNLeft(int width, double value)
{
    return strNWithMarks(width, value, LT("MV029_0033"), LT("MV029_0034"), true);
}

} // namespace tavir
