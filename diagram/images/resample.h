// Bilinear resampling of bitmaps into a 24-bit destination, as page
// thumbnails are made. Rows are counted from the bottom scan line upwards,
// columns from the left; the weights are fixed-point with 8 fraction bits.
#pragma once

#include "diagram/images/export.h"

class QImage;

// Resamples Source into the whole of Destination, which must be a 24-bit
// image (QImage::Format_RGB888). Sources with 8-bit palettes, 16-bit (5-6-5),
// 15-bit (5-5-5) and 24-bit pixels are resampled; any other source is
// stretched onto the destination. Nothing happens when either image has no
// pixels; a source of 2^24 pixels or more across is refused.
ORVANE_DIAGRAM_IMAGES_EXPORT void ResampleBitmap(const QImage &Source, QImage &Destination);
