// Runs each mood's scene for a while in a window as large as the screen,
// over a still composed picture and under a writing view full of faded
// text, as the overlay shows them, then a cross-fade between two scenes;
// prints frames per second and CPU time per frame of the program and of
// the X server (its pid in XVFB_PID).
// Run it through scenes.sh, which gives it an X server of the size asked:
//   scenes.sh build/bench/bench_scenes [WxH] [seconds per scene] [screenshot folder]

#include "../support/SampleMarkdown.h"
#include "../support/Spin.h"
#include "core/moods/Mood.h"
#include "ui/editor/FocusTextView.h"
#include "ui/scenes/FrameClock.h"
#include "ui/scenes/SceneView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {
double processMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// utime + stime of another process, in ms.
double serverMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000 / sysconf(_SC_CLK_TCK);
}

// The still picture beneath: a gradient composed once, as the backdrop does.
class Backdrop : public QWidget
{
public:
    explicit Backdrop(const Palette &palette)
    {
        m_top = palette.tintTop.withAlpha(1).toColor();
        m_bottom = palette.tintBottom.withAlpha(1).toColor();
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        m_picture = QImage(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(devicePixelRatioF());
        QPainter painter(&m_picture);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, m_top);
        gradient.setColorAt(1, m_bottom);
        painter.fillRect(rect(), gradient);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QPainter(this).drawImage(event->rect(), m_picture,
                                 QRectF(QPointF(event->rect().topLeft()) * devicePixelRatioF(),
                                        QSizeF(event->rect().size()) * devicePixelRatioF()));
    }

private:
    QColor m_top, m_bottom;
    QImage m_picture;
};

// Counts the scene's painted frames.
class FrameCount : public QObject
{
public:
    int frames = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        frames += event->type() == QEvent::Paint;
        return false;
    }
};

struct Figures
{
    double fps, programMs, serverMs;
};

Figures measure(QWidget &window, const QList<SceneView *> &scenes, double seconds, qint64 server,
                const std::function<void(double)> &step = {})
{
    FrameCount count;
    scenes.front()->installEventFilter(&count);
    const double program0 = processMs(), server0 = serverMs(server);
    QElapsedTimer timer;
    timer.start();
    // The scenes' own clock moves the cross-fade too: one tick, one frame.
    QMetaObject::Connection stepping;
    if (step)
        stepping = QObject::connect(scenes.front()->clock(), &FrameClock::ticked, [&] { step(timer.elapsed() / 1000.0); });
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(stepping);
    const double elapsed = timer.nsecsElapsed() / 1e9;
    const int frames = std::max(count.frames, 1);
    return {count.frames / elapsed, (processMs() - program0) / frames, (serverMs(server) - server0) / frames};
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const double seconds = app.arguments().value(1, QStringLiteral("10")).toDouble();
    const QString shots = app.arguments().value(2);
    const qint64 server = qEnvironmentVariableIntValue("XVFB_PID");
    QScreen *screen = QGuiApplication::primaryScreen();
    std::printf("screen %dx%d at %.0f Hz, %.0f s a scene\n", screen->size().width(), screen->size().height(),
                screen->refreshRate(), seconds);
    std::printf("%-22s %8s %14s %14s\n", "scene", "fps", "program ms/f", "X server ms/f");

    struct Run
    {
        const char *name;
        const Mood *mood;
        const Mood *fadeTo;
    };
    const Run runs[] = {{"winter snow", &Mood::winter(), nullptr},
                        {"rain", &Mood::rain(), nullptr},
                        {"sun", &Mood::sun(), nullptr},
                        {"matrix", &Mood::matrix(), nullptr},
                        {"cross-fade snow-rain", &Mood::winter(), &Mood::rain()}};
    for (const Run &run : runs) {
        const Palette &palette = run.mood->palette(Appearance::Aqua);
        Backdrop window(palette);
        window.setGeometry(screen->geometry());
        QList<SceneView *> scenes{SceneView::make(run.mood->scene, window.size(), palette, false, &window)};
        if (run.fadeTo) {
            const Palette &next = run.fadeTo->palette(Appearance::Aqua);
            scenes.append(SceneView::make(run.fadeTo->scene, window.size(), next, false, &window));
        }
        auto *text = new FocusTextView(&window);
        text->setGeometry(window.rect().adjusted(window.width() / 5, 0, -window.width() / 5, 0));
        text->setFrameShape(QFrame::NoFrame);
        text->viewport()->setAutoFillBackground(false);
        text->setStyleSheet(QStringLiteral("background: transparent"));
        text->setBodyColor(palette.text.toColor());
        text->setFadeStops({{0, Qt::transparent}, {0.25, Qt::black}, {0.75, Qt::black}, {1, Qt::transparent}});
        text->loadText(sampleMarkdown(20 * 1024), 0);
        window.show();
        spin([&] {
            return std::all_of(scenes.begin(), scenes.end(), [](SceneView *scene) { return scene->isReady(); });
        }, 10000);
        settle(300);
        std::function<void(double)> step;
        if (run.fadeTo) {
            // Back and forth every 0.9 s: both scenes run the whole time.
            step = [&](double t) {
                const double phase = std::fmod(t, 1.8) / 0.9;
                const double f = phase <= 1 ? phase : 2 - phase;
                scenes[0]->setOpacity(1 - f);
                scenes[1]->setOpacity(f);
            };
        }
        const Figures figures = measure(window, scenes, seconds, server, step);
        std::printf("%-22s %8.1f %14.2f %14.2f\n", run.name, figures.fps, figures.programMs, figures.serverMs);
        std::fflush(stdout);
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            window.grab().save(QStringLiteral("%1/%2.png").arg(shots, QString::fromUtf8(run.name).replace(' ', '-')));
        }
    }
    return 0;
}
