/*
 * Turns designed twips into whole pixels, raising width and height separately to the window's
 * minimum size hint where that is larger.
 */
#include "widgets/Twips.h"

#include <QWidget>

namespace widgets {

QSize DesignedSize(const QWidget& window, double widthTwips, double heightTwips)
{
    return QSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips)).expandedTo(window.minimumSizeHint());
}

int DesignedWidth(const QWidget& window, double widthTwips)
{
    return qMax(TwipsToPixels(widthTwips), window.minimumSizeHint().width());
}

} // namespace widgets
