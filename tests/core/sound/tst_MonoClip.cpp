/*
 * Checks monoClip, which turns a SoundClip of any rate and channel count into a one-channel clip
 * at a requested rate, here always 48000. A table-driven test feeds small hand-made clips through
 * it and compares each output sample within 1e-6. The rows cover downmixing, doubling and halving
 * the rate, a partial frame at the end, and zero channels or rate. A second test resamples one
 * second of a looping sine and checks every pair of neighbouring samples, including the wrap from
 * last to first, so the loop seam is no steeper than the sine itself.
 */
#include "core/sound/MonoClip.h"

#include <QTest>
#include <cmath>
#include <numbers>

Q_DECLARE_METATYPE(std::vector<float>)

namespace {

// Builds frames samples of a unit sine starting at phase zero; sample i falls at time i / rate, so
// 441 Hz at 44100 gives exactly 100 whole periods and the last sample leads smoothly into the
// first.
std::vector<float> sine(double frequency, int rate, int frames)
{
    std::vector<float> samples(frames);
    for (int i = 0; i < frames; ++i)
        samples[i] = float(std::sin(2 * std::numbers::pi * frequency * i / rate));
    return samples;
}

}

class TestMonoClip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsToMonoAtTheRate_data();
    void convertsToMonoAtTheRate();
    void aResampledLoopStaysSeamless();
};

void TestMonoClip::convertsToMonoAtTheRate_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<std::vector<float>>("samples");
    QTest::addColumn<bool>("looping");
    QTest::addColumn<std::vector<float>>("expected");

    QTest::newRow("mono at the rate stays") << 48000 << 1 << std::vector<float>{0.1f, -0.2f, 0.3f} << false
                                            << std::vector<float>{0.1f, -0.2f, 0.3f};
    QTest::newRow("stereo is averaged") << 48000 << 2 << std::vector<float>{0.2f, 0.4f, -1.0f, 0.0f} << false
                                        << std::vector<float>{0.3f, -0.5f};
    // From 24000 to 48000 each input sample is followed by the midpoint towards the next, giving
    // 0, 0.5, 1, 0.5, 0; a non-looping clip has no next sample, so the last 0 is repeated.
    QTest::newRow("half the rate doubles, the end held")
        << 24000 << 1 << std::vector<float>{0.0f, 1.0f, 0.0f} << false
        << std::vector<float>{0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 0.0f};
    // Looping, the final 0.5 is interpolated towards the first sample 0 instead, giving 0.25 where
    // the open clip held its end.
    QTest::newRow("half the rate doubles, a loop leads into its start")
        << 24000 << 1 << std::vector<float>{0.0f, 1.0f, 0.5f} << true
        << std::vector<float>{0.0f, 0.5f, 1.0f, 0.75f, 0.5f, 0.25f};
    // From 96000 only every second sample survives: 0.0 and 0.2.
    QTest::newRow("twice the rate halves") << 96000 << 1 << std::vector<float>{0.0f, 0.1f, 0.2f, 0.3f} << false
                                           << std::vector<float>{0.0f, 0.2f};
    // Three samples over two channels make one whole frame (0.5, 0.5), averaged to 0.5; the
    // trailing 0.9 is discarded.
    QTest::newRow("a stray sample of a broken frame is dropped")
        << 48000 << 2 << std::vector<float>{0.5f, 0.5f, 0.9f} << false << std::vector<float>{0.5f};
    QTest::newRow("no channels gives nothing") << 48000 << 0 << std::vector<float>{0.5f} << false
                                               << std::vector<float>{};
    QTest::newRow("no rate gives nothing") << 0 << 1 << std::vector<float>{0.5f} << false << std::vector<float>{};
}

void TestMonoClip::convertsToMonoAtTheRate()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(std::vector<float>, samples);
    QFETCH(bool, looping);
    QFETCH(std::vector<float>, expected);

    const SoundClip mono = monoClip(SoundClip{rate, channels, samples}, 48000, looping);
    QCOMPARE(mono.sampleRate, 48000);
    QCOMPARE(mono.channels, 1);
    QCOMPARE(mono.samples.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(std::abs(mono.samples[i] - expected[i]) < 1e-6f, qPrintable(QString::number(i)));
}

// 441 Hz fits 100 periods into a second at 44.1 kHz; at 48 kHz the wrap
// must not jump further than the sine does from one sample to the next.
void TestMonoClip::aResampledLoopStaysSeamless()
{
    const SoundClip loop{44100, 1, sine(441, 44100, 44100)};
    const SoundClip mono = monoClip(loop, 48000, true);
    QCOMPARE(mono.samples.size(), std::size_t(48000));
    // The sine's steepest change per output sample is 2π · 441 / 48000, about 0.0577; the 1% slack
    // absorbs float rounding.
    const float largestStep = float(2 * std::numbers::pi * 441 / 48000) * 1.01f;
    for (std::size_t i = 0; i < mono.samples.size(); ++i) {
        // The modulo pairs the last index with the first, which is the loop seam itself.
        const float step = mono.samples[(i + 1) % mono.samples.size()] - mono.samples[i];
        QVERIFY2(std::abs(step) <= largestStep, qPrintable(QString::number(i)));
    }
}

QTEST_APPLESS_MAIN(TestMonoClip)
#include "tst_MonoClip.moc"
