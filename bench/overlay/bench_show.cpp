// Shows and hides the focus overlay repeatedly and prints the time from the
// request to every panel mapped with its first frame painted (the mood's
// landscape painted beforehand, as the program does at launch), the first
// showing apart from the later ones, and when the draft, loaded after the
// panels, is in the editor; then checks that nothing (timer or animation)
// is left running while it is hidden.
// Run it through show.sh, which gives it a 1440x900 X server:
//   show.sh build/bench/bench_overlay_show [draft size in KB, default: one sentence]

#include "../support/Percentile.h"
#include "../support/SampleMarkdown.h"
#include "../support/Spin.h"
#include "core/moods/LandscapeImages.h"
#include "core/settings/UserDefaults.h"
#include "platform/system/DesktopAppearance.h"
#include "ui/editor/FocusTextView.h"
#include "ui/overlay/FocusOverlay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    constexpr int kRuns = 20;
    const int draftKb = app.arguments().value(1).toInt();
    const QString draft = draftKb > 0 ? sampleMarkdown(draftKb * 1024) : QStringLiteral("Ein Satz, der schon da ist.");
    QElapsedTimer made;
    made.start();
    auto manuscript = std::make_shared<Manuscript>(QStringLiteral("bench"), draft, [](const QString &) { return true; });
    QTemporaryDir settings;
    UserDefaults defaults(settings.filePath(QStringLiteral("defaults.json")));
    FocusOverlay overlay(Mood::winter(), manuscript, defaults);
    const double makeMs = made.nsecsElapsed() / 1e6;
    QElapsedTimer warmed;
    warmed.start();
    const QScreen *primary = QGuiApplication::primaryScreen();
    LandscapeImages::image(*Mood::winter().landscape, primary->size() * primary->devicePixelRatio(),
                           DesktopAppearance::instance().current() == Appearance::DarkAqua);
    const double warmMs = warmed.nsecsElapsed() / 1e6;
    bool shown = false;
    QObject::connect(&overlay, &FocusOverlay::shown, [&] { shown = true; });

    std::vector<double> ms;
    double textMs = 0;
    for (int run = 0; run < kRuns; ++run) {
        shown = false;
        QElapsedTimer timer;
        timer.start();
        overlay.show();
        if (!spin([&] { return shown; }, 5000)) {
            std::printf("the overlay did not show\n");
            return 1;
        }
        ms.push_back(timer.nsecsElapsed() / 1e6);
        if (run == 0) {
            // The text follows the panels; then a key can be typed into it.
            spin([&] { return overlay.textView()->text().size() == draft.size(); }, 60000);
            textMs = timer.nsecsElapsed() / 1e6;
        }
        bool hidden = false;
        overlay.hide([&] { hidden = true; });
        spin([&] { return hidden; }, 5000);
        settle(50);
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::printf("screen %dx%d, draft %lld characters, overlay made in %.1f ms, landscape painted in %.1f ms\n",
                screen.width(), screen.height(), qlonglong(draft.size()), makeMs, warmMs);
    std::printf("request to every panel painted, first showing: %.1f ms\n", ms.front());
    std::printf("request to the text in the editor, first showing: %.1f ms\n", textMs);
    ms.erase(ms.begin());
    std::printf("the %d later showings: median %.1f ms   p95 %.1f ms   max %.1f ms\n", kRuns - 1,
                percentile(ms, 0.5), percentile(ms, 0.95), percentile(ms, 1));
    const bool idle = spin([&] { return overlay.isIdle(); }, 2000);
    std::printf("left running while hidden: %s\n", idle ? "nothing" : "timers or animations");
    return idle ? 0 : 1;
}
