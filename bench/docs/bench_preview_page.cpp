// Times the text work around the preview page on large documents: the
// body handed to the page as a script argument (3 MB of HTML), and the
// print pass that keeps headings with what follows (1 MB of Markdown as
// HTML, then 1 MB where every heading is followed by a list, the case in
// which the pass finds nothing to wrap).
//
// Usage: bench_preview_page

#include "../support/Percentile.h"
#include "../support/SampleHtml.h"
#include "core/docs/PreviewPage.h"
#include "core/markdown/Markdown.h"

#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;

void print(const char *what, qsizetype bytes, const Figures &f)
{
    std::printf("  %-36s %5.2f MB   median %7.1f ms   max %7.1f ms\n", what, double(bytes) / 1e6, f.median, f.max);
}

QString listsOnly(qsizetype bytes)
{
    QString text;
    QString html;
    for (int i = 0; html.toUtf8().size() < bytes; i += 500) {
        for (int j = i; j < i + 500; ++j)
            text += QStringLiteral("## Liste %1\n\n- eins\n- zwei\n\n").arg(j);
        html = Markdown::html(text);
    }
    return html;
}

}

int main()
{
    const QString sample = sampleHtml(1024 * 1024);
    const QString large = sampleHtml(3 * 1024 * 1024);
    const QString lists = listsOnly(1024 * 1024);
    std::printf("(%d runs each)\n", kRuns);
    print("setContentScript", large.toUtf8().size(), timed(kRuns, [&] { PreviewPage::setContentScript(large); }));
    print("keepHeadingsWithNext, sample", sample.toUtf8().size(),
          timed(kRuns, [&] { PreviewPage::keepHeadingsWithNext(sample); }));
    print("keepHeadingsWithNext, lists only", lists.toUtf8().size(),
          timed(kRuns, [&] { PreviewPage::keepHeadingsWithNext(lists); }));
    std::printf("goal: each well under 1000 ms\n");
    return 0;
}
