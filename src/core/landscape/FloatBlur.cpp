#include "FloatBlur.h"

#include "FloatPixel.h"

#include <QImage>
#include <cmath>
#include <vector>

namespace {

constexpr int kPasses = 3;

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
    const double variance = sigma * sigma / kPasses;
    const int radius = int(std::floor((std::sqrt(12 * variance + 1) - 1) / 2));
    const double r1 = radius + 1;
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
        acc += in[i + pad] - in[i - box.radius];
    }
}

// One pass along columns, all columns at once so rows stream through the cache.
void boxColumns(const Pixel *in, Pixel *out, int width, int height, qsizetype stride, const Box &box, Pixel *acc,
                const Pixel *zero)
{
    auto row = [&](int y) { return y < 0 || y >= height ? zero : in + y * stride; };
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
        Pixel *target = out + y * stride;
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
    if (image.isNull() || sigma <= 0)
        return;
    Q_ASSERT(image.depth() == 128);
    const int width = image.width();
    const int height = image.height();
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(Pixel));
    Q_ASSERT(stride == width);
    auto *pixels = reinterpret_cast<Pixel *>(image.bits());
    const Box box = boxFor(sigma);

    // Columns: image → scratch → image → scratch.
    Pixel *other = scratch;
    const std::vector<Pixel> zero(size_t(width), Pixel{0, 0, 0, 0});
    std::vector<Pixel> acc(static_cast<size_t>(width));
    boxColumns(pixels, other, width, height, stride, box, acc.data(), zero.data());
    boxColumns(other, pixels, width, height, stride, box, acc.data(), zero.data());
    boxColumns(pixels, other, width, height, stride, box, acc.data(), zero.data());

    // Rows: other → padded line → line → line → image.
    const int pad = box.radius + 1;
    std::vector<Pixel> first(size_t(width + 2 * pad), Pixel{0, 0, 0, 0});
    std::vector<Pixel> second(first);
    Pixel *a = first.data() + pad;
    Pixel *b = second.data() + pad;
    for (int y = 0; y < height; ++y) {
        std::copy_n(other + y * stride, width, a);
        boxRow(a, b, width, box);
        boxRow(b, a, width, box);
        boxRow(a, pixels + y * stride, width, box);
    }
}

}
