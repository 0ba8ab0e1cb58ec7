// Times the suggestion bar as a writer meets it in the writing view: from
// the key that makes a colon and word a trigger (the "e" of ":he") to the
// bar's first painted frame, and from the next letter to the bar repainted
// with its new entries. Keys are queued as the window system delivers them;
// the bar's first frame waits for its fade-in's first step.
//
// Usage: bench_suggestion_bar [rounds]   (default 10; offscreen unless a display is set)

#include "../support/Keys.h"
#include "../support/PaintWatch.h"
#include "../support/Percentile.h"
#include "../support/Spin.h"
#include "core/settings/UserDefaults.h"
#include "core/suggestions/SuggestionOffer.h"
#include "core/text/WritingFonts.h"
#include "ui/editor/FocusTextView.h"
#include "ui/suggestions/SuggestionBar.h"
#include "ui/suggestions/SuggestionController.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct Sample
{
    double shown; // the controller has put the bar on screen
    double painted; // its first frame is painted
};

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;

    QTemporaryDir settings;
    UserDefaults defaults(settings.filePath(QStringLiteral("defaults.json")));
    QWidget window;
    window.resize(1000, 600);
    auto *view = new FocusTextView(&window);
    view->setGeometry(100, 60, 800, 480);
    view->setBodyFont(WritingFonts::serif());
    SuggestionController controller(view, defaults);
    controller.container = [&] { return &window; };
    window.show();
    window.activateWindow();
    view->setFocus();
    if (!spin([&] { return view->hasFocus(); }, 3000)) {
        std::printf("the view did not get the keyboard\n");
        return 1;
    }
    if (SuggestionOffer::offeredEmoji().isEmpty()) {
        std::printf("no emoji table at %s\n", qPrintable(EmojiIndex::dataPath()));
        return 1;
    }
    SuggestionBar *bar = controller.bar();
    PaintWatch watch(bar);

    const QStringList words{"herz", "sonne", "lachen", "daumen", "katze", "regen", "schnee", "kaffee",
                            "kuchen", "rakete", "blume", "stern", "party", "feuer", "mond"};
    std::vector<double> shownMs, paintedMs, refreshMs;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &word : words) {
            view->loadText(QStringLiteral("Ein Satz und dann "), 18);
            sendKey(view, Qt::Key_Colon, QStringLiteral(":"), Qt::ShiftModifier);
            sendKey(view, keyOf(word.at(0)), word.left(1));
            settle(20);
            if (bar->isVisible()) {
                std::printf("a bar for one letter\n");
                return 1;
            }

            watch.painted = false;
            QElapsedTimer timer;
            timer.start();
            postKey(view, keyOf(word.at(1)), word.mid(1, 1));
            double shown = -1;
            spin([&] {
                if (shown < 0 && bar->isVisible())
                    shown = timer.nsecsElapsed() / 1e6;
                return watch.painted;
            }, 2000);
            if (!watch.painted) {
                std::printf("no bar for \":%s\"\n", qPrintable(word.left(2)));
                return 1;
            }
            shownMs.push_back(shown);
            paintedMs.push_back(timer.nsecsElapsed() / 1e6);
            // Let the fade finish, as a writer's next key comes later.
            settle(SuggestionBar::fadeInMs + 40);

            watch.painted = false;
            timer.restart();
            postKey(view, keyOf(word.at(2)), word.mid(2, 1));
            spin([&] { return watch.painted || !bar->isVisible(); }, 2000);
            if (bar->isVisible())
                refreshMs.push_back(timer.nsecsElapsed() / 1e6);
        }
    }

    const auto print = [](const char *what, const std::vector<double> &ms) {
        const Figures f = figuresOf(ms);
        std::printf("%-44s median %6.2f ms, p95 %6.2f ms, max %6.2f ms (%zu keys)\n", what, f.median, f.p95, f.max,
                    ms.size());
    };
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    print("key to bar on screen (offered, laid out):", shownMs);
    print("key to bar's first painted frame:", paintedMs);
    print("next letter to bar repainted:", refreshMs);
    return 0;
}
