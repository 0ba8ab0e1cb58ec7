#pragma once

#include "core/sound/VolumeDevice.h"
#include "platform/sound/PulseConnection.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <cstdint>
#include <vector>

// The default sink's volume through libpulse. Every call asks the server
// afresh for its default sink and waits half a second at most, on the
// calling (UI) thread: a server that stops answering means "unknown",
// never a frozen program. After such a silence calls give up at once for a
// little while, so a fade against a stuck server costs one wait, not one
// per step.
//
// One connection is kept between calls and made again when the server went
// away; a server is never started for us. The sink's balance is kept: a
// level scales every channel alike, and a sink taken down to silence comes
// back with the balance it had.
class PulseVolumeDevice : public VolumeDevice
{
public:
    PulseVolumeDevice();
    ~PulseVolumeDevice() override;

    std::optional<float> current() override;
    bool set(float volume) override;

private:
    struct Sink;
    enum class Answer { Given, None, Lost };

    std::optional<Sink> defaultSink(const QDeadlineTimer &deadline);
    Answer askDefaultSink(Sink &sink, const QDeadlineTimer &deadline);
    bool write(const Sink &sink, float volume, const QDeadlineTimer &deadline);

    PulseConnection m_pulse;
    // The channel volumes of the sink last scaled down to silence.
    QByteArray m_balanceSink;
    std::vector<uint32_t> m_balance;
};
