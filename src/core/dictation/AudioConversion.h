#pragma once

#include <QByteArray>

// Turns what a microphone records into what the recogniser hears: 16 kHz
// mono 16-bit little-endian samples. Channels are averaged and the rate
// changed by linear interpolation.
namespace AudioConversion {

constexpr int kSpeechRate = 16000;

enum class SampleFormat { UInt8, Int16, Int32, Float };

struct Format
{
    int sampleRate = kSpeechRate;
    int channels = 1;
    SampleFormat sample = SampleFormat::Int16;
};

// What one buffer leaves for the next, so a stream converts without seams
// wherever it is cut.
struct Carry
{
    QByteArray partialFrame; // bytes of a frame not complete yet
    double position = 0;     // of the next output sample, in input samples from the next buffer's start
    float last = 0;          // the previous buffer's last mono sample
};

// The converted samples of `bytes` (interleaved, native byte order). A
// format with no rate or no channels gives nothing.
QByteArray toSpeech(const QByteArray &bytes, const Format &format, Carry &carry);

}
