/*
 * Turns a real into a bounded int, testing NaN and range first so the cast cannot overflow.
 */
#include "Counts.h"

#include <algorithm>
#include <cmath>

namespace tavir {

int roundedCount(double value, int lo, int hi)
{
    if (std::isnan(value) || value < lo) return lo;
    if (value > hi) return hi;
    return static_cast<int>(std::clamp(std::nearbyint(value), double(lo), double(hi)));
}

} // namespace tavir
