// Prints the time from the settings window's first show() to its backdrop
// painted: once in a fresh process as on a first start (the window made at
// launch, its landscape painted on a worker meanwhile, shown 0.6 s later),
// and once for a second window made at its showing with that landscape
// ready. Then the CPU the open window takes while its scene moves.
// Run it through show.sh, which gives it an X server:
//   show.sh build/bench/bench_settings_show [seconds open, default 3]

#include "../support/PaintWatch.h"
#include "../support/Spin.h"
#include "core/app/AppActions.h"
#include "core/app/AppModel.h"
#include "core/hotkey/ShortcutRecorder.h"
#include "core/settings/UserDefaults.h"
#include "platform/hotkey/X11HotKeyRegistry.h"
#include "platform/system/XTestTrust.h"
#include "platform/system/XdgAutostart.h"
#include "support/ProcStat.h"
#include "ui/menus/MainMenu.h"
#include "ui/scenes/MoodBackdrop.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/WindowRoot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

struct FirstShow
{
    double paintedMs = -1;
    bool withLandscape = false;
    double landscapeMs = -1;
};

FirstShow showOnce(SettingsWindow &window)
{
    FirstShow result;
    QElapsedTimer timer;
    timer.start();
    window.show(AppModel::Mode::Settings);
    MoodBackdrop *backdrop = MoodBackdrop::in(window.stage()).constLast();
    PaintWatch watch(backdrop);
    if (!spin([&] { return watch.painted; }, 5000))
        return result;
    result.paintedMs = timer.nsecsElapsed() / 1e6;
    result.withLandscape = backdrop->hasLandscape();
    if (spin([&] { return backdrop->hasLandscape(); }, 10000))
        result.landscapeMs = timer.nsecsElapsed() / 1e6;
    return result;
}

void print(const char *what, const FirstShow &show)
{
    std::printf("%s: painted after %.1f ms, %s", what, show.paintedMs,
                show.withLandscape ? "with its landscape" : "without its landscape");
    if (!show.withLandscape)
        std::printf(" (there after %.1f ms)", show.landscapeMs);
    std::printf("\n");
}

}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int seconds = qMax(1, app.arguments().value(1, QStringLiteral("3")).toInt());
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    UserDefaults defaults(config.filePath(QStringLiteral("defaults.json")));
    XdgAutostart loginItem(QCoreApplication::applicationFilePath());
    XTestTrust trust;
    AppModel model(defaults, loginItem, trust);
    X11HotKeyRegistry hotKeys;
    ShortcutRecorder recorder(defaults, hotKeys);
    MainMenu menu;

    // As on a first start: made at launch, shown 0.6 s later.
    FirstShow cold;
    {
        SettingsWindow window(model, defaults, trust, recorder, menu);
        window.prepare();
        idle(600);
        cold = showOnce(window);
    }
    SettingsWindow window(model, defaults, trust, recorder, menu);
    const FirstShow warm = showOnce(window);
    std::printf("window %dx%d\n", window.window()->width(), window.window()->height());
    print("first window of the process, made 0.6 s before", cold);
    print("a window made with its landscape ready", warm);

    settle(MoodBackdrop::fadeMs + 200);
    const auto cpuPercent = [seconds] {
        const double before = ProcStat::cpuMs(::getpid());
        idle(seconds * 1000);
        return (ProcStat::cpuMs(::getpid()) - before) / (seconds * 10.0);
    };
    std::printf("CPU while open for %d s (winter scene moving): %.1f %% of one core\n", seconds, cpuPercent());
    // The yardstick: the same backdrop with nothing in front of it.
    window.root()->hide();
    std::printf("the backdrop alone: %.1f %% of one core\n", cpuPercent());
    return cold.paintedMs < 0 || warm.paintedMs < 0 ? 1 : 0;
}
