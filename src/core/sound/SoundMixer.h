#pragma once

#include "core/sound/SoundEngine.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// A gain that moves to a target in a straight line, one step per sample,
// so a fade has no steps to hear.
class GainRamp
{
public:
    float value() const { return m_value; }
    // Reaches `target` after `frames` samples; at once for 0.
    void moveTo(float target, std::int64_t frames);
    // The gain for the next sample.
    float next()
    {
        if (m_done < m_total) {
            ++m_done;
            m_value = m_done == m_total ? m_to : float(m_from + (m_to - m_from) * (double(m_done) / double(m_total)));
        }
        return m_value;
    }
    // Lets `frames` samples pass without sounding.
    void skip(std::int64_t frames);

private:
    float m_value = 0;
    float m_from = 0;
    float m_to = 0;
    std::int64_t m_done = 0;
    std::int64_t m_total = 0;
};

// One endless loop as the mixer plays it. The samples (mono, at the
// mixer's rate) arrive once, from whichever thread decoded them: they are
// written before `decoded` is set and never change afterwards, so the
// mixer reads them without a lock. Everything else belongs to the lock
// the mixer runs under.
struct MixedLoop
{
    std::vector<float> samples;
    std::atomic<bool> decoded = false;

    bool playing = false;
    std::size_t position = 0;
    GainRamp gain;
};

// Sums the playing loops and the click voices into one mono stream. It
// never allocates or frees while mixing: loops are added and removed by
// their owners, and a voice keeps its clip until it plays another.
class SoundMixer
{
public:
    static constexpr int sampleRate = 48000;

    void add(MixedLoop *loop);
    void remove(MixedLoop *loop);

    // Cuts off what `voice` plays and plays `clip` (mono, at the mixer's
    // rate) at `volume`.
    void play(int voice, std::shared_ptr<const SoundClip> clip, float volume);
    // Cuts off every voice.
    void silenceVoices();

    // A loop plays (even if still silent) or a voice has samples left.
    bool sounding() const;
    // Writes the next `frames` samples to `out`. The result has bit v set
    // when voice v's clip began within them.
    std::uint32_t mix(float *out, std::size_t frames);
    // Samples mixed since the last that had anything to sound.
    std::int64_t quietFrames() const { return m_quietFrames; }

private:
    struct Voice
    {
        std::shared_ptr<const SoundClip> clip;
        std::size_t position = 0;
        float volume = 0;

        bool playing() const { return clip && position < clip->samples.size(); }
    };

    std::vector<MixedLoop *> m_loops;
    std::array<Voice, SoundEngine::voiceCount> m_voices;
    std::int64_t m_quietFrames = 0;
};
