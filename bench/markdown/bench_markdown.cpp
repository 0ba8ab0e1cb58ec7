// Times the planning side of live Markdown styling on a large document:
// what one keystroke costs (the edit's restyle plus following the caret),
// near the end and on the third line, at two document sizes so growth
// with size shows; and one styling pass over the whole document.
//
// Usage: bench_markdown   (offscreen unless a display is set)

#include "../support/SampleMarkdown.h"
#include "core/markdown/MarkdownStyler.h"

#include "../support/Percentile.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kKeys = 2000;

MarkdownStyler stylerFor(const QString &text)
{
    MarkdownStyler styler;
    styler.setText(text);
    styler.setEnabled(true);
    styler.moveCaret({0, 0});
    styler.style({styler.all()});
    return styler;
}

// Types kKeys letters from `position` on, one keystroke at a time: the
// edit, the paragraphs it restyles, the caret moving on and its restyle.
Figures typeAt(MarkdownStyler &styler, qsizetype position)
{
    styler.style(styler.moveCaret({position, 0}));
    const QString letters = QStringLiteral("der ruhige fluss ");
    std::vector<double> ms;
    ms.reserve(kKeys);
    QElapsedTimer timer;
    qsizetype planned = 0;
    for (int i = 0; i < kKeys; ++i) {
        timer.start();
        planned += styler.style(styler.edit(position, 0, letters.at(i % letters.size()))).size();
        ++position;
        planned += styler.style(styler.moveCaret({position, 0})).size();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    if (planned == 0)
        std::printf("nothing was planned\n");
    return figuresOf(ms);
}

void print(const char *where, const Figures &f)
{
    std::printf("  %-20s median %6.3f ms   p99 %6.3f ms   max %7.3f ms\n", where, f.median, f.p99, f.max);
}

void keystrokes(qsizetype bytes)
{
    const QString text = sampleMarkdown(bytes);
    MarkdownStyler styler = stylerFor(text);
    // In the last prose paragraph, and in "Einleitung." on the third line.
    const qsizetype nearEnd = text.lastIndexOf(QStringLiteral("Ein ruhiger Absatz")) + 4;
    const qsizetype third = styler.index().content(2).start + 5;
    std::printf("%lld bytes, %d paragraphs, %d keystrokes each:\n", qlonglong(text.toUtf8().size()),
                styler.index().count(), kKeys);
    print("near the end", typeAt(styler, nearEnd));
    print("on the third line", typeAt(styler, third));
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    std::printf("keystroke = edit with its restyle plus the caret's restyle\n");
    keystrokes(256 * 1024);
    keystrokes(1024 * 1024);

    const QString text = sampleMarkdown(1024 * 1024);
    MarkdownStyler styler = stylerFor(text);
    std::vector<double> ms;
    qsizetype plans = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        plans = styler.style({styler.all()}).size();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const Figures full = figuresOf(ms);
    std::printf("full pass over %lld paragraphs: median %.1f ms, max %.1f ms (5 runs)\n", qlonglong(plans), full.median,
                full.max);
    std::printf("goals: keystroke median <= 1 ms, p99 <= 3 ms, no growth with size; full pass <= 500 ms\n");
    return 0;
}
