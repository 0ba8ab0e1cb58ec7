// Times painting each landscape, light and dark, at 1440x900 and 2880x1800
// (median of a few runs, nothing kept between them; wall time, the painting
// thread's CPU time, which a busy machine disturbs less, and its page
// faults: memory touched for the first time), prints what one kept
// picture weighs, and the longest the GUI thread goes without running its
// 1 ms timer while LandscapeImages::request() paints on a worker.
//
// Usage: bench_landscapes [runs, default 5] [folder to write the pictures as PNG]

#include "../support/Percentile.h"
#include "../support/StallWatch.h"
#include "core/landscape/LandscapePicture.h"
#include "core/moods/LandscapeImages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

struct Subject
{
    Landscape::Kind kind;
    const char *name;
};

constexpr Subject kSubjects[] = {{Landscape::SnowyForest, "snowy-forest"},
                                 {Landscape::MistyLake, "misty-lake"},
                                 {Landscape::SummerMeadow, "summer-meadow"}};

double threadCpuMs()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double threadPageFaults()
{
    rusage usage;
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_minflt);
}

// The largest gap between 1 ms timer ticks while `kind` is painted through request().
double largestStall(QGuiApplication &app, Landscape::Kind kind, const QSize &size, bool dark)
{
    const StallWatch stalls;
    bool arrived = false;
    LandscapeImages::request(kind, size, dark, &app, [&](const QImage &) { arrived = true; });
    while (!arrived)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    return stalls.largestMs();
}

}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int runs = std::max(1, app.arguments().value(1, QStringLiteral("5")).toInt());
    const QString folder = app.arguments().value(2);
    if (!folder.isEmpty())
        QDir().mkpath(folder);

    std::printf("%-14s %-5s %9s %13s %13s %13s %13s\n", "landscape", "look", "size", "median ms", "largest ms", "median cpu ms", "page faults");
    for (const QSize size : {QSize(1440, 900), QSize(2880, 1800)}) {
        for (const Subject &subject : kSubjects) {
            for (const bool dark : {false, true}) {
                std::vector<double> ms;
                std::vector<double> cpu;
                std::vector<double> faults;
                QImage picture;
                for (int run = 0; run < runs; ++run) {
                    QElapsedTimer timer;
                    timer.start();
                    const double cpuStart = threadCpuMs();
                    const double faultsStart = threadPageFaults();
                    picture = LandscapePicture::painted(subject.kind, size, dark);
                    cpu.push_back(threadCpuMs() - cpuStart);
                    faults.push_back(threadPageFaults() - faultsStart);
                    ms.push_back(double(timer.nsecsElapsed()) / 1e6);
                }
                const Figures f = figuresOf(ms);
                std::printf("%-14s %-5s %4dx%-4d %13.1f %13.1f %13.1f %13.0f\n", subject.name, dark ? "dark" : "light",
                            size.width(), size.height(), f.median, f.max, percentile(cpu, 0.5), percentile(faults, 0.5));
                if (!folder.isEmpty())
                    picture.save(QStringLiteral("%1/%2-%3-%4x%5.png")
                                     .arg(folder, QLatin1String(subject.name), QLatin1String(dark ? "dark" : "light"))
                                     .arg(size.width())
                                     .arg(size.height()));
            }
        }
    }

    for (const QSize size : {QSize(1440, 900), QSize(2880, 1800)}) {
        const QImage picture = LandscapePicture::painted(Landscape::SnowyForest, size, false);
        std::printf("one kept picture at %dx%d: %.1f MB\n", size.width(), size.height(),
                    double(picture.sizeInBytes()) / (1024 * 1024));
    }

    std::printf("largest GUI-thread gap (1 ms timer) while a worker paints, 1440x900:\n");
    for (const Subject &subject : kSubjects)
        for (const bool dark : {false, true})
            std::printf("  %-14s %-5s %6.1f ms\n", subject.name, dark ? "dark" : "light",
                        largestStall(app, subject.kind, QSize(1440, 900), dark));
    return 0;
}
