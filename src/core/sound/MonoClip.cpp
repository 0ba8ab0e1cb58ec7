/*
 * Converts a decoded clip to one channel at the requested rate, averaging its channels and
 * resampling by linear interpolation.
 */
#include "MonoClip.h"

#include <algorithm>
#include <cmath>

SoundClip monoClip(const SoundClip &clip, int sampleRate, bool looping)
{
    SoundClip mono{sampleRate, 1, {}};
    // Invalid rates or channel counts give an empty clip at the requested rate.
    if (clip.channels <= 0 || clip.sampleRate <= 0 || sampleRate <= 0)
        return mono;
    // Trailing samples that do not fill a whole frame are ignored; a stereo frame (0.2, 0.4)
    // averages to 0.3.
    const std::size_t frames = clip.samples.size() / std::size_t(clip.channels);
    std::vector<float> averaged(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < clip.channels; ++channel)
            sum += clip.samples[frame * std::size_t(clip.channels) + std::size_t(channel)];
        averaged[frame] = sum / float(clip.channels);
    }
    if (clip.sampleRate == sampleRate || frames == 0) {
        mono.samples = std::move(averaged);
        return mono;
    }
    // For example, 441 frames at 44100 Hz become llround(441 × 48000 / 44100) = 480 samples, each
    // 441/480 = 0.91875 input frames apart.
    const auto length = std::size_t(std::llround(double(frames) * sampleRate / clip.sampleRate));
    // The exact ratio of the two lengths, so that a loop's last output
    // sample leads straight into its first.
    const double step = double(frames) / double(std::max<std::size_t>(length, 1));
    mono.samples.resize(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double at = double(i) * step;
        const auto before = std::min(std::size_t(at), frames - 1);
        const std::size_t after = before + 1 < frames ? before + 1 : (looping ? 0 : before);
        const auto fraction = float(at - double(before));
        mono.samples[i] = averaged[before] + (averaged[after] - averaged[before]) * fraction;
    }
    return mono;
}
