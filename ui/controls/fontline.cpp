/*
 * Measures a font in fractional pixels and rounds only the sum, so 11.2 and 3.1 give 15.
 */
#include "ui/controls/fontline.h"

#include <QFontMetricsF>
#include <cmath>

int FontLineHeight(const QFont &Font)
{
    const QFontMetricsF metrics(Font);
    return int(std::ceil(metrics.ascent() + metrics.descent()));
}
