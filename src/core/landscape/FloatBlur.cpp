/*
 * Approximates a Gaussian blur on images of four 32-bit floats per pixel with three passes of an
 * extended box filter. Columns go first, in strips of kStrip columns, through the caller's scratch
 * buffer, which must hold 2·kStrip·height pixels. Rows follow, through two zero-padded line
 * buffers. Outside the image everything counts as transparent. boxFor picks radius and edge weight
 * so that the three passes together have variance σ².
 */
#include "FloatBlur.h"

#include "FloatPixel.h"

#include <QImage>
#include <cmath>
#include <vector>

namespace {

constexpr int kPasses = 3;
constexpr int kStrip = FloatBlur::strip;

using Pixel = FloatPixel;

// One extended box: every value within `radius` weighs 1, the two just
// beyond weigh `edge`, all divided by `norm`.
struct Box
{
    int radius;
    float edge;
    float norm;
};

Box boxFor(double sigma)
{
    // Three passes add their variances, so each gets σ²/3.
    const double variance = sigma * sigma / kPasses;
    const int radius = int(std::floor((std::sqrt(12 * variance + 1) - 1) / 2));
    const double r1 = radius + 1;
    // For σ 3 (variance 3): radius 2, edge ≈ 0.417, norm ≈ 0.171. The weights' second moment,
    // 2·(1+4) + 2·0.417·9 = 17.5, over their sum 5.833, is 3 as wanted. Small σ gives radius 0: σ
    // 0.5 gives edge ≈ 0.045.
    const double edge = (2 * radius + 1) * (radius * r1 - 3 * variance) / (6 * (variance - r1 * r1));
    return {radius, float(edge), float(1 / (2 * radius + 1 + 2 * edge))};
}

// One pass along a row: `in` and `out` hold `count` pixels with `pad`
// transparent ones before and after.
void boxRow(const Pixel *in, Pixel *out, int count, const Box &box)
{
    const int pad = box.radius + 1;
    Pixel acc = {0, 0, 0, 0};
    for (int j = -box.radius; j <= box.radius; ++j)
        acc += in[j];
    for (int i = 0; i < count; ++i) {
        out[i] = (acc + box.edge * (in[i - pad] + in[i + pad])) * box.norm;
        // Slides to i + 1: gains in[i + 1 + radius] and loses in[i − radius].
        acc += in[i + pad] - in[i - box.radius];
    }
}

// One pass along columns, all `width` columns at once so rows stream through the cache.
void boxColumns(const Pixel *in, qsizetype inStride, Pixel *out, qsizetype outStride, int width, int height,
                const Box &box, Pixel *acc, const Pixel *zero)
{
    // Rows outside the image are read from `zero`, giving transparent edges without padding
    // copies. It needs at least `width` pixels, and width never exceeds kStrip.
    auto row = [&](int y) { return y < 0 || y >= height ? zero : in + y * inStride; };
    for (int x = 0; x < width; ++x)
        acc[x] = Pixel{0, 0, 0, 0};
    for (int y = 0; y <= box.radius && y < height; ++y) {
        const Pixel *r = row(y);
        for (int x = 0; x < width; ++x)
            acc[x] += r[x];
    }
    for (int y = 0; y < height; ++y) {
        const Pixel *before = row(y - box.radius - 1);
        const Pixel *after = row(y + box.radius + 1);
        const Pixel *leaving = row(y - box.radius);
        Pixel *target = out + y * outStride;
        for (int x = 0; x < width; ++x) {
            target[x] = (acc[x] + box.edge * (before[x] + after[x])) * box.norm;
            acc[x] += after[x] - leaving[x];
        }
    }
}
}

namespace FloatBlur {

void blur(QImage &image, double sigma, FloatPixel *scratch)
{
    // A null image or σ ≤ 0 leaves the picture unchanged.
    if (image.isNull() || sigma <= 0)
        return;
    Q_ASSERT(image.depth() == 128);
    const int width = image.width();
    const int height = image.height();
    // The stride is in pixels and may exceed the width when lines are padded.
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(Pixel));
    auto *pixels = reinterpret_cast<Pixel *>(image.bits());
    const Box box = boxFor(sigma);

    // Columns in strips: image → scratch → scratch → image.
    Pixel *first = scratch;
    // `first` and `second` are strip-wide, with stride kStrip, so this offset starts the second
    // half of the scratch.
    Pixel *second = scratch + qsizetype(kStrip) * height;
    Pixel acc[kStrip];
    const Pixel zero[kStrip] = {};
    for (int left = 0; left < width; left += kStrip) {
        const int strip = std::min(kStrip, width - left);
        boxColumns(pixels + left, stride, first, kStrip, strip, height, box, acc, zero);
        boxColumns(first, kStrip, second, kStrip, strip, height, box, acc, zero);
        // The third pass writes back into the same columns it first read, after both intermediate
        // passes are done.
        boxColumns(second, kStrip, pixels + left, stride, strip, height, box, acc, zero);
    }

    // Rows: image → padded line → line → line → image.
    const int pad = box.radius + 1;
    // boxRow writes only inside the line, never into the padding, so the padding stays zero for
    // every row.
    std::vector<Pixel> lineA(size_t(width + 2 * pad), Pixel{0, 0, 0, 0});
    std::vector<Pixel> lineB(lineA);
    Pixel *a = lineA.data() + pad;
    Pixel *b = lineB.data() + pad;
    for (int y = 0; y < height; ++y) {
        // Image rows have no padding, so each is copied into the padded line first. The last pass
        // writes straight back into the row.
        std::copy_n(pixels + y * stride, width, a);
        boxRow(a, b, width, box);
        boxRow(b, a, width, box);
        boxRow(a, pixels + y * stride, width, box);
    }
}

}
