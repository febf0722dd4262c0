#pragma once
// Window sizes and positions are given in twips; the screen is taken at 96 dpi, where a
// pixel is 15 twips. Every conversion goes through these two functions.

namespace tavir {

inline constexpr int TwipsPerPixel = 15;

// Rounds to the nearest pixel (halves away from zero), so 7200 twips is 480 pixels.
constexpr int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

constexpr double twipsToPixels(double twips) { return twips / TwipsPerPixel; }

constexpr int pixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }

} // namespace tavir
