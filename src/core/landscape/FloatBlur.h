#pragma once

#include "FloatPixel.h"

class QImage;

// A Gaussian blur for float images (RGBA32FPx4) whose cost does not grow
// with sigma: three box passes per axis, each box widened by a fractional
// end weight so the passes add up to exactly sigma's variance. Pixels
// beyond the image count as transparent, so give the image room to spread.
namespace FloatBlur {
// `scratch` holds at least width × height pixels.
void blur(QImage &image, double sigma, FloatPixel *scratch);
}
