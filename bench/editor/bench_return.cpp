// Presses Return at the end of a list item in 1 MB of styled Markdown, near
// the top and near the end, and prints the time from key press to
// repainted view: the list goes on with a new item every time (a letter is
// typed into it between two Returns, unmeasured, so no item stays empty).
//
// Usage: bench_return [--keys N]   (offscreen unless a display is set)

#include "../support/Keys.h"
#include "../support/PaintWatch.h"
#include "../support/Percentile.h"
#include "../support/SampleMarkdown.h"
#include "ui/editor/FocusTextView.h"

#include <QApplication>
#include <QTextBlock>
#include <cstdio>

namespace {

// The end of the first "- erster Punkt" item at or after `from`.
int listItemEnd(const QTextDocument &document, int from)
{
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        if (block.text() == QStringLiteral("- erster Punkt"))
            return block.position() + block.length() - 1;
    }
    return from;
}

Figures returnsAt(FocusTextView &view, int position, int keys)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(position);
    view.setTextCursor(cursor);
    QApplication::processEvents();
    PaintWatch watch(view.viewport());
    std::vector<double> ms;
    for (int i = 0; i < keys; ++i) {
        ms.push_back(frameMs(view.viewport(), watch, [&] { sendKey(&view, Qt::Key_Return, QStringLiteral("\r")); }));
        sendKey(&view, Qt::Key_X, QStringLiteral("x"));
        QApplication::processEvents();
    }
    return figuresOf(ms);
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keysAt = app.arguments().indexOf(QStringLiteral("--keys"));
    const int keys = keysAt > 0 ? qMax(1, app.arguments().value(keysAt + 1).toInt()) : 300;

    FocusTextView view;
    view.resize(900, 700);
    view.setWritingLine(280);
    view.setMarkdownStyling(true);
    view.show();
    view.activateWindow();
    view.setFocus();
    view.loadText(sampleMarkdown(1 << 20), 0);
    QApplication::processEvents();

    std::printf("Return at the end of a list item, 1 MB of Markdown, styling on, %d keys a place:\n", keys);
    // The end first, so the items added there move nothing near the top.
    const int end = listItemEnd(*view.document(), view.document()->characterCount() - 4000);
    const Figures atEnd = returnsAt(view, end, keys);
    const Figures atTop = returnsAt(view, listItemEnd(*view.document(), 0), keys);
    for (const auto &[where, f] : {std::pair{"near the top", atTop}, std::pair{"near the end", atEnd}})
        std::printf("  %-14s median %6.3f ms   p95 %6.3f ms   max %7.3f ms\n", where, f.median, f.p95, f.max);
    const bool continued = view.text().count(QStringLiteral("\n- x")) == 2 * keys;
    std::printf("  each Return began a new item: %s\n", continued ? "yes" : "no");
    return continued ? 0 : 1;
}
