#pragma once
// A real taken as a count, for cores and windows alike.

namespace tavir {

// A real taken as a count (a parameter file may hold any real): rounded to the nearest
// whole number, halves to even, and kept within lo..hi; not a number counts as below lo.
int roundedCount(double value, int lo, int hi);

} // namespace tavir
