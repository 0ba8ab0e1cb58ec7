// Times the now-playing state query as the program makes it (a perl child
// loading the built bridge) against mpv on a private session bus: with one
// playing player, and with a frozen (SIGSTOPped) player beside it, which
// the bridge waits for until its round's deadline.
//
// Usage: bench_now_playing [runs]   (default 30)

#include "../support/Percentile.h"
#include "platform/media/NowPlaying.h"
#include "support/MediaBus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds per query; false when an answer was not the player's.
bool timeQueries(int runs, qint64 pid, std::vector<double> &ms)
{
    NowPlaying nowPlaying;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<NowPlayingState> state = QCoro::waitFor(nowPlaying.query(NowPlayingMode::State));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!state || state->pid != pid || !state->playing)
            return false;
    }
    return true;
}

void report(const char *what, const std::vector<double> &ms)
{
    const Figures figures = figuresOf(ms);
    std::printf("%-36s median %7.1f ms   p95 %7.1f ms   max %7.1f ms   (%zu runs)\n", what, figures.median,
                figures.p95, figures.max, ms.size());
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

    MediaBus bus;
    if (!bus.start()) {
        std::printf("no private session bus (dbus-daemon)\n");
        return 1;
    }
    const qint64 playing = bus.startPlayer();
    if (!playing) {
        std::printf("mpv with the MPRIS plugin did not start\n");
        return 1;
    }
    std::vector<double> alone;
    if (!timeQueries(runs, playing, alone)) {
        std::printf("the query did not answer with the playing player\n");
        return 1;
    }
    report("one playing player", alone);

    const qint64 frozen = bus.startPlayer();
    if (!frozen) {
        std::printf("mpv with the MPRIS plugin did not start\n");
        return 1;
    }
    bus.freeze(frozen);
    std::vector<double> beside;
    if (!timeQueries(runs, playing, beside)) {
        std::printf("the query did not answer with the playing player\n");
        return 1;
    }
    report("a frozen player beside it", beside);
    std::printf("goals: median <= 100 ms with one player; <= 1200 ms with a frozen one\n");
    return 0;
}
