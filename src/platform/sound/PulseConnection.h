#pragma once

#include <QDeadlineTimer>

#include <functional>

struct pa_context;
struct pa_mainloop;
struct pa_operation;

// A connection to the sound server driven on the calling thread: every
// wait has a deadline, so a server that stops answering costs that long at
// most, and after such a silence connecting gives up at once for a little
// while. A server is never started for us.
class PulseConnection
{
public:
    PulseConnection() = default;
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;
    ~PulseConnection();

    // True when connected, made again when the server went away.
    bool connect(const QDeadlineTimer &deadline);
    void disconnect();
    pa_context *context() const { return m_context; }
    // Waits for `operation` to finish; false when the connection was lost on
    // the way (which ends the operation unanswered).
    bool await(pa_operation *operation, const QDeadlineTimer &deadline);

private:
    bool runUntil(const QDeadlineTimer &deadline, const std::function<bool()> &done);

    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    QDeadlineTimer m_quietUntil;
};
