#include "PulseSoundEngine.h"

#include "SoundFileReader.h"
#include "core/sound/MonoClip.h"

#include <QPointer>
#include <QThreadPool>
#include <cmath>
#include <pulse/pulseaudio.h>

namespace {

constexpr int kRate = SoundMixer::sampleRate;
// What the stream keeps queued ahead of the speaker (the server splits it
// between the stream and its sink): a click is heard about 10 ms after it
// is mixed. Each time the stream runs dry the queue doubles, up to the
// longest. Requests of 4 ms rather than 2 ms cost the server less than
// half the CPU and no latency (measured with bench_sound).
constexpr pa_usec_t kAheadUsec = 10'000;
constexpr pa_usec_t kLongestAheadUsec = 80'000;
constexpr pa_usec_t kSmallestRequestUsec = 4'000;
// A server that takes longer than this to accept a stream is treated as
// absent; the next start() asks again.
constexpr int kAnswerMs = 3000;
// Silence for this long lets the stream rest (corked) until the next sound.
constexpr std::int64_t kQuietBeforeCork = kRate;

const pa_sample_spec kSpec{PA_SAMPLE_FLOAT32NE, kRate, 1};

QString errorText(int error)
{
    return QString::fromUtf8(pa_strerror(error));
}

void drop(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}

pa_buffer_attr bufferFor(pa_usec_t ahead)
{
    pa_buffer_attr attributes{};
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(pa_usec_to_bytes(ahead, &kSpec));
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(pa_usec_to_bytes(kSmallestRequestUsec, &kSpec));
    attributes.fragsize = uint32_t(-1);
    return attributes;
}

}

// libpulse's lock, from the UI thread, while its thread runs.
class PulseSoundEngine::Locker
{
public:
    explicit Locker(pa_threaded_mainloop *mainloop)
        : m_mainloop(mainloop)
    {
        if (m_mainloop)
            pa_threaded_mainloop_lock(m_mainloop);
    }
    ~Locker()
    {
        if (m_mainloop)
            pa_threaded_mainloop_unlock(m_mainloop);
    }
    Locker(const Locker &) = delete;
    Locker &operator=(const Locker &) = delete;

private:
    pa_threaded_mainloop *m_mainloop;
};

// A loop as the engine's mixer plays it. It may outlive the engine; then
// it only keeps its settings.
class PulseSoundEngine::Loop : public SoundLoop
{
public:
    Loop(PulseSoundEngine *engine, std::shared_ptr<MixedLoop> mixed)
        : m_engine(engine)
        , m_mixed(std::move(mixed))
    {
    }

    ~Loop() override
    {
        // Out of the mixer before the samples go, which happens after the
        // lock is let go: freeing a minute of sound need not hold it.
        if (m_engine) {
            Locker lock(m_engine->m_mainloop);
            m_engine->m_mixer.remove(m_mixed.get());
        }
    }

    bool isPlaying() const override { return m_mixed->playing; }
    void play() override
    {
        change([this] { m_mixed->playing = true; });
    }
    void pause() override
    {
        change([this] { m_mixed->playing = false; });
    }
    void stop() override
    {
        change([this] {
            m_mixed->playing = false;
            m_mixed->position = 0;
        });
    }
    void setVolume(float volume, double seconds) override
    {
        const std::int64_t frames = seconds > 0 ? std::llround(seconds * kRate) : 0;
        change([&] { m_mixed->gain.moveTo(volume, frames); });
    }

private:
    template<typename Change>
    void change(Change change)
    {
        Locker lock(m_engine ? m_engine->m_mainloop : nullptr);
        change();
        if (m_engine)
            m_engine->wake();
    }

    QPointer<PulseSoundEngine> m_engine;
    std::shared_ptr<MixedLoop> m_mixed;
};

PulseSoundEngine::PulseSoundEngine(QObject *parent)
    : SoundEngine(parent)
{
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(kAnswerMs);
    connect(&m_answerTimer, &QTimer::timeout, this, [this] {
        {
            Locker lock(m_mainloop);
            const bool answered = m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
            if (answered && (!m_stream || streamReady()))
                return;
        }
        fail(m_attempt, QStringLiteral("the sound server did not answer"));
    });
}

PulseSoundEngine::~PulseSoundEngine()
{
    if (m_mainloop)
        pa_threaded_mainloop_stop(m_mainloop);
    disconnectFromServer();
    if (m_mainloop)
        pa_threaded_mainloop_free(m_mainloop);
}

std::unique_ptr<SoundLoop> PulseSoundEngine::openLoop(const QString &path)
{
    auto reader = std::make_shared<SoundFileReader>(path);
    if (!reader->isOpen())
        return nullptr;
    auto mixed = std::make_shared<MixedLoop>();
    {
        Locker lock(m_mainloop);
        m_mixer.add(mixed.get());
    }
    // Decoded off the UI thread; given up once nobody wants the loop.
    QThreadPool::globalInstance()->start([reader, wanted = std::weak_ptr<MixedLoop>(mixed)] {
        const SoundClip clip = reader->readAll([&wanted] { return !wanted.expired(); });
        if (const std::shared_ptr<MixedLoop> loop = wanted.lock()) {
            loop->samples = monoClip(clip, kRate, true).samples;
            loop->decoded.store(true, std::memory_order_release);
        }
    });
    return std::make_unique<Loop>(this, std::move(mixed));
}

std::shared_ptr<const SoundClip> PulseSoundEngine::loadClip(const QString &path)
{
    SoundFileReader reader(path);
    if (!reader.isOpen())
        return nullptr;
    SoundClip clip = monoClip(reader.readAll(), kRate, false);
    if (clip.samples.empty())
        return nullptr;
    return std::make_shared<const SoundClip>(std::move(clip));
}

void PulseSoundEngine::start()
{
    if (!m_mainloop) {
        m_mainloop = pa_threaded_mainloop_new();
        if (m_mainloop) {
            pa_threaded_mainloop_set_name(m_mainloop, "quillmere-sound");
            if (pa_threaded_mainloop_start(m_mainloop) < 0) {
                pa_threaded_mainloop_free(m_mainloop);
                m_mainloop = nullptr;
            }
        }
        if (!m_mainloop) {
            m_running = true;
            failLater(QStringLiteral("cannot start the sound thread"));
            return;
        }
    }
    Locker lock(m_mainloop);
    m_running = true;
    if (m_context && !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
        disconnectFromServer();
    if (!m_context) {
        connectToServer();
    } else if (!m_stream && pa_context_get_state(m_context) == PA_CONTEXT_READY) {
        openStream();
        m_answerTimer.start();
    }
    wake();
}

void PulseSoundEngine::pause()
{
    Locker lock(m_mainloop);
    m_running = false;
    m_mixer.silenceVoices();
    // Gone rather than corked: the server keeps its output at the short
    // latency a stream asked for, corked or not, and wakes every few
    // milliseconds for it. The next start() makes a new one, as quick as
    // the first, however long the last one had to queue.
    closeStream();
}

void PulseSoundEngine::playClip(int voice, std::shared_ptr<const SoundClip> clip, float volume)
{
    if (!clip || voice < 0 || voice >= voiceCount)
        return;
    if (clip->sampleRate != kRate || clip->channels != 1)
        clip = std::make_shared<const SoundClip>(monoClip(*clip, kRate, false));
    Locker lock(m_mainloop);
    // A stopped engine plays nothing, or clicks would pile up for later.
    if (!m_running)
        return;
    m_written[voice].store(0, std::memory_order_relaxed);
    m_mixer.play(voice, std::move(clip), volume);
    wake();
}

std::chrono::steady_clock::time_point PulseSoundEngine::clipWritten(int voice) const
{
    if (voice < 0 || voice >= voiceCount)
        return {};
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(m_written[voice].load(std::memory_order_relaxed)));
}

void PulseSoundEngine::connectToServer()
{
    ++m_attempt;
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Quillmere");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "app.quillmere.Quillmere");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "app.quillmere.Quillmere");
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_mainloop), "Quillmere", properties);
    pa_proplist_free(properties);
    if (!m_context) {
        failLater(QStringLiteral("cannot talk to a sound server"));
        return;
    }
    pa_context_set_state_callback(m_context, &PulseSoundEngine::contextChanged, this);
    // Never spawned: a desktop without a sound server stays without one.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        failLater(errorText(pa_context_errno(m_context)));
        return;
    }
    m_answerTimer.start();
}

void PulseSoundEngine::disconnectFromServer()
{
    closeStream();
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
}

void PulseSoundEngine::openStream()
{
    pa_channel_map map;
    pa_channel_map_init_mono(&map);
    m_stream = pa_stream_new(m_context, "Ambience", &kSpec, &map);
    if (!m_stream) {
        failLater(errorText(pa_context_errno(m_context)));
        return;
    }
    pa_stream_set_state_callback(m_stream, &PulseSoundEngine::streamChanged, this);
    pa_stream_set_write_callback(m_stream, &PulseSoundEngine::streamWanted, this);
    pa_stream_set_underflow_callback(m_stream, &PulseSoundEngine::streamRanDry, this);
    m_aheadUsec = kAheadUsec;
    m_corked = true;
    const pa_buffer_attr attributes = bufferFor(kAheadUsec);
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    if (pa_stream_connect_playback(m_stream, nullptr, &attributes, flags, nullptr, nullptr) < 0)
        failLater(errorText(pa_context_errno(m_context)));
}

void PulseSoundEngine::closeStream()
{
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    m_corked = true;
}

void PulseSoundEngine::fail(quint64 attempt, const QString &reason)
{
    // Told once per attempt; a newer start() has moved on.
    if (attempt != m_attempt)
        return;
    m_answerTimer.stop();
    {
        Locker lock(m_mainloop);
        ++m_attempt;
        disconnectFromServer();
        m_running = false;
        m_mixer.silenceVoices();
    }
    Q_EMIT failed(reason);
}

void PulseSoundEngine::failLater(const QString &reason)
{
    QMetaObject::invokeMethod(this, [this, attempt = m_attempt, reason] { fail(attempt, reason); },
                              Qt::QueuedConnection);
}

bool PulseSoundEngine::streamReady() const
{
    return m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

void PulseSoundEngine::wake()
{
    if (!m_running || !streamReady())
        return;
    if (m_corked) {
        if (!m_mixer.sounding())
            return;
        drop(pa_stream_cork(m_stream, 0, nullptr, nullptr));
        m_corked = false;
    }
    fill();
}

void PulseSoundEngine::fill()
{
    if (m_corked || !m_running || !streamReady())
        return;
    size_t writable = pa_stream_writable_size(m_stream);
    while (writable != size_t(-1) && writable >= sizeof(float)) {
        void *data = nullptr;
        size_t bytes = writable;
        if (pa_stream_begin_write(m_stream, &data, &bytes) < 0 || !data)
            return;
        const size_t frames = std::min(bytes, writable) / sizeof(float);
        if (frames == 0) {
            pa_stream_cancel_write(m_stream);
            return;
        }
        const std::uint32_t began = m_mixer.mix(static_cast<float *>(data), frames);
        if (began) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
            for (int voice = 0; voice < voiceCount; ++voice) {
                if (began & (1u << voice))
                    m_written[voice].store(now, std::memory_order_relaxed);
            }
        }
        if (pa_stream_write(m_stream, data, frames * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        writable -= frames * sizeof(float);
    }
    if (m_mixer.quietFrames() >= kQuietBeforeCork)
        cork();
}

void PulseSoundEngine::cork()
{
    // What is queued is silence: dropped, so the next sound starts at once
    // instead of behind it.
    drop(pa_stream_cork(m_stream, 1, nullptr, nullptr));
    drop(pa_stream_flush(m_stream, nullptr, nullptr));
    m_corked = true;
}

void PulseSoundEngine::queueAhead(std::uint64_t usec)
{
    m_aheadUsec = usec;
    const pa_buffer_attr attributes = bufferFor(usec);
    drop(pa_stream_set_buffer_attr(m_stream, &attributes, nullptr, nullptr));
}

void PulseSoundEngine::contextChanged(pa_context *context, void *self)
{
    auto *engine = static_cast<PulseSoundEngine *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        if (engine->m_running && !engine->m_stream)
            engine->openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        engine->failLater(errorText(pa_context_errno(context)));
        break;
    default:
        break;
    }
}

void PulseSoundEngine::streamChanged(pa_stream *stream, void *self)
{
    auto *engine = static_cast<PulseSoundEngine *>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        engine->wake();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        engine->failLater(errorText(pa_context_errno(pa_stream_get_context(stream))));
        break;
    default:
        break;
    }
}

void PulseSoundEngine::streamWanted(pa_stream *, size_t, void *self)
{
    static_cast<PulseSoundEngine *>(self)->fill();
}

void PulseSoundEngine::streamRanDry(pa_stream *, void *self)
{
    auto *engine = static_cast<PulseSoundEngine *>(self);
    engine->m_underruns.fetch_add(1, std::memory_order_relaxed);
    // One running dry is often told twice; the queue grows once for it.
    const auto now = std::chrono::steady_clock::now();
    if (engine->m_aheadUsec < kLongestAheadUsec && now - engine->m_grown > std::chrono::milliseconds(100)) {
        engine->m_grown = now;
        engine->queueAhead(std::min<std::uint64_t>(engine->m_aheadUsec * 2, kLongestAheadUsec));
    }
}
