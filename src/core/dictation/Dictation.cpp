/*
 * Runs one dictation at a time. start() prepares the recogniser, opens its stream and then the
 * microphone; stop() closes the microphone and waits for the recogniser to finish. The signal
 * handlers forward samples and results only while a stream is open, so signals from a closed
 * stream are ignored. Results build up as confirmed text plus one tentative stretch, and both are
 * emitted together after each result. m_running, m_streaming and m_recording track what is open,
 * so fail() and stop() close only that.
 */
#include "Dictation.h"

#include "core/dictation/AudioInput.h"
#include "core/dictation/SpeechRecognizer.h"

namespace {

QString trimmedOfBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only spaces and tabs are trimmed; line breaks stay.
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

}

Dictation::Dictation(SpeechRecognizer &recognizer, AudioInput &microphone, QObject *parent)
    : DictationEngine(parent)
    , m_recognizer(recognizer)
    , m_microphone(microphone)
{
    connect(&m_recognizer, &SpeechRecognizer::recognized, this, [this](const QString &text, bool isFinal) {
        // Results keep arriving while stop() awaits finish(), after m_running is already false, so
        // only m_streaming gates them here.
        if (m_streaming)
            receive(text, isFinal);
    });
    connect(&m_recognizer, &SpeechRecognizer::failed, this, [this](const QString &message) {
        // Failures are reported only during a running dictation; once stop() has begun, the stream
        // is already being closed.
        if (m_running && m_streaming)
            fail(message);
    });
    connect(&m_microphone, &AudioInput::captured, this, [this](const QByteArray &samples) {
        if (m_running && m_streaming)
            m_recognizer.feed(samples);
    });
}

QString Dictation::join(const QString &a, const QString &b)
{
    const QString first = trimmedOfBlanks(a);
    const QString second = trimmedOfBlanks(b);
    // For example, " hello" and "world " give "hello world"; an empty or blank side gives the
    // other side, trimmed.
    if (!first.isEmpty() && !second.isEmpty())
        return first + u' ' + second;
    return first.isEmpty() ? second : first;
}

QCoro::Task<> Dictation::start()
{
    if (m_running)
        co_return;
    m_running = true;
    // The run number is taken before the suspension, so the resumed coroutine can tell whether a
    // stop, or a stop followed by a new start, came in between.
    const int run = ++m_run;
    m_confirmed.clear();
    m_tentative.clear();
    Q_EMIT stateChanged(State::Preparing, {});

    // The object may be destroyed while suspended, so the guard is checked before any member is
    // touched.
    QPointer<Dictation> self(this);
    const std::optional<QString> unprepared = co_await m_recognizer.prepare(m_locale);
    if (!self || !isCurrent(run))
        co_return; // stopped while the model loaded
    if (unprepared) {
        fail(*unprepared);
        co_return;
    }

    m_recognizer.begin();
    // m_streaming is set before the microphone opens, so a refused microphone still makes fail()
    // cancel the open stream.
    m_streaming = true;
    if (const std::optional<QString> refused = m_microphone.start()) {
        fail(*refused);
        co_return;
    }
    m_recording = true;
    Q_EMIT stateChanged(State::Listening, {});
}

QCoro::Task<> Dictation::stop()
{
    if (!m_running)
        co_return;
    m_running = false;
    if (m_recording) {
        // The microphone stops first, so no samples are fed once the recogniser starts finishing.
        m_microphone.stop();
        m_recording = false;
    }
    QPointer<Dictation> self(this);
    if (m_streaming) {
        co_await m_recognizer.finish(); // the last finals arrive meanwhile
        if (!self)
            co_return;
        // The flag is cleared only after finish(), so results that arrive during the wait are
        // still received.
        m_streaming = false;
    }
    // A start still suspended in prepare() sees m_running false at its next check and returns
    // without opening anything.
    Q_EMIT stateChanged(State::Stopped, {});
}

void Dictation::receive(const QString &text, bool isFinal)
{
    if (isFinal) {
        // A final result closes one stretch: it is appended to the confirmed text, and the
        // tentative text it replaces is cleared.
        m_confirmed = join(m_confirmed, text);
        m_tentative.clear();
    } else {
        m_tentative = text;
    }
    Q_EMIT updated(m_confirmed, m_tentative);
}

void Dictation::fail(const QString &message)
{
    m_running = false;
    // Everything is closed before Failed is emitted, so listeners find the microphone and stream
    // already shut.
    release();
    Q_EMIT stateChanged(State::Failed, message);
}

void Dictation::release()
{
    if (m_recording) {
        m_microphone.stop();
        m_recording = false;
    }
    if (m_streaming) {
        m_recognizer.cancel();
        m_streaming = false;
    }
}
