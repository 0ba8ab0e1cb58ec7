#pragma once

#include "core/dictation/AudioConversion.h"
#include "core/dictation/AudioInput.h"

#include <QPointer>

class QAudioSource;
class QIODevice;

// The sound server's default input through Qt Multimedia. Qt takes the
// first input it lists rather than the default one, so the server is asked
// for its default first. A device that records only in other formats is
// converted here.
class Microphone : public AudioInput
{
    Q_OBJECT
public:
    using AudioInput::AudioInput;
    ~Microphone() override;

    std::optional<QString> start() override;
    void stop() override;

    // The input recording now; empty when stopped.
    QByteArray deviceId() const;

    static QString missingMessage();

private:
    void read();

    QPointer<QAudioSource> m_source;
    QPointer<QIODevice> m_io;
    QByteArray m_deviceId;
    AudioConversion::Format m_format;
    AudioConversion::Carry m_carry;
};
