// The docs editor with 1 MB Markdown documents, styling on: the time from
// opening a document to a typed key painted in it, from switching between
// two such documents to the other painted, the time from key press to
// repainted view while typing in the middle of one, and what the find bar
// costs (folding the text once, then a query).
//
// Usage: bench_docs_editor [--keys N] [--switches N]   (offscreen unless a display is set)

#include "../support/Keys.h"
#include "../support/PaintWatch.h"
#include "../support/Percentile.h"
#include "../support/SampleMarkdown.h"
#include "core/files/TextFile.h"
#include "core/manuscript/Manuscript.h"
#include "core/moods/Mood.h"
#include "core/settings/UserDefaults.h"
#include "core/text/TextSearch.h"
#include "ui/docs/DocumentEditorView.h"
#include "ui/editor/FocusTextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

std::shared_ptr<Manuscript> document(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    const QString path = dir.filePath(name);
    TextFile::write(path, text);
    return std::make_shared<Manuscript>(path, text, [path](const QString &saved) {
        return !TextFile::write(path, saved).has_value();
    });
}

// From `step` to the editor's view painted.
template<typename Step>
double untilPainted(FocusTextView *view, Step step)
{
    PaintWatch watch(view->viewport());
    return frameMs(view->viewport(), watch, step);
}

void print(const char *what, const std::vector<double> &ms)
{
    const Figures f = figuresOf(ms);
    std::printf("%-44s median %7.2f  p95 %7.2f  max %7.2f ms  (%zu)\n", what, f.median, f.p95, f.max, ms.size());
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int keys = args.contains(QStringLiteral("--keys"))
        ? qMax(1, args.value(args.indexOf(QStringLiteral("--keys")) + 1).toInt())
        : 500;
    const int switches = args.contains(QStringLiteral("--switches"))
        ? qMax(1, args.value(args.indexOf(QStringLiteral("--switches")) + 1).toInt())
        : 10;

    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    const QString text = sampleMarkdown(1 << 20);
    auto first = document(dir, QStringLiteral("eins.md"), text);
    auto second = document(dir, QStringLiteral("zwei.md"), text + QStringLiteral("\nEnde.\n"));
    std::printf("documents: %lld bytes each, Markdown styling on\n", qlonglong(text.toUtf8().size()));

    DocumentEditorView editor(defaults);
    editor.resize(1100, 800);
    editor.apply(Mood::all().first().palette(Appearance::Aqua), false);
    editor.show();
    editor.activateWindow();
    QApplication::processEvents();
    FocusTextView *view = editor.textView();

    // Opening: the text shown and a typed key painted in it.
    QElapsedTimer opening;
    opening.start();
    editor.open(first);
    editor.focus();
    QApplication::processEvents();
    const double shown = opening.nsecsElapsed() / 1e6;
    untilPainted(view, [&] { sendKey(view, Qt::Key_X, QStringLiteral("x")); });
    const double typed = opening.nsecsElapsed() / 1e6;
    std::printf("%-44s %7.1f ms (shown after %.1f ms)\n", "open 1 MB until a typed key is painted", typed, shown);

    // Switching: each open until the other document is painted.
    std::vector<double> switching;
    for (int i = 0; i < switches; ++i) {
        auto next = i % 2 == 0 ? second : first;
        switching.push_back(untilPainted(view, [&] { editor.open(next); }));
    }
    print("switch between two 1 MB documents", switching);

    // Typing in the middle of the text.
    editor.open(first);
    QTextCursor middle = view->textCursor();
    middle.setPosition(int(view->text().indexOf(QStringLiteral("Ein ruhiger Absatz"), view->text().size() / 2)));
    view->setTextCursor(middle);
    QApplication::processEvents();
    std::vector<double> typing;
    for (int i = 0; i < keys; ++i) {
        const QChar c = typedLetters().at(i % typedLetters().size());
        typing.push_back(untilPainted(view, [&] { sendKey(view, keyOf(c), QString(c)); }));
    }
    print("typing in the middle, key to painted", typing);
    QElapsedTimer saving;
    saving.start();
    editor.save();
    std::printf("%-44s %7.1f ms\n", "save of the typed text", saving.nsecsElapsed() / 1e6);

    QElapsedTimer folding;
    folding.start();
    const TextSearch search(view->text());
    const double folded = folding.nsecsElapsed() / 1e6;
    std::vector<double> querying;
    for (const QString &query : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abs"),
                                 QStringLiteral("absatz"), QStringLiteral("wörter")}) {
        QElapsedTimer once;
        once.start();
        const qsizetype found = search.matches(query).size();
        querying.push_back(once.nsecsElapsed() / 1e6);
        Q_UNUSED(found)
    }
    std::printf("%-44s %7.1f ms\n", "find: folding 1 MB once", folded);
    print("find: one query key (a … wörter)", querying);
    return 0;
}
