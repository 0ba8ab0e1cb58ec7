/*
 * Tests the conversion of raw PCM chunks in any supported rate, channel count and sample format
 * into mono 16-bit speech at 16000 samples per second, the rate implied by one second at any input
 * rate coming out as about 16000 samples. Local helpers synthesise interleaved input from a level
 * function, decode the 16-bit output back to floats, and run a one-shot conversion with a fresh
 * Carry. The cases check that pitch and level survive, that channels are averaged, that splitting
 * the input at any byte gives byte-identical output through a shared Carry, and that degenerate
 * formats and out-of-range floats are handled.
 */
#include "core/dictation/AudioConversion.h"
#include "support/SoundMeasure.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

using AudioConversion::Carry;
using AudioConversion::Format;
using AudioConversion::SampleFormat;

// Needed so the enum can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(AudioConversion::SampleFormat)

namespace {

// Interleaved frames in `sample`, each channel's level from `channel`.
template<typename Level>
QByteArray encode(SampleFormat sample, int channels, int frames, Level channel)
{
    // Samples are written in native byte order; the Level callable gets (frame, channel) and
    // should return values in -1..1.
    QByteArray bytes;
    for (int frame = 0; frame < frames; ++frame) {
        for (int c = 0; c < channels; ++c) {
            const double value = channel(frame, c);
            switch (sample) {
            case SampleFormat::UInt8:
                // Unsigned 8-bit is centred on 128, so 0.5 becomes lround(191.5) = 192 and 0
                // becomes 128.
                bytes.append(char(uint8_t(std::lround(128 + value * 127))));
                break;
            case SampleFormat::Int16: {
                // 0.5 scales to lround(16383.5) = 16384, which decode divides back to exactly 0.5.
                const auto v = int16_t(std::lround(value * 32767));
                bytes.append(reinterpret_cast<const char *>(&v), sizeof v);
                break;
            }
            case SampleFormat::Int32: {
                const auto v = int32_t(std::lround(value * 2147483647.0));
                bytes.append(reinterpret_cast<const char *>(&v), sizeof v);
                break;
            }
            case SampleFormat::Float: {
                const auto v = float(value);
                bytes.append(reinterpret_cast<const char *>(&v), sizeof v);
                break;
            }
            }
        }
    }
    return bytes;
}

// Reads the converter's output as native 16-bit samples scaled to -1..1; a trailing odd byte is
// dropped by the integer halving.
std::vector<float> decode(const QByteArray &speech)
{
    std::vector<float> samples(std::size_t(speech.size() / 2));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        int16_t v;
        std::memcpy(&v, speech.constData() + 2 * i, 2);
        samples[i] = float(v) / 32768.0f;
    }
    return samples;
}

QByteArray convert(const QByteArray &bytes, const Format &format)
{
    // A new Carry per call means no leftover bytes or state from one data row reach the next.
    Carry carry;
    return AudioConversion::toSpeech(bytes, format, carry);
}

} // namespace

class TestAudioConversion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheTone_data();
    void keepsTheTone();
    void averagesTheChannels_data();
    void averagesTheChannels();
    void cutAnywhereGivesTheSameStream_data();
    void cutAnywhereGivesTheSameStream();
    void oddInput_data();
    void oddInput();
};

void TestAudioConversion::keepsTheTone_data()
{
    QTest::addColumn<SampleFormat>("sample");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");

    QTest::newRow("16 kHz mono 16 bit") << SampleFormat::Int16 << 1 << 16000;
    QTest::newRow("48 kHz stereo float") << SampleFormat::Float << 2 << 48000;
    QTest::newRow("44.1 kHz stereo 16 bit") << SampleFormat::Int16 << 2 << 44100;
    QTest::newRow("44.1 kHz mono 32 bit") << SampleFormat::Int32 << 1 << 44100;
    QTest::newRow("8 kHz mono 8 bit") << SampleFormat::UInt8 << 1 << 8000;
    QTest::newRow("96 kHz four channels float") << SampleFormat::Float << 4 << 96000;
}

// One second of 440 Hz at half level stays one second of 440 Hz at half
// level: a wrong rate moves the pitch, a wrong scale the level.
void TestAudioConversion::keepsTheTone()
{
    QFETCH(SampleFormat, sample);
    QFETCH(int, channels);
    QFETCH(int, rate);

    // One second of input at the given rate, every channel carrying the same 440 Hz sine at half
    // level.
    const QByteArray bytes = encode(sample, channels, rate, [rate](int frame, int) {
        return 0.5 * std::sin(2 * std::numbers::pi * 440 * frame / rate);
    });
    const std::vector<float> speech = decode(convert(bytes, {rate, channels, sample}));
    // Any input rate should come out as about 16000 samples; two samples of slack allow for the
    // ends of the resampled stream.
    QVERIFY2(std::abs(int(speech.size()) - 16000) <= 2, qPrintable(QString::number(speech.size())));
    // Eight-bit input only has steps of 1/127, so its level is allowed more error.
    const double tolerance = sample == SampleFormat::UInt8 ? 0.03 : 0.01;
    QVERIFY(std::abs(SoundMeasure::amplitude(speech, 0, 16000, 440, 16000) - 0.5) < tolerance);
    // No level at 880 Hz, twice the tone, means the tone was not distorted into its octave.
    QVERIFY(SoundMeasure::amplitude(speech, 0, 16000, 880, 16000) < 0.01);
    // The peak guards against overshoot or clipping that the averaged amplitude could hide.
    QVERIFY(std::abs(SoundMeasure::peak(speech, 0, speech.size()) - 0.5) < tolerance);
}

void TestAudioConversion::averagesTheChannels_data()
{
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<double>("expected");

    QTest::newRow("opposite") << QList<double>{0.5, -0.5} << 0.0;
    QTest::newRow("uneven") << QList<double>{0.5, 0.1} << 0.3;
    QTest::newRow("one of three") << QList<double>{0.6, 0.0, 0.0} << 0.2;
}

void TestAudioConversion::averagesTheChannels()
{
    QFETCH(QList<double>, levels);
    QFETCH(double, expected);

    const int channels = int(levels.size());
    // 480 frames at 48 kHz are 10 ms, which at 16 kHz must give 160 samples, each the mean of the
    // constant channel levels, e.g. (0.6 + 0 + 0) / 3 = 0.2.
    const QByteArray bytes = encode(SampleFormat::Float, channels, 480, [&](int, int c) { return levels[c]; });
    const std::vector<float> speech = decode(convert(bytes, {48000, channels, SampleFormat::Float}));
    QCOMPARE(speech.size(), std::size_t(160));
    for (const float value : speech)
        QVERIFY2(std::abs(value - expected) < 1e-3, qPrintable(QString::number(value)));
}

void TestAudioConversion::cutAnywhereGivesTheSameStream_data()
{
    QTest::addColumn<int>("piece");

    QTest::newRow("single bytes") << 1;
    QTest::newRow("three bytes, across frames") << 3;
    QTest::newRow("one frame") << 4;
    QTest::newRow("1000 bytes") << 1000;
    QTest::newRow("4096 frames") << 4096 * 4;
}

void TestAudioConversion::cutAnywhereGivesTheSameStream()
{
    QFETCH(int, piece);

    const Format format{44100, 2, SampleFormat::Int16};
    // 44100 / 5 = 8820 stereo frames of 4 bytes each, 35280 bytes, with a different tone on each
    // channel so swapped or misaligned channels would change the output.
    const QByteArray bytes = encode(SampleFormat::Int16, 2, 44100 / 5, [](int frame, int c) {
        return 0.4 * std::sin(2 * std::numbers::pi * (300 + 200 * c) * frame / 44100);
    });
    const QByteArray whole = convert(bytes, format);

    // One Carry shared by all pieces must hold partial samples, partial frames and any conversion
    // state between calls.
    Carry carry;
    QByteArray pieces;
    // mid() gives a shorter last piece when the size is not a multiple of piece, e.g. 35280 bytes
    // in 1000-byte pieces end with a 280-byte piece.
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        pieces += AudioConversion::toSpeech(bytes.mid(at, piece), format, carry);
    QCOMPARE(pieces.size(), whole.size());
    // Exact byte equality, not a tolerance: the split points must not change a single sample.
    QVERIFY(pieces == whole);
}

void TestAudioConversion::oddInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QList<int>>("expected");

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float loud[] = {4.0f, -4.0f, nan, 0.0f};
    // The raw bytes of four native floats, read as mono Float input by oddInput.
    const QByteArray floats(reinterpret_cast<const char *>(loud), sizeof loud);
    QTest::newRow("beyond full level is clipped, not a number is silence")
        << floats << 16000 << 1 << QList<int>{32767, -32768, 0};
    QTest::newRow("nothing") << QByteArray() << 16000 << 1 << QList<int>{};
    // Three bytes are less than one 4-byte float, so nothing is produced.
    QTest::newRow("less than a frame") << QByteArray(3, '\0') << 16000 << 1 << QList<int>{};
    QTest::newRow("no rate") << floats << 0 << 1 << QList<int>{};
    QTest::newRow("no channels") << floats << 16000 << 0 << QList<int>{};
    QTest::newRow("negative rate") << floats << -16000 << 1 << QList<int>{};
}

void TestAudioConversion::oddInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QList<int>, expected);

    const QByteArray speech = convert(bytes, {rate, channels, SampleFormat::Float});
    QList<int> samples;
    // Reads whole 16-bit samples only, so an odd trailing byte is ignored rather than read past
    // the end.
    for (qsizetype i = 0; i + 1 < speech.size(); i += 2) {
        int16_t v;
        std::memcpy(&v, speech.constData() + i, 2);
        samples << v;
    }
    QCOMPARE(samples, expected);
}

QTEST_GUILESS_MAIN(TestAudioConversion)
#include "tst_AudioConversion.moc"
