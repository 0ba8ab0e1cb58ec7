#pragma once

#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <sndfile.h>
#include <vector>

// Sound files for tests, written with libsndfile: sines with a whole
// number of periods loop without a seam.
namespace ToneFile {

enum class Kind { Wav16, OggVorbis };

inline std::vector<float> sine(double frequency, float amplitude, int frames, int rate = 48000)
{
    std::vector<float> samples(std::size_t(std::max(frames, 0)));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * float(std::sin(2 * std::numbers::pi * frequency * double(i) / rate));
    return samples;
}

// Writes interleaved `samples`; false when the file could not be written.
inline bool write(const QString &path, const std::vector<float> &samples, Kind kind = Kind::Wav16, int rate = 48000,
                  int channels = 1)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = kind == Kind::Wav16 ? SF_FORMAT_WAV | SF_FORMAT_PCM_16 : SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    if (kind == Kind::OggVorbis) {
        double quality = 0.9;
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    }
    // In pieces: the Vorbis encoder slows to a crawl on one large write.
    const sf_count_t frames = sf_count_t(samples.size()) / channels;
    bool written = true;
    for (sf_count_t at = 0; at < frames && written; at += 4096) {
        const sf_count_t count = std::min<sf_count_t>(4096, frames - at);
        written = sf_writef_float(file, samples.data() + at * channels, count) == count;
    }
    return sf_close(file) == 0 && written;
}

}
