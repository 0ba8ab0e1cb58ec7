// Typing in the overlay over a 1 MB document while the docs window shows
// that document's preview behind it, against the same typing with the
// preview closed: bursts of keys at typing speed, each followed by a 0.7 s
// pause (the document is saved in the pause and the preview follows it).
// Prints each key's time to the repainted editor for both runs and their
// ratio at p95, then the time from the document saved to the preview
// showing it. Needs a display (Xvfb will do); run it through
// preview_typing.sh for a screen of its own.
//
// Usage: bench_document_preview [--bursts N] [--keys N]

#include "../support/Keys.h"
#include "../support/PaintWatch.h"
#include "../support/Percentile.h"
#include "../support/SampleMarkdown.h"
#include "../support/Spin.h"
#include "app/DocsWindow.h"
#include "core/docs/ReaderModel.h"
#include "core/files/TextFile.h"
#include "core/manuscript/Manuscript.h"
#include "core/moods/Mood.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "platform/app/WebEngineSandbox.h"
#include "ui/docs/DocsView.h"
#include "ui/editor/FocusTextView.h"
#include "ui/markdown/MarkdownView.h"
#include "ui/menus/MainMenu.h"
#include "ui/overlay/FocusOverlay.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

namespace {

constexpr int kKeyGapMs = 60;
constexpr int kPauseMs = 700;

void print(const char *what, const std::vector<double> &ms)
{
    const Figures f = figuresOf(ms);
    std::printf("%-40s median %6.2f  p95 %6.2f  p99 %6.2f  max %7.2f ms  (%zu keys)\n", what, f.median, f.p95, f.p99,
                f.max, ms.size());
}

// Every key of `bursts` bursts, from the key sent to the editor repainted.
// Between keys the event loop sleeps as a typist's program does: a polling
// wait would take a core from the engine and colour both runs.
std::vector<double> typeInBursts(FocusTextView *view, int bursts, int keys)
{
    PaintWatch watch(view->viewport());
    std::vector<double> ms;
    int next = 0;
    for (int burst = 0; burst < bursts; ++burst) {
        for (int key = 0; key < keys; ++key) {
            idle(kKeyGapMs);
            const QChar c = typedLetters().at(next++ % typedLetters().size());
            ms.push_back(frameMs(view->viewport(), watch, [&] { sendKey(view, keyOf(c), QString(c)); }));
        }
        idle(kPauseMs);
    }
    return ms;
}

}

int main(int argc, char *argv[])
{
    WebEngineSandbox::prepare();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption burstsOption(QStringLiteral("bursts"), QStringLiteral("Bursts a run."), QStringLiteral("N"),
                                          QStringLiteral("10"));
    const QCommandLineOption keysOption(QStringLiteral("keys"), QStringLiteral("Keys a burst."), QStringLiteral("N"),
                                        QStringLiteral("25"));
    parser.addOptions({burstsOption, keysOption});
    parser.addHelpOption();
    parser.process(app);
    const int bursts = qMax(1, parser.value(burstsOption).toInt());
    const int keys = qMax(1, parser.value(keysOption).toInt());

    QTemporaryDir home;
    UserDefaults defaults(home.filePath(QStringLiteral("defaults.json")));
    const QString folder = home.filePath(QStringLiteral("Bibliothek"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Lang.md");
    const QString text = sampleMarkdown(1024 * 1024);
    if (TextFile::write(path, text)) {
        std::printf("could not write %s\n", qPrintable(path));
        return 1;
    }
    defaults.setValue(SettingsKey::libraryPath, folder);
    defaults.setValue(SettingsKey::docsWelcomed, true);
    const QUrl url = QUrl::fromLocalFile(path);

    MainMenu menu;
    DocsWindow docs(defaults, menu);
    docs.show();
    docs.open({url});
    ReaderModel &reader = docs.reader();
    reader.setPreviewing(true);
    const auto previewReady = [&] { return docs.view()->preview() && !docs.view()->preview()->isLoadingPage(); };
    bool ready = false;
    if (!spin([&] { return docs.view()->preview() != nullptr; }, 60000)) {
        std::printf("the preview did not come\n");
        return 1;
    }
    QObject::connect(docs.view()->preview(), &MarkdownView::pageReady, [&] { ready = true; });
    if (!spin([&] { return ready && previewReady(); }, 120000)) {
        std::printf("the preview did not load\n");
        return 1;
    }

    FocusOverlay overlay(Mood::winter(), docs.manuscriptForWriting(url), defaults);
    overlay.setDocumentUrl(url);
    overlay.setMarkdown(true);
    bool shown = false;
    QObject::connect(&overlay, &FocusOverlay::shown, [&] { shown = true; });
    overlay.show();
    FocusTextView *view = overlay.textView();
    if (!spin([&] { return shown && view->text().size() == text.size(); }, 60000)) {
        std::printf("the overlay did not show the document\n");
        return 1;
    }
    view->setFocus();
    view->moveCursor(QTextCursor::End);
    settle(1000);

    std::printf("document %lld characters, %d bursts of %d keys %d ms apart, %d ms pauses\n", qlonglong(text.size()),
                bursts, keys, kKeyGapMs, kPauseMs);
    int updates = 0;
    QObject::connect(docs.view()->preview(), &MarkdownView::pageReady, [&] { ++updates; });
    const std::vector<double> previewing = typeInBursts(view, bursts, keys);
    print("preview open behind, key to painted:", previewing);
    std::printf("%-40s %d\n", "preview updates meanwhile:", updates);

    // The preview's time from a save to showing it, before it closes.
    std::vector<double> saveToHtml, saveToPreview;
    QElapsedTimer sinceSave;
    std::optional<double> htmlMs;
    QObject::connect(&reader, &ReaderModel::htmlChanged, [&] {
        if (!htmlMs)
            htmlMs = sinceSave.nsecsElapsed() / 1e6;
    });
    for (int run = 0; run < 5; ++run) {
        settle(1500);
        sendKey(view, keyOf(QLatin1Char('x')), QStringLiteral("x"));
        ready = false;
        htmlMs.reset();
        sinceSave.start();
        docs.manuscriptForWriting(url)->store();
        if (spin([&] { return ready; }, 60000)) {
            saveToPreview.push_back(sinceSave.nsecsElapsed() / 1e6);
            saveToHtml.push_back(htmlMs.value_or(0));
        }
    }

    reader.setPreviewing(false);
    settle(2000);
    const std::vector<double> closed = typeInBursts(view, bursts, keys);
    print("preview closed, key to painted:", closed);

    const double ratio = percentile(previewing, 0.95) / qMax(0.001, percentile(closed, 0.95));
    std::printf("p95 previewing / closed: %.2fx (goal at most 1.10x)\n", ratio);
    if (saveToPreview.empty()) {
        std::printf("saved to updated preview: never\n");
    } else {
        const Figures html = figuresOf(saveToHtml);
        const Figures shown = figuresOf(saveToPreview);
        std::printf("saved to the new HTML handed to the page (1 MB): median %.0f ms  max %.0f ms\n", html.median,
                    html.max);
        std::printf("saved to updated preview (1 MB): median %.0f ms  max %.0f ms  (%zu saves)\n", shown.median,
                    shown.max, saveToPreview.size());
    }
    bool hidden = false;
    overlay.hide([&] { hidden = true; });
    spin([&] { return hidden; }, 5000);
    return 0;
}
