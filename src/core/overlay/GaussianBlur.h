#pragma once

#include <QImage>

// A separable Gaussian blur for premultiplied ARGB images; edges repeat
// their outermost pixels, so a blurred screen keeps its colours to the rim.
namespace GaussianBlur {
QImage blurred(const QImage &image, qreal sigma);
}
