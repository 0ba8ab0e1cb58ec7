// Measures the sound engine on a private PulseAudio with a null sink:
// - click latency: from playClip() to the click's first sample written to
//   the stream, and to its onset recorded from the sink's monitor (which
//   adds the recorder's own delay, so it is an upper bound of "heard"),
//   median and p95, beside the stream's latency as the server reports it;
// - CPU of this process (and of the sound server) over 10 s between
//   sessions, after pause(), and over 10 s while a loop plays.
// Usage: bench_sound [clicks, default 200]

#include "../support/Percentile.h"
#include "../support/Spin.h"
#include "platform/sound/PulseSoundEngine.h"
#include "support/ProcStat.h"
#include "support/PulseServer.h"
#include "support/SoundMeasure.h"
#include "support/ToneFile.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

namespace {

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The server's view of our stream: buffer and sink latency in ms.
std::pair<double, double> reportedLatency(const PulseServer &server)
{
    const QString text = QString::fromUtf8(server.pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}));
    const auto usec = [&](const QString &field) {
        const QRegularExpressionMatch match = QRegularExpression(field + QStringLiteral(": (\\d+) usec")).match(text);
        return match.hasMatch() ? match.captured(1).toDouble() / 1000 : -1.0;
    };
    return {usec(QStringLiteral("Buffer Latency")), usec(QStringLiteral("Sink Latency"))};
}

struct CpuFigures
{
    double ownPercent, serverPercent;
    qint64 soundThreadSwitches;
};

// CPU use over `seconds` of sleeping, the event loop included.
CpuFigures cpuOver(const PulseServer &server, int seconds)
{
    const double ownBefore = ProcStat::cpuMs(::getpid());
    const double serverBefore = ProcStat::cpuMs(server.daemonPid());
    const qint64 switchesBefore = ProcStat::threadSwitches("quillmere-sound");
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return {(ProcStat::cpuMs(::getpid()) - ownBefore) / (seconds * 10.0),
            (ProcStat::cpuMs(server.daemonPid()) - serverBefore) / (seconds * 10.0),
            ProcStat::threadSwitches("quillmere-sound") - switchesBefore};
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int clicks = std::max(20, app.arguments().value(1, QStringLiteral("200")).toInt());
    constexpr int kRate = PulseServer::recordRate;

    PulseServer server;
    if (!server.start()) {
        std::printf("the private PulseAudio did not start\n");
        return 1;
    }
    QTemporaryDir files;
    const QString clickFile = files.filePath(QStringLiteral("click.wav"));
    const QString loopFile = files.filePath(QStringLiteral("loop.ogg"));
    if (!ToneFile::write(clickFile, ToneFile::sine(2000, 0.5f, kRate / 200))
        || !ToneFile::write(loopFile, ToneFile::sine(440, 0.5f, kRate), ToneFile::Kind::OggVorbis)) {
        std::printf("cannot write the sound files\n");
        return 1;
    }

    // The null sink renders silence on its own; this is the server's share
    // that is none of ours.
    const CpuFigures alone = cpuOver(server, 5);
    std::printf("sound server with no client, 5 s: %.2f %% CPU\n", alone.serverPercent);

    PulseSoundEngine engine;
    const std::shared_ptr<const SoundClip> click = engine.loadClip(clickFile);
    engine.start();
    // Connected once a first click went out.
    engine.playClip(0, click, 0.5f);
    if (!spin([&] { return engine.clipWritten(0) != Clock::time_point(); }, 5000)) {
        std::printf("the engine did not connect\n");
        return 1;
    }
    settle(300);

    // Clicks 100 ms apart, as fast typing comes, each on the next voice.
    server.startRecording();
    std::vector<Clock::time_point> requested;
    std::vector<double> writtenMs, bufferMs, sinkMs;
    for (int i = 0; i < clicks; ++i) {
        const int voice = i % SoundEngine::voiceCount;
        const Clock::time_point asked = Clock::now();
        engine.playClip(voice, click, 0.5f);
        requested.push_back(asked);
        spin([&] { return engine.clipWritten(voice) >= asked; }, 1000);
        writtenMs.push_back(msBetween(asked, engine.clipWritten(voice)));
        if (i % 20 == 10) {
            const auto [buffer, sink] = reportedLatency(server);
            bufferMs.push_back(buffer);
            sinkMs.push_back(sink);
        }
        spin([] { return false; }, 100 - int(msBetween(asked, Clock::now())));
    }
    settle(200);
    const std::vector<float> recorded = server.stopRecording();

    // Sample k was played at start + k / rate; every arrival bounds that
    // from above, the earliest relative to its samples the closest. The
    // null sink renders a block at once, so this is good to a block (a few
    // ms) either way.
    Clock::time_point start = Clock::time_point::max();
    for (const PulseServer::Arrival &arrival : server.arrivals()) {
        const auto offset = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(arrival.samples) / kRate));
        start = std::min(start, arrival.at - offset);
    }
    const std::vector<std::size_t> onsets = SoundMeasure::onsets(recorded, 0.02f, kRate / 50);
    std::vector<double> heardMs;
    for (const Clock::time_point asked : requested) {
        const auto heard = std::find_if(onsets.cbegin(), onsets.cend(), [&](std::size_t onset) {
            const auto at = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(onset) / kRate));
            return msBetween(asked, at) > -20 && msBetween(asked, at) < 90;
        });
        if (heard != onsets.cend())
            heardMs.push_back(msBetween(asked, start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(*heard) / kRate))));
    }

    const Figures written = figuresOf(writtenMs);
    const Figures heard = figuresOf(heardMs);
    std::printf("%d clicks, 100 ms apart\n", clicks);
    std::printf("playClip to first sample written: median %.2f ms   p95 %.2f ms   max %.2f ms\n", written.median,
                written.p95, written.max);
    std::printf("playClip to onset on the sink's monitor (%zu of %d found): median %.2f ms   p95 %.2f ms   max %.2f ms\n",
                heardMs.size(), clicks, heard.median, heard.p95, heard.max);
    std::printf("stream latency reported by the server: buffer %.2f ms + sink %.2f ms (medians)\n",
                percentile(bufferMs, 0.5), percentile(sinkMs, 0.5));
    std::printf("underruns: %d\n", engine.underruns());

    engine.pause();
    settle(1000);
    const CpuFigures idle = cpuOver(server, 10);
    std::printf("between sessions (after pause), 10 s: this process %.2f %% CPU, sound server %.2f %%, "
                "sound thread woke %lld times\n",
                idle.ownPercent, idle.serverPercent, qlonglong(idle.soundThreadSwitches));

    std::unique_ptr<SoundLoop> loop = engine.openLoop(loopFile);
    engine.start();
    loop->setVolume(0.5f);
    loop->play();
    settle(1000);
    const CpuFigures playing = cpuOver(server, 10);
    std::printf("a loop playing, 10 s: this process %.2f %% CPU, sound server %.2f %%, sound thread woke %lld times\n",
                playing.ownPercent, playing.serverPercent, qlonglong(playing.soundThreadSwitches));
    std::printf("underruns in all: %d\n", engine.underruns());
    return 0;
}
