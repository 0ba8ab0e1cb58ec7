/*
 * Exercises SoundMixer and its parts: GainRamp, a gain that moves linearly to a target over a
 * number of frames, and MixedLoop, a looping clip that the mixer reads once it is marked decoded.
 * The tests add loops by pointer and start one-shot clips on numbered voices with play. They pull
 * output through mix in blocks, and mix sums loops and voices frame by frame. They also pin down
 * the voice mask that mix returns, silencing and removal, and how sounding and quietFrames track
 * whether anything is audible.
 */
#include "core/sound/SoundMixer.h"

#include <QTest>

namespace {

// Mono clips at the mixer's own rate, so their samples reach the output as given.
std::shared_ptr<const SoundClip> clipOf(std::vector<float> samples)
{
    return std::make_shared<const SoundClip>(SoundClip{SoundMixer::sampleRate, 1, std::move(samples)});
}

// Mixes `frames` samples in blocks of `block`, as the stream asks for them.
std::vector<float> mixed(SoundMixer &mixer, std::size_t frames, std::size_t block = 7)
{
    std::vector<float> out(frames);
    // The default block of 7 divides none of the lengths used, so loops and clips are crossed at
    // block edges; the last block is cut to what remains.
    for (std::size_t at = 0; at < frames; at += block)
        mixer.mix(out.data() + at, std::min(block, frames - at));
    return out;
}

// Stands for a finished decode: until decoded is set the mixer plays the loop as silence, as
// aLoopStillDecodingIsSilentWhileItsFadeGoesOn shows.
void decode(MixedLoop &loop, std::vector<float> samples)
{
    loop.samples = std::move(samples);
    loop.decoded = true;
}

}

class TestSoundMixer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rampsInAStraightLine_data();
    void rampsInAStraightLine();
    void aNewRampStartsWhereTheOldOneIs();
    void aLoopRepeatsSampleExactly_data();
    void aLoopRepeatsSampleExactly();
    void aLoopStillDecodingIsSilentWhileItsFadeGoesOn();
    void loopsAndVoicesAddUp();
    void aVoiceCutsOffItsOwnClipOnly();
    void silencedAndRemovedSoundsStop();
    void quietCountsFromTheLastSound();
};

void TestSoundMixer::rampsInAStraightLine_data()
{
    QTest::addColumn<float>("from");
    QTest::addColumn<float>("to");
    QTest::addColumn<int>("frames");

    QTest::newRow("fade in") << 0.0f << 0.8f << 480;
    QTest::newRow("fade out") << 0.6f << 0.0f << 1000;
    QTest::newRow("one sample") << 0.2f << 0.4f << 1;
    QTest::newRow("at once") << 0.7f << 0.1f << 0;
}

void TestSoundMixer::rampsInAStraightLine()
{
    QFETCH(float, from);
    QFETCH(float, to);
    QFETCH(int, frames);

    GainRamp ramp;
    // A zero-frame move jumps at once and fixes the start; the second move then begins at from,
    // and value stays there until the first next.
    ramp.moveTo(from, 0);
    ramp.moveTo(to, frames);
    QCOMPARE(ramp.value(), frames == 0 ? to : from);
    // The i-th next returns the point i/frames of the way along the line; fade in, for example,
    // gives 0.8 · 240/480 = 0.4 halfway.
    for (int i = 1; i <= frames; ++i)
        QVERIFY2(std::abs(ramp.next() - (from + (to - from) * float(i) / float(frames))) < 1e-6f,
                 qPrintable(QString::number(i)));
    QCOMPARE(ramp.value(), to);
    QCOMPARE(ramp.next(), to);
}

void TestSoundMixer::aNewRampStartsWhereTheOldOneIs()
{
    GainRamp ramp;
    ramp.moveTo(1.0f, 100);
    // The ramp starts at 0, so 25 of 100 steps towards 1 leave 0.25.
    ramp.skip(25);
    QCOMPARE(ramp.value(), 0.25f);
    // The new ramp to 0 over 10 frames starts from the current 0.25 and steps by −0.025; skipping
    // past its end stops at the target.
    ramp.moveTo(0.0f, 10);
    QCOMPARE(ramp.value(), 0.25f);
    QVERIFY(std::abs(ramp.next() - 0.225f) < 1e-6f);
    ramp.skip(100);
    QCOMPARE(ramp.value(), 0.0f);
}

void TestSoundMixer::aLoopRepeatsSampleExactly_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("block");

    QTest::newRow("blocks shorter than the loop") << 5 << 3;
    QTest::newRow("blocks longer than the loop") << 3 << 11;
    QTest::newRow("a one-sample loop") << 1 << 4;
}

void TestSoundMixer::aLoopRepeatsSampleExactly()
{
    QFETCH(int, length);
    QFETCH(int, block);

    MixedLoop loop;
    std::vector<float> samples(length);
    for (int i = 0; i < length; ++i)
        samples[i] = 0.1f * float(i + 1);
    decode(loop, samples);
    loop.gain.moveTo(0.5f, 0);
    loop.playing = true;
    SoundMixer mixer;
    mixer.add(&loop);
    // Blocks of 3 against a 5-sample loop and blocks of 11 against a 3-sample loop force the wrap
    // to happen inside a block and several times per block; the position left is 100 mod length,
    // e.g. 1 for length 3.
    const std::vector<float> out = mixed(mixer, 100, block);
    for (std::size_t i = 0; i < out.size(); ++i)
        QCOMPARE(out[i], 0.5f * samples[i % length]);
    QCOMPARE(loop.position, std::size_t(100 % length));
}

void TestSoundMixer::aLoopStillDecodingIsSilentWhileItsFadeGoesOn()
{
    MixedLoop loop;
    loop.playing = true;
    loop.gain.moveTo(1.0f, 200);
    SoundMixer mixer;
    mixer.add(&loop);
    // The 0→1 ramp over 200 frames keeps moving while no samples exist, so after 100 silent frames
    // it stands at 0.5 and the loop still counts as sounding.
    const std::vector<float> before = mixed(mixer, 100);
    QVERIFY(std::all_of(before.cbegin(), before.cend(), [](float sample) { return sample == 0; }));
    QVERIFY(mixer.sounding());
    QCOMPARE(loop.gain.value(), 0.5f);

    decode(loop, {1.0f, -1.0f});
    const std::vector<float> after = mixed(mixer, 2);
    // The next two frames use gains 101/200 and 102/200: 0.505 · 1 and 0.51 · −1.
    QCOMPARE(after[0], 0.505f);
    QCOMPARE(after[1], -0.51f);
}

void TestSoundMixer::loopsAndVoicesAddUp()
{
    MixedLoop loop;
    decode(loop, {0.25f});
    loop.gain.moveTo(1.0f, 0);
    loop.playing = true;
    SoundMixer mixer;
    mixer.add(&loop);
    mixer.play(0, clipOf({1.0f, 1.0f}), 0.5f);
    mixer.play(7, clipOf({-1.0f}), 0.1f);

    std::vector<float> out(3);
    // The first frame is 0.25 + 0.5 · 1 + 0.1 · −1 = 0.65; the second call returns 0 although
    // voice 0 ends in it, so the bits mark voices whose play call this mix picked up, not voices
    // that ended.
    QCOMPARE(mixer.mix(out.data(), 1), (1u << 0) | (1u << 7));
    QCOMPARE(mixer.mix(out.data() + 1, 2), 0u);
    QCOMPARE(out, (std::vector<float>{0.25f + 0.5f - 0.1f, 0.25f + 0.5f, 0.25f}));
}

void TestSoundMixer::aVoiceCutsOffItsOwnClipOnly()
{
    SoundMixer mixer;
    mixer.play(2, clipOf(std::vector<float>(10, 1.0f)), 1.0f);
    mixer.play(3, clipOf(std::vector<float>(10, 0.01f)), 1.0f);
    mixed(mixer, 4);
    // After 4 frames voice 2 is replaced mid-clip: its new clip gives 0.2 · 0.5 = 0.1 for two
    // frames while voice 3 keeps adding 0.01, and only voice 2 shows in the mask.
    mixer.play(2, clipOf({0.5f, 0.5f}), 0.2f);
    std::vector<float> out(4);
    QCOMPARE(mixer.mix(out.data(), 4), 1u << 2);
    QCOMPARE(out, (std::vector<float>{0.11f, 0.11f, 0.01f, 0.01f}));
    // Voices outside the pool play nothing.
    mixer.play(-1, clipOf({1.0f}), 1.0f);
    mixer.play(SoundEngine::voiceCount, clipOf({1.0f}), 1.0f);
    QCOMPARE(mixed(mixer, 1), std::vector<float>{0.01f});
}

void TestSoundMixer::silencedAndRemovedSoundsStop()
{
    MixedLoop loop;
    decode(loop, {0.5f});
    loop.gain.moveTo(1.0f, 0);
    loop.playing = true;
    SoundMixer mixer;
    mixer.add(&loop);
    // Adding the same loop twice still mixes it once, 0.5 + 1.0 = 1.5 rather than 2.0, and one
    // remove then takes it out entirely.
    mixer.add(&loop);
    mixer.play(1, clipOf({1.0f, 1.0f}), 1.0f);
    QCOMPARE(mixed(mixer, 1), std::vector<float>{1.5f});

    // silenceVoices stops voice 1's clip but leaves the loop playing.
    mixer.silenceVoices();
    QCOMPARE(mixed(mixer, 1), std::vector<float>{0.5f});
    mixer.remove(&loop);
    QVERIFY(!mixer.sounding());
    QCOMPARE(mixed(mixer, 1), std::vector<float>{0.0f});
}

void TestSoundMixer::quietCountsFromTheLastSound()
{
    MixedLoop loop;
    decode(loop, {0.5f});
    SoundMixer mixer;
    mixer.add(&loop);
    QVERIFY(!mixer.sounding());
    mixed(mixer, 30);
    // A decoded loop that is not playing makes no sound, so all 30 frames count as quiet.
    QCOMPARE(mixer.quietFrames(), 30);

    // A playing loop counts as sound even at no volume.
    loop.playing = true;
    QVERIFY(mixer.sounding());
    mixed(mixer, 10);
    QCOMPARE(mixer.quietFrames(), 0);
    loop.playing = false;

    mixer.play(0, clipOf(std::vector<float>(5, 1.0f)), 1.0f);
    // The 5-sample clip outlasts the first 4-frame block and plays its last sample in the second
    // block; that block therefore resets quietFrames to 0 although three of its frames are silent,
    // and only the third block counts 4.
    mixed(mixer, 4, 4);
    QVERIFY(mixer.sounding());
    mixed(mixer, 4, 4);
    QCOMPARE(mixer.quietFrames(), 0);
    QVERIFY(!mixer.sounding());
    mixed(mixer, 4, 4);
    QCOMPARE(mixer.quietFrames(), 4);
}

QTEST_APPLESS_MAIN(TestSoundMixer)
#include "tst_SoundMixer.moc"
