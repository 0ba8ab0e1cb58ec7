// Times the media pause as a session opens, against mpv playing into a
// private PulseAudio on a private session bus, through the built bridge:
// from pauseIfPlaying() called to the output silent (the fade's last step
// written to the sink), to mpv announcing Paused on the bus, and to
// pauseIfPlaying() returning (the level is back); then from resume() to
// mpv announcing Playing again.
//
// Usage: bench_media_pause [runs]   (default 10)

#include "../support/Percentile.h"
#include "core/media/MediaPause.h"
#include "core/sound/SystemVolume.h"
#include "core/sound/VolumeDevice.h"
#include "platform/media/NowPlaying.h"
#include "platform/sound/PulseVolumeDevice.h"
#include "support/MediaBus.h"
#include "support/PulseServer.h"
#include "support/ScopedDefaults.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <cstdio>
#include <vector>

namespace {

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// The sink's volume, noting when it was first set to silence.
class TimedDevice : public VolumeDevice
{
public:
    // Passes every read and write through to the real sink; both references are kept, so the sink
    // and the clock must outlive this object.
    TimedDevice(VolumeDevice &device, const QElapsedTimer &clock)
        : m_device(device)
        , m_clock(clock)
    {
    }

    // Milliseconds on the shared clock at the first successful write of zero; main resets it
    // before each run, and later zero writes in the same run leave it unchanged.
    std::optional<double> silentMs;

    std::optional<float> current() override { return m_device.current(); }
    bool set(float volume) override
    {
        const bool written = m_device.set(volume);
        // Only a write the sink accepted counts, and only an exact zero.
        if (written && volume == 0 && !silentMs)
            silentMs = msSince(m_clock);
        return written;
    }

private:
    VolumeDevice &m_device;
    const QElapsedTimer &m_clock;
};

void report(const char *what, const std::vector<double> &ms)
{
    const Figures figures = figuresOf(ms);
    std::printf("%-40s median %7.1f ms   p95 %7.1f ms   max %7.1f ms   (%zu runs)\n", what, figures.median,
                figures.p95, figures.max, ms.size());
}

}

// When the player announces Paused, and Playing.
class StatusWatch : public QObject
{
    Q_OBJECT
public:
    // The clock is held by reference and restarted by main, so the noted times are relative to the
    // latest start.
    explicit StatusWatch(const QElapsedTimer &clock)
        : m_clock(clock)
    {
    }

    // Each is set once per run by the first matching announcement and reset by main before the
    // call it measures.
    std::optional<double> pausedMs;
    std::optional<double> playingMs;

public Q_SLOTS:
    void changed(const QString &, const QVariantMap &properties, const QStringList &)
    {
        // A PropertiesChanged without PlaybackStatus gives an empty status and notes nothing. Any
        // status other than "Paused", "Stopped" included, goes to playingMs.
        const QString status = properties.value(QStringLiteral("PlaybackStatus")).toString();
        std::optional<double> &noted = status == QStringLiteral("Paused") ? pausedMs : playingMs;
        if (!status.isEmpty() && !noted)
            noted = msSince(m_clock);
    }

private:
    const QElapsedTimer &m_clock;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Silences the info messages of that category so the output is only the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("app.quillmere.Quillmere.focus.media.info=false"));
    // Zero, negative or non-numeric arguments become one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    PulseServer server;
    if (!server.start()) {
        std::printf("no private sound server (pulseaudio)\n");
        return 1;
    }
    server.setSinkVolume({45875, 45875});
    MediaBus bus;
    if (!bus.start()) {
        std::printf("no private session bus (dbus-daemon)\n");
        return 1;
    }
    // Zero means the player did not start.
    const qint64 player = bus.startPlayer(MediaBus::Start::Playing, {QStringLiteral("--ao=pulse")});
    if (!player) {
        std::printf("mpv with the MPRIS plugin did not start\n");
        return 1;
    }

    QElapsedTimer clock;
    StatusWatch watch(clock);
    // A separate named connection to the private bus; the empty service string takes the signal
    // from any sender on the MPRIS object path.
    QDBusConnection watching = QDBusConnection::connectToBus(bus.address(), QStringLiteral("bench-watch"));
    if (!watching.connect(QString(), QStringLiteral("/org/mpris/MediaPlayer2"),
                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                          &watch, SLOT(changed(QString, QVariantMap, QStringList)))) {
        std::printf("cannot follow the player's properties\n");
        return 1;
    }

    NowPlaying nowPlaying;
    PulseVolumeDevice sink;
    // Sits between the real sink and SystemVolume, so each volume write the fade makes passes
    // through set() and can be timed.
    TimedDevice device(sink, clock);
    ScopedDefaults defaults;
    SystemVolume volume(device, defaults.store());
    MediaPause media(defaults.store(), nowPlaying, volume);
    bool resumed = false;
    // The flag lets the resume half of each run wait for the fade back to finish.
    QObject::connect(&media, &MediaPause::resumeFinished, &media, [&] { resumed = true; });

    std::vector<double> silent, paused, returned, playing;
    for (int i = 0; i < runs; ++i) {
        device.silentMs.reset();
        watch.pausedMs.reset();
        clock.start();
        // Blocks while running the event loop until the coroutine finishes, so `returned` is taken
        // after the level is back.
        QCoro::waitFor(media.pauseIfPlaying());
        returned.push_back(msSince(clock));
        // The Paused announcement can arrive after the call returns, so it is waited for up to 5
        // s; a missing announcement or silence ends the bench with 1 and no figures.
        if (!QTest::qWaitFor([&] { return watch.pausedMs.has_value(); }, 5000) || !device.silentMs) {
            std::printf("run %d: the player was not paused\n", i + 1);
            return 1;
        }
        silent.push_back(*device.silentMs);
        paused.push_back(*watch.pausedMs);

        resumed = false;
        watch.playingMs.reset();
        clock.start();
        media.resume();
        // Both resumeFinished and a status other than Paused must arrive within 15 s.
        if (!QTest::qWaitFor([&] { return resumed; }, 15000) || !watch.playingMs) {
            std::printf("run %d: the player did not play again\n", i + 1);
            return 1;
        }
        playing.push_back(*watch.playingMs);
    }
    report("pauseIfPlaying() to output silent", silent);
    report("pauseIfPlaying() to mpv Paused", paused);
    report("pauseIfPlaying() returned (level back)", returned);
    report("resume() to mpv Playing", playing);
    std::printf("goal: media silent and paused <= 1200 ms after the shortcut\n");
    return 0;
}

#include "bench_media_pause.moc"
