/*
 * Blurs an image in two one-dimensional passes with a normalised Gaussian kernel: first along rows
 * into an intermediate image, then down that image's columns. Both passes read and write
 * premultiplied ARGB32 pixels as QRgb through scan lines, so the source is converted to that
 * format first.
 */
#include "GaussianBlur.h"

#include <cmath>
#include <vector>

namespace {

std::vector<float> kernel(qreal sigma)
{
    // The kernel reaches three sigma to each side, at least one pixel: sigma 4 gives radius 12 and
    // 25 weights, sigma 0.2 gives radius 1.
    const int radius = qMax(1, int(std::ceil(3 * sigma)));
    std::vector<float> weights(size_t(2 * radius + 1));
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const float w = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        weights[size_t(i + radius)] = w;
        sum += w;
    }
    // Normalised so the weights sum to one, which keeps overall brightness and alpha unchanged.
    for (float &w : weights)
        w /= sum;
    return weights;
}

// One pass along rows (horizontal) or columns, from `in` into `out`.
void pass(const QImage &in, QImage &out, const std::vector<float> &weights, bool horizontal)
{
    const int radius = int(weights.size() / 2);
    const int w = in.width();
    const int h = in.height();
    const int length = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                // Clamping the index repeats the edge pixel for taps that fall beyond the image.
                const int j = qBound(0, i + k, length - 1);
                const QRgb p = horizontal ? reinterpret_cast<const QRgb *>(in.constScanLine(line))[j]
                                          : reinterpret_cast<const QRgb *>(in.constScanLine(j))[line];
                const float weight = weights[size_t(k + radius)];
                acc[0] += weight * qAlpha(p);
                acc[1] += weight * qRed(p);
                acc[2] += weight * qGreen(p);
                acc[3] += weight * qBlue(p);
            }
            // Adding 0.5 before truncation rounds to nearest. acc holds alpha, red, green, blue in
            // that order, so the channels are reordered here for qRgba.
            const QRgb result = qRgba(int(acc[1] + 0.5f), int(acc[2] + 0.5f), int(acc[3] + 0.5f), int(acc[0] + 0.5f));
            if (horizontal)
                reinterpret_cast<QRgb *>(out.scanLine(line))[i] = result;
            else
                reinterpret_cast<QRgb *>(out.scanLine(i))[line] = result;
        }
    }
}

}

namespace GaussianBlur {

QImage blurred(const QImage &image, qreal sigma)
{
    // A null image or a non-positive sigma is returned unchanged, without format conversion.
    if (image.isNull() || sigma <= 0)
        return image;
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<float> weights = kernel(sigma);
    // Both targets are fully written by the passes, so neither needs a fill.
    QImage across(source.size(), QImage::Format_ARGB32_Premultiplied);
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    pass(source, across, weights, true);
    pass(across, result, weights, false);
    return result;
}

}
