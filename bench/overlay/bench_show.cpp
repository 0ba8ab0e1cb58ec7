// Shows and hides the focus overlay repeatedly and prints the time from the
// request to every panel mapped with its first frame painted; then checks
// that nothing (timer or animation) is left running while it is hidden.
// Run it through show.sh, which gives it a 1440x900 X server.

#include "../support/Percentile.h"
#include "ui/overlay/FocusOverlay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// Runs the event loop until `done` says so or `ms` pass.
template<typename Done>
bool spin(Done done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    constexpr int kRuns = 20;
    auto manuscript = std::make_shared<Manuscript>(QStringLiteral("bench"), QStringLiteral("Ein Satz, der schon da ist."),
                                                   [](const QString &) { return true; });
    FocusOverlay overlay(Mood::winter(), manuscript);
    bool shown = false;
    QObject::connect(&overlay, &FocusOverlay::shown, [&] { shown = true; });

    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        shown = false;
        QElapsedTimer timer;
        timer.start();
        overlay.show();
        if (!spin([&] { return shown; }, 5000)) {
            std::printf("the overlay did not show\n");
            return 1;
        }
        ms.push_back(timer.nsecsElapsed() / 1e6);
        bool hidden = false;
        overlay.hide([&] { hidden = true; });
        spin([&] { return hidden; }, 5000);
        spin([] { return false; }, 50);
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::printf("screen %dx%d, %d showings, request to every panel painted:\n", screen.width(), screen.height(), kRuns);
    std::printf("median %.1f ms   p95 %.1f ms   max %.1f ms\n", percentile(ms, 0.5), percentile(ms, 0.95),
                percentile(ms, 1));
    const bool idle = spin([&] { return overlay.isIdle(); }, 2000);
    std::printf("left running while hidden: %s\n", idle ? "nothing" : "timers or animations");
    return idle ? 0 : 1;
}
