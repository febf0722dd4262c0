/*
 * Turns a palette index or three colour parts into a QColor, clamping whatever it is given so that
 * no input reads outside the table.
 */
#include "Palette.h"

#include <algorithm>
#include <array>

namespace tavir {

namespace {
struct Rgb { int r, g, b; };
constexpr std::array<Rgb, PaletteSize> Colours = {{
    {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
    {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
    {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
    {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
}};
} // namespace

QColor qbColor(int index)
{
    // The clamp must come before the cast: -1 becomes 0, while -1 cast first would be a huge
    // index.
    const Rgb& c = Colours[static_cast<std::size_t>(std::clamp(index, 0, PaletteSize - 1))];
    return QColor(c.r, c.g, c.b);
}

QColor rgbColor(int r, int g, int b)
{
    return QColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

} // namespace tavir
