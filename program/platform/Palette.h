#pragma once
// The 16-colour palette that graphs pick their colours from, and plain RGB colours.

#include <QColor>

namespace tavir {

inline constexpr int PaletteSize = 16;

// Palette colour 0 (black) to 15 (white); an index outside 0..15 is clamped into range.
QColor qbColor(int index);

// An RGB colour; each part is clamped to 0..255.
QColor rgbColor(int r, int g, int b);

} // namespace tavir
