/*
 * Opens a sound file with libsndfile and keeps it only when its header shows frames, a positive
 * rate and 1 to 64 channels. readAll() then appends interleaved float frames in chunks of 8192, up
 * to a cap of ten minutes of sound.
 */
#include "SoundFileReader.h"

#include <QFile>
#include <sndfile.h>

namespace {

constexpr sf_count_t kChunkFrames = 8192;
// Our loops last a minute at most; a header claiming hours is not read
// into memory.
constexpr double kLongestSeconds = 600;

}

SoundFileReader::SoundFileReader(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return;
    if (info.frames <= 0 || info.channels <= 0 || info.channels > 64 || info.samplerate <= 0) {
        sf_close(file);
        return;
    }
    m_file = file;
    m_sampleRate = info.samplerate;
    m_channels = info.channels;
}

SoundFileReader::~SoundFileReader()
{
    if (m_file)
        sf_close(m_file);
}

SoundClip SoundFileReader::readAll(const std::function<bool()> &wanted)
{
    SoundClip clip{m_sampleRate, m_channels, {}};
    if (!m_file)
        return clip;
    // A cap in samples: a 48 kHz stereo file stops at 600 × 48000 × 2 = 57,600,000.
    const auto longest = std::size_t(kLongestSeconds * m_sampleRate) * std::size_t(m_channels);
    std::vector<float> chunk(std::size_t(kChunkFrames * m_channels));
    // `wanted` is asked before each chunk, so a refusal ends reading within one chunk.
    while (clip.samples.size() < longest && (!wanted || wanted())) {
        const sf_count_t frames = sf_readf_float(m_file, chunk.data(), kChunkFrames);
        if (frames <= 0)
            break;
        clip.samples.insert(clip.samples.end(), chunk.cbegin(), chunk.cbegin() + frames * m_channels);
    }
    // The last chunk can overshoot the cap by up to a chunk, so the excess is trimmed.
    if (clip.samples.size() > longest)
        clip.samples.resize(longest);
    return clip;
}
