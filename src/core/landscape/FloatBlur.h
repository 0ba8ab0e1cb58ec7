#pragma once

#include "FloatPixel.h"

#include <cstddef>

class QImage;

// A Gaussian blur for float images (RGBA32FPx4) whose cost does not grow
// with sigma: three box passes per axis, each box widened by a fractional
// end weight so the passes add up to exactly sigma's variance. Pixels
// beyond the image count as transparent, so give the image room to spread.
namespace FloatBlur {
// Columns are blurred this many at a time, in two small buffers that stay in cache.
constexpr int strip = 32;
// Room `scratch` must have for an image `height` pixels high.
constexpr size_t scratchPixels(int height) { return 2 * strip * size_t(height); }
void blur(QImage &image, double sigma, FloatPixel *scratch);
}
