// Times turning a 1 MB Markdown document into the preview's HTML (the
// cmark-gfm conversion, then the pass that inlines local pictures, of
// which this document has none), and the outline with its word count
// that the docs window derives from the same text.
//
// Usage: bench_html

#include "../support/Percentile.h"
#include "../support/SampleMarkdown.h"
#include "core/markdown/Markdown.h"
#include "core/markdown/MarkdownOutline.h"

#include <QElapsedTimer>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 10;

void print(const char *what, const Figures &f)
{
    std::printf("  %-28s median %7.1f ms   max %7.1f ms\n", what, f.median, f.max);
}

}

int main()
{
    const QString text = sampleMarkdown(1024 * 1024);
    const QString html = Markdown::html(text);
    const MarkdownOutline::Stats stats = MarkdownOutline::stats(text);
    std::printf("%lld bytes of Markdown, %lld bytes of HTML, %lld headings, %lld words (%d runs each):\n",
                qlonglong(text.toUtf8().size()), qlonglong(html.toUtf8().size()),
                qlonglong(MarkdownOutline::headings(text).size()), qlonglong(stats.words), kRuns);
    print("Markdown::html", timed(kRuns, [&] { Markdown::html(text); }));
    const QByteArray htmlBytes = html.toUtf8();
    print("  of which UTF-8 in and out", timed(kRuns, [&] {
              const QByteArray in = text.toUtf8();
              const QString out = QString::fromUtf8(htmlBytes);
          }));
    print("Markdown::embedLocalImages", timed(kRuns, [&] { Markdown::embedLocalImages(html, QUrl::fromLocalFile("/tmp/x.md")); }));
    print("MarkdownOutline::headings", timed(kRuns, [&] { MarkdownOutline::headings(text); }));
    print("MarkdownOutline::stats", timed(kRuns, [&] { MarkdownOutline::stats(text); }));
    std::printf("goal: Markdown::html <= 150 ms\n");
    return 0;
}
