#include "FloatBlur.h"

#include <QImage>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kPasses = 3;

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

// Blurs `count` pixels spaced `stride` floats apart along one row; `line`
// is scratch space for count + 2 × (radius + 1) pixels.
void boxRow(float *pixels, int count, const Box &box, std::vector<float> &line)
{
    const int pad = box.radius + 1;
    line.assign(size_t(count + 2 * pad) * 4, 0.0f);
    std::memcpy(line.data() + pad * 4, pixels, size_t(count) * 4 * sizeof(float));
    const float *in = line.data() + pad * 4;   // in[-pad … count + pad) is addressable
    float acc[4] = {0, 0, 0, 0};
    for (int j = -box.radius; j <= box.radius; ++j)
        for (int c = 0; c < 4; ++c)
            acc[c] += in[j * 4 + c];
    for (int i = 0; i < count; ++i) {
        const float *before = in + (i - pad) * 4;
        const float *after = in + (i + pad) * 4;
        const float *leaving = in + (i - box.radius) * 4;
        for (int c = 0; c < 4; ++c) {
            pixels[i * 4 + c] = (acc[c] + box.edge * (before[c] + after[c])) * box.norm;
            acc[c] += after[c] - leaving[c];
        }
    }
}

// The same along columns, all columns at once so rows stream through the cache.
void boxColumns(const float *in, float *out, int width, int height, qsizetype stride, const Box &box,
                std::vector<float> &acc, const std::vector<float> &zero)
{
    const int n = width * 4;
    auto row = [&](int y) { return y < 0 || y >= height ? zero.data() : in + y * stride; };
    acc.assign(size_t(n), 0.0f);
    for (int y = 0; y <= box.radius && y < height; ++y) {
        const float *r = row(y);
        for (int k = 0; k < n; ++k)
            acc[k] += r[k];
    }
    for (int y = 0; y < height; ++y) {
        const float *before = row(y - box.radius - 1);
        const float *after = row(y + box.radius + 1);
        const float *leaving = row(y - box.radius);
        float *target = out + y * stride;
        for (int k = 0; k < n; ++k) {
            target[k] = (acc[k] + box.edge * (before[k] + after[k])) * box.norm;
            acc[k] += after[k] - leaving[k];
        }
    }
}

}

namespace FloatBlur {

void blur(QImage &image, double sigma)
{
    if (image.isNull() || sigma <= 0)
        return;
    Q_ASSERT(image.depth() == 128);
    const Box box = boxFor(sigma);
    const int width = image.width();
    const int height = image.height();
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(float));
    float *pixels = reinterpret_cast<float *>(image.bits());

    std::vector<float> scratch;
    for (int y = 0; y < height; ++y)
        for (int pass = 0; pass < kPasses; ++pass)
            boxRow(pixels + y * stride, width, box, scratch);

    std::vector<float> other(size_t(stride) * size_t(height));
    const std::vector<float> zero(size_t(width) * 4, 0.0f);
    boxColumns(pixels, other.data(), width, height, stride, box, scratch, zero);
    boxColumns(other.data(), pixels, width, height, stride, box, scratch, zero);
    boxColumns(pixels, other.data(), width, height, stride, box, scratch, zero);
    std::memcpy(pixels, other.data(), other.size() * sizeof(float));
}

}
