#pragma once
// The one conversion between screen units and twips, the unit in which the
// windows' designed sizes, the stored placements and column widths are
// given: 15 twips per pixel (1440 twips per inch at 96 dots per inch), on
// Qt's device-independent pixels, so a layout keeps its proportions on a
// screen with another scale factor.

#include <QSize>
#include <QtGlobal>

class QWidget;

namespace widgets {

inline constexpr int TwipsPerPixel = 15;

// Pixels to twips; exact.
inline constexpr double PixelsToTwips(int pixels) { return double(pixels) * TwipsPerPixel; }
// Twips to the nearest whole pixel.
inline int TwipsToPixels(double twips) { return qRound(twips / TwipsPerPixel); }

// A window's designed size in twips, grown to what its laid-out contents need
// at the font in force: a window never squeezes a field below the widest
// value the field holds.
QSize DesignedSize(const QWidget& window, double widthTwips, double heightTwips);
// The same for a designed width alone.
int DesignedWidth(const QWidget& window, double widthTwips);

} // namespace widgets
