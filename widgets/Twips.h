#pragma once
// The one conversion between screen units and twips, the unit in which the
// windows' designed sizes, the stored placements and column widths are
// given: 15 twips per pixel (1440 twips per inch at 96 dots per inch), on
// Qt's device-independent pixels, so a layout keeps its proportions on a
// screen with another scale factor.

#include <QtGlobal>

namespace widgets {

inline constexpr int TwipsPerPixel = 15;

// Pixels to twips; exact.
inline constexpr double PixelsToTwips(int pixels) { return double(pixels) * TwipsPerPixel; }
// Twips to the nearest whole pixel.
inline int TwipsToPixels(double twips) { return qRound(twips / TwipsPerPixel); }

} // namespace widgets
