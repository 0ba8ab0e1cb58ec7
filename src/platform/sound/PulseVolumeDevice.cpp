/*
 * Reads and sets the default sink's volume over the connection kept in m_pulse. current() and
 * set() both go through defaultSink(), which connects, asks the server for the sink named
 * @DEFAULT_SINK@, and reconnects and asks once more when the connection turns out lost. set() then
 * has write() pick channel volumes and send them by the sink's index. Levels are floats where 1.0
 * is PA_VOLUME_NORM, and m_balanceSink with m_balance carry a silenced sink's balance from one
 * set() to the next.
 */
#include "PulseVolumeDevice.h"

#include <pulse/introspect.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>

namespace {

// A local server answers in well under a millisecond; half a second is a
// server that hangs.
constexpr std::chrono::milliseconds kAnswerTime(500);

// Clamped to 0..PA_VOLUME_MAX and rounded: 0.5 gives 32768, and a negative level gives 0.
pa_volume_t rawLevel(double level)
{
    const double raw = std::clamp(level * PA_VOLUME_NORM, 0.0, double(PA_VOLUME_MAX));
    return static_cast<pa_volume_t>(std::lround(raw));
}

// `shape` with its average moved to `level`, every channel in proportion.
pa_cvolume scaled(const pa_cvolume &shape, pa_volume_t level)
{
    // The callers reach this only with a non-zero average. Division by PA_VOLUME_NORM undoes
    // rawLevel's multiplication. Channels {40000, 20000} to level 15000: the average is 30000,
    // giving {20000, 10000}.
    const double average = pa_cvolume_avg(&shape);
    pa_cvolume result = shape;
    for (int channel = 0; channel < shape.channels; ++channel)
        result.values[channel] = rawLevel(shape.values[channel] / average * level / PA_VOLUME_NORM);
    return result;
}

} // namespace

struct PulseVolumeDevice::Sink
{
    uint32_t index = PA_INVALID_INDEX;
    QByteArray name;
    pa_cvolume volume{};
};

PulseVolumeDevice::PulseVolumeDevice() = default;

PulseVolumeDevice::~PulseVolumeDevice() = default;

std::optional<float> PulseVolumeDevice::current()
{
    const std::optional<Sink> sink = defaultSink(QDeadlineTimer(kAnswerTime));
    if (!sink)
        return std::nullopt;
    // Two channels at 65536 read as 1.0, and an amplified sink reads above 1.
    return float(double(pa_cvolume_avg(&sink->volume)) / PA_VOLUME_NORM);
}

bool PulseVolumeDevice::set(float volume)
{
    if (!std::isfinite(volume))
        return false;
    // One deadline covers both the query and the write, so a call waits half a second in all.
    const QDeadlineTimer deadline(kAnswerTime);
    const std::optional<Sink> sink = defaultSink(deadline);
    return sink && write(*sink, volume, deadline);
}

std::optional<PulseVolumeDevice::Sink> PulseVolumeDevice::defaultSink(const QDeadlineTimer &deadline)
{
    // A kept connection found broken is made again once within the same call.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_pulse.connect(deadline))
            return std::nullopt;
        Sink sink;
        switch (askDefaultSink(sink, deadline)) {
        case Answer::Given:
            return sink;
        case Answer::None:
            return std::nullopt;
        // The loop goes round, and connect() makes the connection again.
        case Answer::Lost:
            break;
        }
    }
    return std::nullopt;
}

PulseVolumeDevice::Answer PulseVolumeDevice::askDefaultSink(Sink &sink, const QDeadlineTimer &deadline)
{
    struct Query
    {
        Sink &sink;
        bool found = false;
    } query{sink};
    // Captures nothing, so it converts to the plain function pointer libpulse takes. The closing
    // call, with eol set, carries no info. A volume that is invalid or has no channels counts as
    // not found.
    const auto answer = [](pa_context *, const pa_sink_info *info, int eol, void *data) {
        auto *query = static_cast<Query *>(data);
        if (eol != 0 || !info)
            return;
        query->sink.index = info->index;
        query->sink.name = info->name;
        query->sink.volume = info->volume;
        query->found = pa_cvolume_valid(&info->volume) && info->volume.channels > 0;
    };
    // The server resolves the name, so each call follows a change of the
    // default output in one round trip.
    pa_operation *asked = pa_context_get_sink_info_by_name(m_pulse.context(), "@DEFAULT_SINK@", answer, &query);
    if (!m_pulse.await(asked, deadline))
        return Answer::Lost;
    return query.found ? Answer::Given : Answer::None;
}

bool PulseVolumeDevice::write(const Sink &sink, float volume, const QDeadlineTimer &deadline)
{
    const pa_volume_t level = rawLevel(volume);
    pa_cvolume target;
    // Silencing an audible sink saves its balance, because zero on every channel keeps none. A
    // silent sink that is the saved one, with as many channels, gets that balance back. Any other
    // silent sink gets the level on every channel alike.
    if (pa_cvolume_avg(&sink.volume) > PA_VOLUME_MUTED) {
        target = scaled(sink.volume, level);
        if (level == PA_VOLUME_MUTED) {
            m_balanceSink = sink.name;
            m_balance.assign(sink.volume.values, sink.volume.values + sink.volume.channels);
        }
    } else if (sink.name == m_balanceSink && m_balance.size() == sink.volume.channels) {
        pa_cvolume shape = sink.volume;
        std::copy(m_balance.begin(), m_balance.end(), shape.values);
        target = scaled(shape, level);
    } else {
        pa_cvolume_set(&target, sink.volume.channels, level);
    }

    int success = 0;
    // success stays 0 unless the server's reply reaches this callback.
    const auto done = [](pa_context *, int result, void *data) { *static_cast<int *>(data) = result; };
    pa_operation *setting = pa_context_set_sink_volume_by_index(m_pulse.context(), sink.index, &target, done, &success);
    if (!m_pulse.await(setting, deadline))
        return false;
    return success != 0;
}
