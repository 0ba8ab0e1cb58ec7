// Times the preview's web view on a real engine: its first start with a
// page, loading a new document (the sample document as HTML, 100 KB and
// 1 MB), swapping the body in place while typing, and a 3 MB document that
// loads empty and gets its body by script. Needs a display (Xvfb will do).
//
// Usage: bench_markdown_view

#include "../support/Percentile.h"
#include "../support/SampleHtml.h"
#include "core/markdown/Markdown.h"
#include "platform/app/WebEngineSandbox.h"
#include "ui/markdown/MarkdownView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;

Palette palette(Appearance appearance)
{
    Palette p;
    p.appearance = appearance;
    p.text = {0.2f, 0.2f, 0.2f};
    p.caret = {0.9f, 0.5f, 0.1f};
    return p;
}

// Milliseconds from the update until the view has run everything it asked for.
double timedUpdate(MarkdownView &view, const std::function<void()> &update)
{
    QEventLoop loop;
    const auto done = QObject::connect(&view, &MarkdownView::pageReady, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    update();
    loop.exec();
    QObject::disconnect(done);
    return double(timer.nsecsElapsed()) / 1e6;
}

void print(const char *what, qsizetype bytes, const std::vector<double> &ms)
{
    const Figures f = figuresOf(ms);
    std::printf("  %-30s %5.2f MB   median %7.1f ms   max %7.1f ms\n", what, double(bytes) / 1e6, f.median, f.max);
}

}

int main(int argc, char *argv[])
{
    WebEngineSandbox::prepare();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    const QString small = sampleHtml(100 * 1024);
    const QString medium = sampleHtml(1024 * 1024);
    const QString large = sampleHtml(3 * 1024 * 1024);

    MarkdownView view;
    view.resize(900, 700);
    view.show();
    const double start = timedUpdate(view, [&] {
        view.describe(QStringLiteral("<p>x</p>"), QUrl::fromLocalFile(QStringLiteral("/tmp/start.md")),
                      palette(Appearance::Aqua));
    });
    std::printf("(%d runs each)\n  %-30s %5.2f MB   %7.1f ms\n", kRuns, "engine start, first page", 0.0, start);

    int document = 0;
    const auto load = [&](const QString &html) {
        std::vector<double> ms;
        for (int run = 0; run < kRuns; ++run) {
            const QUrl url = QUrl::fromLocalFile(QStringLiteral("/tmp/doc%1.md").arg(++document));
            ms.push_back(timedUpdate(view, [&] { view.describe(html, url, palette(Appearance::Aqua)); }));
        }
        return ms;
    };
    print("new document", small.toUtf8().size(), load(small));
    print("new document", medium.toUtf8().size(), load(medium));
    print("new document, by script", large.toUtf8().size(), load(large));

    std::vector<double> swaps;
    const QUrl typed = QUrl::fromLocalFile(QStringLiteral("/tmp/typed.md"));
    timedUpdate(view, [&] { view.describe(small, typed, palette(Appearance::Aqua)); });
    for (int run = 0; run < kRuns; ++run) {
        const QString html = small + QStringLiteral("<p>%1</p>").arg(run);
        swaps.push_back(timedUpdate(view, [&] { view.describe(html, typed, palette(Appearance::Aqua)); }));
    }
    print("body swapped in place", small.toUtf8().size(), swaps);
    std::printf("goal: a swap well under one frame of typing (50 ms) at 100 KB; a new document under 1000 ms\n");
    return 0;
}
