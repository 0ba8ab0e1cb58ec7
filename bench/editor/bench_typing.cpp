// Types into a 1 MB Markdown document through the writing view, as keys
// from the keyboard, and prints the time from key press to repainted view
// per keystroke: once near the end and once on the third line.
//
// Usage: bench_typing [--styling]   (offscreen unless a display is set)

#include "../support/Percentile.h"
#include "../support/SampleMarkdown.h"
#include "ui/editor/FocusTextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kKeys = 2000;

Figures typeAt(FocusTextView &view, qsizetype position)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(int(position));
    view.setTextCursor(cursor);
    QApplication::processEvents();

    const QString letters = QStringLiteral("der ruhige fluss ");
    std::vector<double> ms;
    ms.reserve(kKeys);
    QElapsedTimer timer;
    for (int i = 0; i < kKeys; ++i) {
        const QChar c = letters.at(i % letters.size());
        const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(Qt::Key_A) + (c.unicode() - 'a');
        timer.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&view, &release);
        QApplication::processEvents();
        view.viewport()->repaint();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    return figuresOf(ms);
}

void print(const char *where, const Figures &f)
{
    std::printf("%-22s median %6.3f ms   p95 %6.3f ms   max %7.3f ms\n", where, f.median, f.p95, f.max);
}

// Whether styling really ran: paragraphs carrying display formats, and
// those with something drawn behind them.
void printStyling(const FocusTextView &view)
{
    int formatted = 0;
    int decorated = 0;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        formatted += !block.layout()->formats().isEmpty();
        decorated += block.userData() != nullptr;
    }
    std::printf("paragraphs with display formats: %d, with decorations: %d\n", formatted, decorated);
}

// The paragraph typed into is styled up to its last character.
bool caretParagraphStyled(const FocusTextView &view)
{
    const QTextBlock block = view.textCursor().block();
    int covered = 0;
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        covered += range.length;
    return covered == block.length() - 1;
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool styling = app.arguments().contains(QStringLiteral("--styling"));

    FocusTextView view;
    view.resize(900, 700);
    view.setWritingLine(280);
    view.setMarkdownStyling(styling);
    view.show();
    view.activateWindow();
    view.setFocus();

    const QString text = sampleMarkdown(1 << 20);
    QElapsedTimer load;
    load.start();
    view.loadText(text, 0);
    QApplication::processEvents();
    std::printf("document: %lld bytes, %d paragraphs, loaded in %lld ms%s\n", qlonglong(text.toUtf8().size()),
                view.document()->blockCount(), qlonglong(load.elapsed()), styling ? ", Markdown styling on" : "");
    printStyling(view);
    std::printf("%d keystrokes each, key press to repainted view:\n", kKeys);

    print("near the end", typeAt(view, view.text().size() - 40));
    if (styling)
        std::printf("  typed paragraph styled: %s\n", caretParagraphStyled(view) ? "yes" : "no");
    print("on the third line", typeAt(view, view.document()->findBlockByNumber(2).position() + 5));
    if (styling)
        std::printf("  typed paragraph styled: %s\n", caretParagraphStyled(view) ? "yes" : "no");

    // A new note: one paragraph that grows with every key.
    view.loadText(QString(), 0);
    QApplication::processEvents();
    print("into an empty text", typeAt(view, 0));
    return 0;
}
