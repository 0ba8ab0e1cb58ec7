/*
 * Converts raw microphone buffers into 16 kHz mono 16-bit samples, one buffer at a time. Each call
 * prepends the carried partial frame and averages the channels into float levels. It then walks
 * those levels by the rate ratio using linear interpolation. The leftover bytes, the next position
 * and the last level go into the carry for the following call, so a stream has to pass through one
 * Carry, in order.
 */
#include "AudioConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace AudioConversion {

namespace {

int sampleBytes(SampleFormat format)
{
    switch (format) {
    case SampleFormat::UInt8:
        return 1;
    case SampleFormat::Int16:
        return 2;
    case SampleFormat::Int32:
    case SampleFormat::Float:
        return 4;
    }
    // An enum value outside the cases gives width 0, which toSpeech() treats as an unusable
    // format.
    return 0;
}

// One sample at `at` as -1 … 1.
float level(const char *at, SampleFormat format)
{
    switch (format) {
    case SampleFormat::UInt8:
        // Unsigned 8-bit audio centres on 128, so 0 maps to -1 and 255 to about 0.99.
        return (float(uint8_t(*at)) - 128.0f) / 128.0f;
    case SampleFormat::Int16: {
        int16_t value;
        // memcpy reads the sample at any byte offset, with no alignment needed.
        std::memcpy(&value, at, sizeof value);
        return float(value) / 32768.0f;
    }
    case SampleFormat::Int32: {
        int32_t value;
        std::memcpy(&value, at, sizeof value);
        return float(double(value) / 2147483648.0);
    }
    case SampleFormat::Float: {
        float value;
        std::memcpy(&value, at, sizeof value);
        // NaN or infinite input becomes silence instead of reaching the scaling and rounding.
        return std::isfinite(value) ? value : 0.0f;
    }
    }
    return 0;
}

int16_t speechSample(float value)
{
    // The value is clamped after scaling, so 1.0 gives 32767 rather than overflowing the 16-bit
    // range.
    return int16_t(std::lround(std::clamp(value * 32768.0f, -32768.0f, 32767.0f)));
}

} // namespace

QByteArray toSpeech(const QByteArray &bytes, const Format &format, Carry &carry)
{
    const int width = sampleBytes(format.sample);
    if (format.sampleRate <= 0 || format.channels <= 0 || width == 0)
        return {};
    const qsizetype frameBytes = qsizetype(width) * format.channels;

    const QByteArray data = carry.partialFrame + bytes;
    const qsizetype frames = data.size() / frameBytes;
    // Bytes of an incomplete frame wait for the next buffer; for example, a 6-byte buffer of
    // stereo Int16 keeps 2 bytes.
    carry.partialFrame = data.right(data.size() - frames * frameBytes);
    if (frames == 0)
        return {};

    std::vector<float> mono(std::size_t(frames), 0.0f);
    const char *at = data.constData();
    for (qsizetype frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < format.channels; ++channel, at += width)
            sum += level(at, format.sample);
        mono[std::size_t(frame)] = sum / float(format.channels);
    }

    // Output sample k lies at k × step input samples; position -1 … 0 falls
    // between the previous buffer's last sample and this one's first. A
    // sample needing one not yet recorded waits for the next buffer.
    const double step = double(format.sampleRate) / kSpeechRate;
    // Interpolation needs the sample after the position, so only positions below the last index
    // are produced from this buffer.
    const double end = double(frames - 1);
    double position = carry.position;
    QByteArray result;
    result.reserve(qsizetype((end - position) / step + 2) * 2);
    while (position < end) {
        const double floor = std::floor(position);
        const auto index = qsizetype(floor);
        const float fraction = float(position - floor);
        // The index can only be -1 when negative, because the carried position is at least -1; the
        // previous buffer's last level then stands in for the missing sample.
        const float before = index < 0 ? carry.last : mono[std::size_t(index)];
        const float after = mono[std::size_t(index + 1)];
        const int16_t sample = speechSample(before + (after - before) * fraction);
        result.append(reinterpret_cast<const char *>(&sample), sizeof sample);
        position += step;
    }
    // For example, 48 kHz input gives step 3; with 10 frames, end is 9 and the positions 0, 3 and
    // 6 are produced, leaving 9 - 10 = -1, so the next output falls exactly on this buffer's last
    // sample.
    carry.position = position - double(frames);
    carry.last = mono.back();
    return result;
}

}
