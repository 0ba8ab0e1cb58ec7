// Pages through 1 MB of Markdown with Page Down, top to end, in the writing
// view set up as the overlay shows it (its 760x756 text column on a 1440x900
// screen: insets, writing line, font, line height, fade), and prints the
// frame times: Page Down pressed to the view repainted. Paragraphs get their
// real lines only when they come into view, so the first pass down is the
// one that lays out; a second pass runs over what is laid out already.
//
// Usage: bench_page_down [--styling] [--bare]   (offscreen unless a display is set)
//   --styling styles Markdown; --bare pages through QPlainTextEdit as well,
//   with the same font and size.

#include "../support/BareEditors.h"
#include "../support/Keys.h"
#include "../support/PaintWatch.h"
#include "../support/Percentile.h"
#include "../support/SampleMarkdown.h"
#include "../support/Spin.h"
#include "core/overlay/OverlayLayout.h"
#include "core/text/WritingFonts.h"
#include "ui/editor/FocusTextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <cstdio>

namespace {

// A frame longer than this misses the display's next refresh.
constexpr double kFrameMs = 16;
// A pass stops here even if the end is not reached.
constexpr qint64 kBudgetMs = 25000;

template<typename Edit>
void pass(const char *name, Edit &edit)
{
    QTextCursor top(edit.document());
    edit.setTextCursor(top);
    edit.verticalScrollBar()->setValue(0);
    settle(300);

    PaintWatch watch(edit.viewport());
    std::vector<double> ms;
    QElapsedTimer budget;
    budget.start();
    for (;;) {
        const int caret = edit.textCursor().position();
        const int scrolled = edit.verticalScrollBar()->value();
        ms.push_back(frameMs(edit.viewport(), watch, [&] { sendKey(&edit, Qt::Key_PageDown); }));
        if ((edit.textCursor().position() == caret && edit.verticalScrollBar()->value() == scrolled)
            || budget.elapsed() > kBudgetMs)
            break;
    }
    const bool atEnd = edit.textCursor().atEnd() || edit.textCursor().block() == edit.document()->lastBlock();
    const Figures f = figuresOf(ms);
    const auto slow = std::count_if(ms.begin(), ms.end(), [](double m) { return m > kFrameMs; });
    double total = 0;
    for (double m : ms)
        total += m;
    std::printf("%-24s %5zu frames  median %6.2f ms  p95 %6.2f ms  max %7.1f ms  over %.0f ms: %4lld  "
                "in all %6.0f ms%s\n",
                name, ms.size(), f.median, f.p95, f.max, kFrameMs, qlonglong(slow), total,
                atEnd ? "" : "  (stopped before the end)");
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool styling = app.arguments().contains(QStringLiteral("--styling"));
    const bool bare = app.arguments().contains(QStringLiteral("--bare"));

    // As the overlay places and dresses its editor.
    const OverlayLayout::Editor column = OverlayLayout::editor(QSizeF(1440, 900));
    FocusTextView view;
    view.setFrameShape(QFrame::NoFrame);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(column.frame.size().toSize());
    view.setTopInset(column.topInset);
    view.setBottomInset(column.bottomInset);
    view.setWritingLine(column.writingLine);
    view.setFadeStops({{0, Qt::transparent}, {0.28, Qt::black}, {0.9, Qt::black}, {1, Qt::transparent}});
    view.setLineHeightPercent(130);
    view.setBodyFont(WritingFonts::serif());
    view.setMarkdownStyling(styling);

    const QString text = sampleMarkdown(1 << 20);
    view.loadText(text, 0);
    view.show();
    view.activateWindow();
    view.setFocus();
    QApplication::processEvents();
    std::printf("1 MB of Markdown, %d paragraphs, view %dx%d%s; Page Down to repainted view:\n",
                view.document()->blockCount(), view.viewport()->width(), view.viewport()->height(),
                styling ? ", Markdown styling on" : "");
    pass("first pass (lays out)", view);
    pass("second pass", view);

    if (bare) {
        view.hide();
        QPlainTextEdit plain;
        likeView(plain, view);
        plain.setFrameShape(QFrame::NoFrame);
        plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        plain.setPlainText(text);
        plain.show();
        plain.activateWindow();
        plain.setFocus();
        QApplication::processEvents();
        pass("QPlainTextEdit, first", plain);
        pass("QPlainTextEdit, second", plain);
    }
    return 0;
}
