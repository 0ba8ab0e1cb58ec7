/*
 * Keeps one blocking PulseAudio connection with its own mainloop. connect reuses a ready context,
 * or builds a new one and pumps events until it settles or the deadline passes. await pumps the
 * same loop until an operation ends, then releases the operation. A passed deadline drops the
 * connection and makes connect refuse new attempts for two seconds.
 */
#include "PulseConnection.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include <algorithm>
#include <chrono>
#include <climits>

namespace {
constexpr std::chrono::seconds kQuietAfterSilence(2);
}

PulseConnection::~PulseConnection()
{
    disconnect();
}

bool PulseConnection::connect(const QDeadlineTimer &deadline)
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
    // NOAUTOSPAWN: an absent server is reported, not started.
    if (!m_context || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        disconnect();
        return false;
    }
    const bool settled = runUntil(deadline, [this] {
        const pa_context_state_t state = pa_context_get_state(m_context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    // runUntil has already disconnected and started the quiet period.
    if (!settled)
        return false;
    if (pa_context_get_state(m_context) != PA_CONTEXT_READY) {
        disconnect();
        return false;
    }
    return true;
}

void PulseConnection::disconnect()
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
bool PulseConnection::runUntil(const QDeadlineTimer &deadline, const std::function<bool()> &done)
{
    while (!done()) {
        if (deadline.hasExpired()) {
            m_quietUntil.setRemainingTime(kQuietAfterSilence);
            disconnect();
            return false;
        }
        // Remaining nanoseconds become microseconds for the poll, e.g. 1.5 s left gives 1500000,
        // clamped to fit an int.
        const qint64 wait = std::clamp<qint64>(deadline.remainingTimeNSecs() / 1000, 0, INT_MAX);
        if (pa_mainloop_prepare(m_loop, int(wait)) < 0 || pa_mainloop_poll(m_loop) < 0
            || pa_mainloop_dispatch(m_loop) < 0) {
            disconnect();
            return false;
        }
    }
    return true;
}

bool PulseConnection::await(pa_operation *operation, const QDeadlineTimer &deadline)
{
    if (!operation)
        return false;
    const bool finished = runUntil(deadline, [operation] {
        return pa_operation_get_state(operation) != PA_OPERATION_RUNNING;
    });
    const bool answered = finished && pa_operation_get_state(operation) == PA_OPERATION_DONE;
    // The operation is cancelled only when it did not end. Its reference is dropped in every case,
    // so the caller must not use the operation afterwards.
    if (!finished)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return answered;
}
