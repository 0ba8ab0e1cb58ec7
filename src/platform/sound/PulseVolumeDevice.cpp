#include "PulseVolumeDevice.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/volume.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A local server answers in well under a millisecond; half a second is a
// server that hangs.
constexpr std::chrono::milliseconds kAnswerTime(500);
constexpr std::chrono::seconds kQuietAfterSilence(2);

pa_volume_t rawLevel(double level)
{
    const double raw = std::clamp(level * PA_VOLUME_NORM, 0.0, double(PA_VOLUME_MAX));
    return static_cast<pa_volume_t>(std::lround(raw));
}

// `shape` with its average moved to `level`, every channel in proportion.
pa_cvolume scaled(const pa_cvolume &shape, pa_volume_t level)
{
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

PulseVolumeDevice::~PulseVolumeDevice()
{
    disconnect();
}

std::optional<float> PulseVolumeDevice::current()
{
    const std::optional<Sink> sink = defaultSink(QDeadlineTimer(kAnswerTime));
    if (!sink)
        return std::nullopt;
    return float(double(pa_cvolume_avg(&sink->volume)) / PA_VOLUME_NORM);
}

bool PulseVolumeDevice::set(float volume)
{
    if (!std::isfinite(volume))
        return false;
    const QDeadlineTimer deadline(kAnswerTime);
    const std::optional<Sink> sink = defaultSink(deadline);
    return sink && write(*sink, volume, deadline);
}

std::optional<PulseVolumeDevice::Sink> PulseVolumeDevice::defaultSink(const QDeadlineTimer &deadline)
{
    // A kept connection found broken is made again once within the same call.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connect(deadline))
            return std::nullopt;
        Sink sink;
        switch (askDefaultSink(sink, deadline)) {
        case Answer::Given:
            return sink;
        case Answer::None:
            return std::nullopt;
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
    if (!await(pa_context_get_sink_info_by_name(m_context, "@DEFAULT_SINK@", answer, &query), deadline))
        return Answer::Lost;
    return query.found ? Answer::Given : Answer::None;
}

bool PulseVolumeDevice::write(const Sink &sink, float volume, const QDeadlineTimer &deadline)
{
    const pa_volume_t level = rawLevel(volume);
    pa_cvolume target;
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
    const auto done = [](pa_context *, int result, void *data) { *static_cast<int *>(data) = result; };
    if (!await(pa_context_set_sink_volume_by_index(m_context, sink.index, &target, done, &success), deadline))
        return false;
    return success != 0;
}

bool PulseVolumeDevice::connect(const QDeadlineTimer &deadline)
{
    if (m_context) {
        // Notice a server that went away since the last call.
        pa_mainloop_iterate(m_loop, 0, nullptr);
        if (pa_context_get_state(m_context) == PA_CONTEXT_READY)
            return true;
        disconnect();
    }
    if (!m_quietUntil.hasExpired())
        return false;

    m_loop = pa_mainloop_new();
    m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Quillmere");
    if (!m_context || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        disconnect();
        return false;
    }
    const bool settled = runUntil(deadline, [this] {
        const pa_context_state_t state = pa_context_get_state(m_context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (!settled)
        return false;
    if (pa_context_get_state(m_context) != PA_CONTEXT_READY) {
        disconnect();
        return false;
    }
    return true;
}

void PulseVolumeDevice::disconnect()
{
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_loop) {
        pa_mainloop_free(m_loop);
        m_loop = nullptr;
    }
}

// Runs the connection's events until `done`; false, without a connection,
// when the server broke off or did not answer in time.
bool PulseVolumeDevice::runUntil(const QDeadlineTimer &deadline, const std::function<bool()> &done)
{
    while (!done()) {
        if (deadline.hasExpired()) {
            m_quietUntil.setRemainingTime(kQuietAfterSilence);
            disconnect();
            return false;
        }
        const qint64 wait = std::clamp<qint64>(deadline.remainingTimeNSecs() / 1000, 0, INT_MAX);
        if (pa_mainloop_prepare(m_loop, int(wait)) < 0 || pa_mainloop_poll(m_loop) < 0
            || pa_mainloop_dispatch(m_loop) < 0) {
            disconnect();
            return false;
        }
    }
    return true;
}

// Waits for `operation` to finish; false when the connection was lost on
// the way (which ends the operation unanswered).
bool PulseVolumeDevice::await(pa_operation *operation, const QDeadlineTimer &deadline)
{
    if (!operation)
        return false;
    const bool finished = runUntil(deadline, [operation] {
        return pa_operation_get_state(operation) != PA_OPERATION_RUNNING;
    });
    const bool answered = finished && pa_operation_get_state(operation) == PA_OPERATION_DONE;
    if (!finished)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return answered;
}
