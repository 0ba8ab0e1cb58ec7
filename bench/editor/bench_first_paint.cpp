// Opens the window of `quillmere --editor-demo` and prints the time from the
// start of main() to its first painted frame and to a typed key shown in it,
// with the window's own short text and with 1 MB of Markdown. Each text runs
// in a process of its own, so fonts are looked up cold as at a real start;
// the short text shows what starting and fonts cost, the difference to 1 MB
// what laying out the whole text costs.
//
// Usage: bench_first_paint [--bytes N]   (offscreen unless a display is set)
//   without --bytes it runs itself for the window's own text and for 1 MB.

#include "../support/PaintWatch.h"
#include "../support/SampleMarkdown.h"
#include "app/EditorDemo.h"
#include "core/settings/UserDefaults.h"
#include "ui/editor/FocusTextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QElapsedTimer sinceStart;

double now()
{
    return sinceStart.nsecsElapsed() / 1e6;
}

int runBoth(const QString &program)
{
    for (const char *bytes : {"0", "1048576"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(program, {QStringLiteral("--bytes"), QString::fromLatin1(bytes)});
        if (!child.waitForFinished(120000) || child.exitCode() != 0)
            return 1;
    }
    return 0;
}

}

int main(int argc, char *argv[])
{
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double appReady = now();
    const int bytesAt = app.arguments().indexOf(QStringLiteral("--bytes"));
    if (bytesAt < 0)
        return runBoth(QApplication::applicationFilePath());
    const qsizetype bytes = app.arguments().value(bytesAt + 1).toLongLong();

    // Made before the clock matters: what is timed is the program's work.
    const QString text = bytes > 0 ? sampleMarkdown(bytes) : QString();
    const double generated = now();

    QTemporaryDir home;
    UserDefaults defaults(home.filePath(QStringLiteral("defaults.json")));
    QString problem;
    QWidget *window = EditorDemo::create(defaults, QString(), &problem);
    const double built = now();
    auto *view = window->findChild<FocusTextView *>();
    if (bytes > 0)
        view->loadText(text, 0);
    const double loaded = now();

    PaintWatch watch;
    view->viewport()->installEventFilter(&watch);
    window->show();
    // processEvents returns once the paint it delivered is done.
    QElapsedTimer waiting;
    waiting.start();
    while (!watch.painted && waiting.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double painted = now();

    const qsizetype before = view->text().size();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(view, &release);
    QApplication::processEvents();
    view->viewport()->repaint();
    const double echoed = now();

    if (bytes > 0)
        std::printf("%.1f MB of Markdown: %lld bytes\n", bytes / 1048576.0, qlonglong(view->text().toUtf8().size()));
    else
        std::printf("the window's own text: %lld bytes\n", qlonglong(view->text().toUtf8().size()));
    // Times since the start, without making the sample text.
    const double made = generated - appReady;
    std::printf("  QApplication ready   %8.1f ms\n", appReady);
    std::printf("  window built         %8.1f ms   (with its own text styled)\n", built - made);
    std::printf("  text loaded          %8.1f ms\n", loaded - made);
    std::printf("  first frame painted  %8.1f ms%s\n", painted - made,
                watch.painted ? "" : "   (no paint within 60 s)");
    std::printf("  key echoed           %8.1f ms%s\n", echoed - made,
                view->text().size() == before + 1 ? "" : "   (key lost)");
    delete window;
    return watch.painted ? 0 : 1;
}
