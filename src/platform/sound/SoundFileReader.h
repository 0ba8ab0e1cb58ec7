#pragma once

#include "core/sound/SoundEngine.h"

#include <functional>

struct sf_private_tag;

// A sound file read whole with libsndfile (WAV, Ogg Vorbis and whatever
// else it knows). Opening reads only the header, so the caller can tell at
// once whether there is anything to play and read the rest elsewhere.
class SoundFileReader
{
public:
    explicit SoundFileReader(const QString &path);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader &) = delete;
    SoundFileReader &operator=(const SoundFileReader &) = delete;

    // Opened, with at least one frame in a format it can decode.
    bool isOpen() const { return m_file != nullptr; }
    // Every sample as float, in the file's rate and channels. Stops early
    // (returning what it has) at a read error or once `wanted` says no.
    SoundClip readAll(const std::function<bool()> &wanted = {});

private:
    sf_private_tag *m_file = nullptr;
    int m_sampleRate = 0;
    int m_channels = 0;
};
