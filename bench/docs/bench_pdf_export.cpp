// Times the PDF export of a 1 MB document on the real web engine: the
// engine's start (a first empty page), typesetting (page, body script,
// layout), the PDF and its writing, and printing the same document to a
// PDF printer (pages as 300 dpi pictures, the first 50). Needs an X
// display; each written file is shown in the file manager.
//
// Usage: bench_pdf_export [runs]

#include "../support/Percentile.h"
#include "../support/SampleMarkdown.h"
#include "../support/StallWatch.h"
#include "platform/app/WebEngineSandbox.h"
#include "ui/docs/DocsPrinting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QEventLoop>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <cstdio>
#include <vector>

namespace {

// Turns the timer's nanoseconds into milliseconds as a double, the unit of every figure printed
// below.
double ms(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

}

int main(int argc, char *argv[])
{
    WebEngineSandbox::prepare();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Line-buffered stdout makes each result line appear as soon as it is printed, even when the
    // output goes to a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A non-numeric argument gives atoi 0, which qMax raises to one run; with no argument there is
    // one run.
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 1;

    // The timer is started before the first page, so the engine start figure includes bringing up
    // the web engine itself.
    QElapsedTimer timer;
    timer.start();
    {
        QWebEnginePage page;
        QEventLoop started;
        QObject::connect(&page, &QWebEnginePage::loadFinished, &started, &QEventLoop::quit);
        page.setHtml(QStringLiteral("<p>x</p>"));
        started.exec();
    }
    std::printf("engine start (first page loaded): %.0f ms\n", ms(timer));

    QTemporaryDir dir;
    const QString markdown = sampleMarkdown(1'000'000);
    const QUrl document = QUrl::fromLocalFile(dir.filePath(QStringLiteral("gross.md")));
    const QString pdf = dir.filePath(QStringLiteral("gross.pdf"));
    DocsPrinting printing;
    double readyAt = 0, endedAt = 0;
    bool ok = false;
    QEventLoop loop;
    // Shared by both the export and the print signal: it stamps the end time, keeps the outcome
    // and leaves whichever loop is waiting.
    const auto end = [&](bool success) {
        endedAt = ms(timer);
        ok = success;
        loop.quit();
    };
    QObject::connect(&printing, &DocsPrinting::pageReady, [&] { readyAt = ms(timer); });
    QObject::connect(&printing, &DocsPrinting::exported, [&](const QString &, bool success) { end(success); });
    QObject::connect(&printing, &DocsPrinting::printed, end);
    // Resets ok before each wait so an earlier success cannot stand in for this run's result.
    const auto waitForEnd = [&] {
        ok = false;
        loop.exec();
        return ok;
    };

    std::vector<double> typeset, pdfAndWrite, total, stalls;
    for (int run = 0; run < runs; ++run) {
        // A fresh StallWatch for each run, so the largest stall belongs to that run alone.
        const StallWatch stall;
        // readyAt and endedAt are both read from this timer, so they count from the call to
        // exportPdfTo.
        timer.restart();
        printing.exportPdfTo(markdown, document, pdf);
        if (!waitForEnd()) {
            std::fprintf(stderr, "the export failed\n");
            return 1;
        }
        typeset.push_back(readyAt);
        // The PDF-and-write share is the rest after typesetting; with pageReady at 800 ms and the
        // end at 1300 ms it is 500 ms.
        pdfAndWrite.push_back(endedAt - readyAt);
        total.push_back(endedAt);
        stalls.push_back(stall.largestMs());
    }
    const auto show = [](const char *what, const std::vector<double> &samples) {
        const Figures f = figuresOf(samples);
        std::printf("%-44s median %7.0f ms, max %7.0f ms\n", what, f.median, f.max);
    };
    // Only the file from the last run is opened, to report its page count and size.
    QPdfDocument written;
    written.load(pdf);
    std::printf("1 MB of Markdown (%lld characters), %d runs: %d pages, PDF of %.1f MB\n",
                static_cast<long long>(markdown.size()), runs, written.pageCount(), double(QFileInfo(pdf).size()) / 1e6);
    show("typeset (incl. 0.3 s pause for pictures)", typeset);
    show("printToPdf and atomic write", pdfAndWrite);
    show("export in all", total);
    show("longest the window stood still meanwhile", stalls);

    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(300);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("gedruckt.pdf")));
    printer.setPageLayout(DocsPrinting::pageLayout());
    // The first pages only: every page costs about the same.
    constexpr int printedPages = 50;
    // Pages 1 through printedPages inclusive, numbered from 1.
    QPageRanges first;
    first.addRange(1, printedPages);
    printer.setPageRanges(first);
    const StallWatch printStall;
    // Restarted so the printed total and the typeset share count from the call to printTo.
    timer.restart();
    printing.printTo(printer, markdown, document);
    if (!waitForEnd()) {
        std::fprintf(stderr, "printing failed\n");
        return 1;
    }
    // Printing makes the whole document's PDF first, then the chosen pages.
    std::printf("print pages 1-%d to a 300 dpi PDF printer: %.0f ms (typeset %.0f ms, PDF and pages %.0f ms), %.1f MB\n",
                printedPages, endedAt, readyAt, endedAt - readyAt,
                double(QFileInfo(dir.filePath(QStringLiteral("gedruckt.pdf"))).size()) / 1e6);
    std::printf("longest the window stood still while printing: %.0f ms\n", printStall.largestMs());
    return 0;
}
