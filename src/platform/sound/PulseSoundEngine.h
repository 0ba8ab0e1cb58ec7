#pragma once

#include "core/sound/SoundEngine.h"
#include "core/sound/SoundMixer.h"

#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// The sound engine on PulseAudio (or PipeWire's PulseAudio server): one
// playback stream of 48 kHz mono float about 10 ms ahead of the speaker,
// filled by our own mixer on libpulse's thread. Qt Multimedia was measured
// and left aside: silence at every loop point and clicks 60 ms late.
//
// The UI thread never waits for the server: connecting is asynchronous,
// no server is ever spawned, and one that does not answer within a few
// seconds counts as failed. The stream is corked whenever nothing sounds
// for a moment and let go at pause(), so nothing runs between sessions,
// not even in the server. A busy machine that lets the stream run dry
// makes it keep more queued, up to 80 ms, until the session ends.
class PulseSoundEngine : public SoundEngine
{
    Q_OBJECT
public:
    explicit PulseSoundEngine(QObject *parent = nullptr);
    ~PulseSoundEngine() override;

    std::unique_ptr<SoundLoop> openLoop(const QString &path) override;
    std::shared_ptr<const SoundClip> loadClip(const QString &path) override;

    bool isRunning() const override { return m_running; }
    void start() override;
    void pause() override;
    void playClip(int voice, std::shared_ptr<const SoundClip> clip, float volume) override;

    // When the latest clip of `voice` went into the stream; the clock's
    // epoch until one has.
    std::chrono::steady_clock::time_point clipWritten(int voice) const;
    // How often the server found nothing left to play (each a gap heard).
    int underruns() const { return m_underruns.load(std::memory_order_relaxed); }

private:
    class Loop;
    class Locker;

    void connectToServer();
    void disconnectFromServer();
    void openStream();
    void closeStream();
    void fail(quint64 attempt, const QString &reason);
    void failLater(const QString &reason);
    bool streamReady() const;
    void wake();
    void fill();
    void cork();
    void queueAhead(std::uint64_t usec);

    static void contextChanged(pa_context *context, void *self);
    static void streamChanged(pa_stream *stream, void *self);
    static void streamWanted(pa_stream *stream, size_t bytes, void *self);
    static void streamRanDry(pa_stream *stream, void *self);

    pa_threaded_mainloop *m_mainloop = nullptr;
    // The members below are shared with libpulse's thread under its lock.
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    quint64 m_attempt = 0;
    bool m_running = false;
    bool m_corked = true;
    std::uint64_t m_aheadUsec = 0;
    std::chrono::steady_clock::time_point m_grown;
    SoundMixer m_mixer;

    QTimer m_answerTimer;
    std::array<std::atomic<std::chrono::steady_clock::rep>, voiceCount> m_written{};
    std::atomic<int> m_underruns = 0;
};
