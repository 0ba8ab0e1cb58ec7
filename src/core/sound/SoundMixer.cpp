/*
 * Implements the gain ramp and the mixer that sums loops and click voices into one mono buffer.
 * Owners register MixedLoop objects with add() and take them out with remove(). mix() reads each
 * playing loop through its ramp and each voice's clip from its position, advances both, and
 * reports which voices began.
 */
#include "SoundMixer.h"

#include <algorithm>

void GainRamp::moveTo(float target, std::int64_t frames)
{
    m_from = m_value;
    m_to = target;
    m_done = 0;
    // A negative length counts as zero, which jumps to the target at once.
    m_total = std::max<std::int64_t>(frames, 0);
    if (m_total == 0)
        m_value = target;
}

void GainRamp::skip(std::int64_t frames)
{
    if (m_done >= m_total)
        return;
    // Leaves one sample of the ramp for next(), which computes that value exactly and lands on
    // m_to when the ramp ends.
    m_done = std::min(m_total, m_done + frames) - 1;
    next();
}

void SoundMixer::add(MixedLoop *loop)
{
    // Adding a loop twice is ignored, so no loop is mixed twice in one block.
    if (std::find(m_loops.cbegin(), m_loops.cend(), loop) == m_loops.cend())
        m_loops.push_back(loop);
}

void SoundMixer::remove(MixedLoop *loop)
{
    m_loops.erase(std::remove(m_loops.begin(), m_loops.end(), loop), m_loops.end());
}

void SoundMixer::play(int voice, std::shared_ptr<const SoundClip> clip, float volume)
{
    if (voice < 0 || voice >= int(m_voices.size()))
        return;
    m_voices[voice] = Voice{std::move(clip), 0, volume};
}

void SoundMixer::silenceVoices()
{
    // The clips stay: letting them go here could free them on the mixing
    // thread's watch, and the next play() replaces them anyway.
    for (Voice &voice : m_voices)
        voice.position = voice.clip ? voice.clip->samples.size() : 0;
}

bool SoundMixer::sounding() const
{
    return std::any_of(m_loops.cbegin(), m_loops.cend(), [](const MixedLoop *loop) { return loop->playing; })
        || std::any_of(m_voices.cbegin(), m_voices.cend(), [](const Voice &voice) { return voice.playing(); });
}

std::uint32_t SoundMixer::mix(float *out, std::size_t frames)
{
    // Checked before mixing, so a voice that ends within this block still counts as sound.
    const bool anything = sounding();
    std::fill(out, out + frames, 0.0f);
    for (MixedLoop *loop : m_loops) {
        if (!loop->playing)
            continue;
        // Time passes for a loop still being decoded: its fade goes on.
        if (!loop->decoded.load(std::memory_order_acquire) || loop->samples.empty()) {
            loop->gain.skip(std::int64_t(frames));
            continue;
        }
        const float *samples = loop->samples.data();
        const std::size_t length = loop->samples.size();
        // Wraps a stored position that lies past the end, so the read stays in range.
        std::size_t position = loop->position % length;
        for (std::size_t i = 0; i < frames; ++i) {
            out[i] += samples[position] * loop->gain.next();
            if (++position == length)
                position = 0;
        }
        loop->position = position;
    }
    std::uint32_t began = 0;
    for (std::size_t v = 0; v < m_voices.size(); ++v) {
        Voice &voice = m_voices[v];
        if (!voice.playing())
            continue;
        // Position 0 holds only in the first block after play(), so each clip sets its bit once.
        if (voice.position == 0)
            began |= 1u << v;
        const float *samples = voice.clip->samples.data() + voice.position;
        // A clip that ends mid-block adds only its remaining samples; the rest of out keeps the
        // other sources.
        const std::size_t count = std::min(frames, voice.clip->samples.size() - voice.position);
        for (std::size_t i = 0; i < count; ++i)
            out[i] += samples[i] * voice.volume;
        voice.position += count;
    }
    m_quietFrames = anything ? 0 : m_quietFrames + std::int64_t(frames);
    return began;
}
