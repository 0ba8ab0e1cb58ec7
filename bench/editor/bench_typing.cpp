// Types into the writing view as keys from the keyboard and prints the time
// from key press to repainted view per keystroke, beside Qt's own
// QPlainTextEdit and QTextEdit with the same font and size in the same run:
// in 1 MB of Markdown on the third line, in the middle and near the end, at
// the end of one 10,000-character paragraph, and into an empty text.
//
// Usage: bench_typing [--styling] [--keys N]   (offscreen unless a display is set)
//   each place takes N keys (default 2000) or 3 s, whichever comes first;
//   --styling styles Markdown in the writing view (Qt's widgets style nothing).

#include "../support/BareEditors.h"
#include "../support/Keys.h"
#include "../support/PaintWatch.h"
#include "../support/Percentile.h"
#include "../support/SampleMarkdown.h"
#include "ui/editor/FocusTextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <cstdio>
#include <functional>
#include <map>

namespace {

int keysPerPlace = 2000;
// A slow widget must not hold the run up for minutes.
constexpr qint64 kBudgetMs = 3000;

template<typename Edit>
std::vector<double> typeAt(Edit &edit, int position)
{
    QTextCursor cursor(edit.document());
    cursor.setPosition(position);
    edit.setTextCursor(cursor);
    QApplication::processEvents();

    PaintWatch watch(edit.viewport());
    std::vector<double> ms;
    ms.reserve(size_t(keysPerPlace));
    QElapsedTimer budget;
    budget.start();
    for (int i = 0; i < keysPerPlace && budget.elapsed() < kBudgetMs; ++i) {
        const QChar c = typedLetters().at(i % typedLetters().size());
        ms.push_back(frameMs(edit.viewport(), watch, [&] { sendKey(&edit, keyOf(c), QString(c)); }));
    }
    return ms;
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

struct Contestant
{
    const char *name;
    QWidget *widget;
    std::function<void(const QString &)> load;
    std::function<const QTextDocument *()> document;
    std::function<std::vector<double>(int)> typeAt;
};

// Only the widget typed into is shown, and it has the focus: the writing
// view draws and moves its caret only then.
void bringForward(const Contestant &typist, const std::vector<Contestant> &all)
{
    for (const Contestant &c : all) {
        if (c.widget != typist.widget)
            c.widget->hide();
    }
    typist.widget->show();
    typist.widget->activateWindow();
    typist.widget->setFocus();
    QApplication::processEvents();
}

struct Place
{
    const char *name;
    std::function<int(const QTextDocument &)> position;
};

int thirdLine(const QTextDocument &document)
{
    return document.findBlockByNumber(2).position() + 5;
}

// The end of the first prose paragraph past the middle of the text.
int middle(const QTextDocument &document)
{
    const int half = document.characterCount() / 2;
    for (QTextBlock block = document.findBlock(half); block.isValid(); block = block.next()) {
        if (block.text().startsWith(QStringLiteral("Ein ruhiger Absatz")))
            return block.position() + block.length() - 1;
    }
    return half;
}

int nearTheEnd(const QTextDocument &document)
{
    return document.characterCount() - 1 - 40;
}

int theEnd(const QTextDocument &document)
{
    return document.characterCount() - 1;
}

struct Text
{
    QString text;
    // In the order typed: later places lie before earlier ones, so typing moves none.
    std::vector<int> places;
};

struct Cell
{
    Figures figures;
    size_t keys;
    bool styled;
};

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool styling = app.arguments().contains(QStringLiteral("--styling"));
    const int keysAt = app.arguments().indexOf(QStringLiteral("--keys"));
    if (keysAt > 0)
        keysPerPlace = qMax(1, app.arguments().value(keysAt + 1).toInt());

    FocusTextView view;
    view.resize(900, 700);
    view.setWritingLine(280);
    view.setMarkdownStyling(styling);
    QPlainTextEdit plain;
    likeView(plain, view);
    QTextEdit rich;
    likeView(rich, view);

    const std::vector<Contestant> contestants = {
        {"Quillmere", &view, [&](const QString &text) { view.loadText(text, 0); },
         [&] { return static_cast<const QTextDocument *>(view.document()); },
         [&](int position) { return typeAt(view, position); }},
        {"QPlainTextEdit", &plain, [&](const QString &text) { plain.setPlainText(text); },
         [&] { return static_cast<const QTextDocument *>(plain.document()); },
         [&](int position) { return typeAt(plain, position); }},
        // The stock layout goes on laying out a long text in steps on a
        // timer: finished first, as after a while of reading.
        {"QTextEdit", &rich,
         [&](const QString &text) {
             rich.setPlainText(text);
             rich.document()->pageCount();
         },
         [&] { return static_cast<const QTextDocument *>(rich.document()); },
         [&](int position) { return typeAt(rich, position); }},
    };

    const std::vector<Place> places = {
        {"1 MB, third line", thirdLine},
        {"1 MB, middle", middle},
        {"1 MB, near the end", nearTheEnd},
        {"10,000-char paragraph, end", theEnd},
        {"empty text", theEnd},
    };
    const std::vector<Text> texts = {
        {sampleMarkdown(1 << 20), {2, 1, 0}},
        {longParagraph(10000), {3}},
        {QString(), {4}},
    };

    std::map<int, std::vector<Cell>> cells;
    for (const Text &text : texts) {
        for (const Contestant &typist : contestants) {
            QElapsedTimer load;
            load.start();
            typist.load(text.text);
            QApplication::processEvents();
            if (typist.widget == &view && text.text.size() > 100000) {
                std::printf("document: %lld bytes, %d paragraphs, loaded in %lld ms%s\n",
                            qlonglong(text.text.toUtf8().size()), view.document()->blockCount(),
                            qlonglong(load.elapsed()), styling ? ", Markdown styling on" : "");
                printStyling(view);
            }
            bringForward(typist, contestants);
            for (int place : text.places) {
                const std::vector<double> ms = typist.typeAt(places[size_t(place)].position(*typist.document()));
                cells[place].push_back({figuresOf(ms), ms.size(), typist.widget == &view && caretParagraphStyled(view)});
            }
        }
    }

    std::printf("key press to repainted view, ms: median / p95 / max (keys typed; up to %d or %lld s a place)\n",
                keysPerPlace, qlonglong(kBudgetMs / 1000));
    std::printf("%-28s", "");
    for (const Contestant &c : contestants)
        std::printf("%-32s", c.name);
    std::printf("\n");
    for (const auto &[place, row] : cells) {
        std::printf("%-28s", places[size_t(place)].name);
        for (const Cell &cell : row) {
            const QString figures = QString::asprintf("%.3f / %.3f / %.2f (%zu)", cell.figures.median, cell.figures.p95,
                                                      cell.figures.max, cell.keys);
            std::printf("%-32s", qPrintable(figures));
        }
        if (styling)
            std::printf("typed paragraph styled: %s", row.front().styled ? "yes" : "no");
        std::printf("\n");
    }
    return 0;
}
