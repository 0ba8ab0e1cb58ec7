// Queues 200 keys at once, as a fast typist or xdotool sends them, and prints
// how long after they arrived the last of them is painted (and handled):
// in the writing view and, in the same run, in QPlainTextEdit and QTextEdit
// with the same font and size; at the end of 1 MB of Markdown and at the end
// of one 10,000-character paragraph. The keys wait in the queue as the
// window system's would, so a view that falls behind shows as a backlog.
//
// Usage: bench_burst [--styling] [--bursts N]   (offscreen unless a display is set)
//   N bursts a place (default 5); --styling styles Markdown in the writing view.

#include "../support/BareEditors.h"
#include "../support/Keys.h"
#include "../support/Percentile.h"
#include "../support/SampleMarkdown.h"
#include "../support/Spin.h"
#include "ui/editor/FocusTextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

constexpr int kKeys = 200;

// A view that notes when it was first painted with a given length of text,
// and when the last key of a burst was let go (all of them handled).
template<typename View>
class Clocked : public View
{
public:
    void expect(int characters)
    {
        m_expected = characters;
        m_releases = 0;
        painted.reset();
        handled.reset();
        m_clock.start();
    }
    std::optional<double> painted;
    std::optional<double> handled;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        View::paintEvent(event);
        if (!painted && this->document()->characterCount() >= m_expected)
            painted = m_clock.nsecsElapsed() / 1e6;
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        View::keyReleaseEvent(event);
        if (++m_releases == kKeys)
            handled = m_clock.nsecsElapsed() / 1e6;
    }

private:
    QElapsedTimer m_clock;
    int m_expected = 0;
    int m_releases = 0;
};

struct Result
{
    std::vector<double> painted;
    std::vector<double> handled;
};

template<typename View>
Result burstsAtTheEnd(Clocked<View> &view, const QString &text, int bursts,
                      const std::function<void(const QString &)> &load)
{
    load(text);
    view.show();
    view.activateWindow();
    view.setFocus();
    QTextCursor cursor(view.document());
    cursor.movePosition(QTextCursor::End);
    view.setTextCursor(cursor);
    settle(300);

    Result result;
    for (int burst = 0; burst < bursts; ++burst) {
        view.expect(view.document()->characterCount() + kKeys);
        for (int i = 0; i < kKeys; ++i) {
            const QChar c = typedLetters().at(i % typedLetters().size());
            postKey(&view, keyOf(c), QString(c));
        }
        if (!spin([&] { return view.painted.has_value(); }, 20000)) {
            std::printf("  the burst was not painted within 20 s\n");
            break;
        }
        result.painted.push_back(*view.painted);
        result.handled.push_back(view.handled.value_or(-1));
        // The caret and the typewriter scrolling come to rest, as between two bursts of typing.
        settle(300);
    }
    view.hide();
    return result;
}

void print(const char *name, const Result &result)
{
    const Figures painted = figuresOf(result.painted);
    const Figures handled = figuresOf(result.handled);
    std::printf("  %-16s last key painted after median %7.1f ms, max %7.1f ms   (all handled after %7.1f ms, "
                "%.2f ms a key)\n",
                name, painted.median, painted.max, handled.median, handled.median / kKeys);
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool styling = app.arguments().contains(QStringLiteral("--styling"));
    const int burstsAt = app.arguments().indexOf(QStringLiteral("--bursts"));
    const int bursts = burstsAt > 0 ? qMax(1, app.arguments().value(burstsAt + 1).toInt()) : 5;

    Clocked<FocusTextView> view;
    view.resize(900, 700);
    view.setWritingLine(280);
    view.setMarkdownStyling(styling);
    Clocked<QPlainTextEdit> plain;
    likeView(plain, view);
    Clocked<QTextEdit> rich;
    likeView(rich, view);

    std::printf("%d keys queued at once, %d bursts a place%s; time from the keys' arrival:\n", kKeys, bursts,
                styling ? ", Markdown styling on" : "");
    const std::pair<const char *, QString> texts[] = {
        {"end of 1 MB of Markdown", sampleMarkdown(1 << 20)},
        {"end of a 10,000-character paragraph", longParagraph(10000)},
    };
    for (const auto &[where, text] : texts) {
        std::printf("%s:\n", where);
        print("Quillmere", burstsAtTheEnd(view, text, bursts, [&](const QString &t) { view.loadText(t, 0); }));
        print("QPlainTextEdit", burstsAtTheEnd(plain, text, bursts, [&](const QString &t) { plain.setPlainText(t); }));
        // The stock layout lays a long text out in steps on a timer: finished first.
        print("QTextEdit", burstsAtTheEnd(rich, text, bursts, [&](const QString &t) {
                  rich.setPlainText(t);
                  rich.document()->pageCount();
              }));
    }
    return 0;
}
