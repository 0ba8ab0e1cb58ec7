// Times the docs window's library sidebar over 1,000 documents in 20
// folders: from one keystroke in its search field to the list repainted
// with the new hits, typing a query letter by letter and taking it back
// again (the last backspace brings back the whole library), and, apart,
// how long building the rows alone takes.
//
// Usage: bench_sidebar_search [rounds]   (default 5; offscreen unless a display is set)

#include "../support/Keys.h"
#include "../support/PaintWatch.h"
#include "../support/Percentile.h"
#include "../support/SampleMarkdown.h"
#include "../support/Spin.h"
#include "ui/docs/DocumentEditorView.h"
#include "core/docs/ReaderModel.h"
#include "core/docs/SidebarRows.h"
#include "core/library/Library.h"
#include "core/settings/UserDefaults.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/files/InotifyWatch.h"
#include "ui/docs/LibraryListView.h"
#include "ui/docs/LibrarySidebar.h"
#include "ui/docs/SidebarSearchField.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

// The lower-case form of the first heading word; it is typed one letter at a time and then erased.
const QString kQuery = QStringLiteral("wasserfarben");
// Document i gets heading word i % 8, so each word heads 125 of the 1000 documents.
const QStringList kWords{"Wasserfarben", "Reise", "Mondnacht", "Garten", "Brief", "Notizen", "Plan", "Ernte"};


void print(const char *what, const std::vector<double> &ms)
{
    const Figures f = figuresOf(ms);
    std::printf("%-40s median %6.2f ms, p95 %6.2f ms, max %6.2f ms (%zu samples)\n", what, f.median, f.p95, f.max,
                ms.size());
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument turns into 0, which max raises to one round.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Bibliothek"));
    const QString body = sampleMarkdown(2000);
    // Document i goes into folder i % 20, which puts 50 documents in each folder; for i = 45 the
    // file is "Ordner 5/Dokument 45.md" with the heading "# Notizen 45".
    for (int i = 0; i < 1000; ++i) {
        const QString folder = root + QStringLiteral("/Ordner %1").arg(i % 20);
        QDir().mkpath(folder);
        QSaveFile file(folder + QStringLiteral("/Dokument %1.md").arg(i));
        const QString text = QStringLiteral("# %1 %2\n\n").arg(kWords.at(i % kWords.size())).arg(i) + body;
        // The library is written through QSaveFile, and any failed open, write or commit stops the
        // program before anything is timed.
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
            std::printf("could not write the library\n");
            return 1;
        }
    }

    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    FreedesktopTrash trash;
    Library library(defaults, trash, new InotifyWatch, QUrl::fromLocalFile(root));
    library.open();
    DocumentEditorView editor(defaults);
    ReaderModel reader(library, editor, defaults, Palette{});
    LibrarySidebar sidebar(reader, defaults);
    sidebar.resize(sidebar.width(), 900);
    sidebar.show();
    // Lets the sidebar lay out and paint before the rows are counted and before the first key is
    // timed.
    settle(200);
    std::printf("%lld documents in %lld folders, %lld rows listed\n", qlonglong(library.documents().size()),
                qlonglong(library.folders().size()), qlonglong(sidebar.rows().size()));

    QLineEdit *edit = sidebar.searchField()->edit();
    edit->setFocus();
    QWidget *viewport = sidebar.list()->viewport();
    // The watch goes on the list's viewport, so every sample runs until the list itself has
    // repainted, not just the search field.
    PaintWatch watch(viewport);
    std::vector<double> typed, erased, emptied;
    for (int round = 0; round < rounds; ++round) {
        for (const QChar c : kQuery)
            typed.push_back(frameMs(viewport, watch, [&] { postKey(edit, keyOf(c), QString(c)); }));
        for (qsizetype left = kQuery.size(); left > 0; --left) {
            // Backspace at left == 1 empties the field and brings back the whole library, so that
            // time is kept apart from the other erasures.
            const double ms = frameMs(viewport, watch, [&] { postKey(edit, Qt::Key_Backspace); });
            (left == 1 ? emptied : erased).push_back(ms);
        }
        // A leftover letter would change the queries of every later round, so the program stops
        // here.
        if (!edit->text().isEmpty()) {
            std::printf("the search field holds \"%s\" after the round\n", qPrintable(edit->text()));
            return 1;
        }
    }
    print("letter typed → list repainted", typed);
    print("letter erased → list repainted", erased);
    print("last letter erased → whole library", emptied);

    std::vector<double> built;
    for (int round = 0; round < rounds; ++round) {
        // Lengths 0 to 12 inclusive, so each round makes 13 builds, starting from the empty query.
        for (qsizetype length = 0; length <= kQuery.size(); ++length) {
            QElapsedTimer timer;
            timer.start();
            const QList<SidebarRows::Row> rows = SidebarRows::rows(library, kQuery.left(length), {}, std::nullopt);
            built.push_back(timer.nsecsElapsed() / 1e6);
            // Every query length should produce some rows; an empty result ends the program with
            // status 1 and prints nothing.
            if (rows.isEmpty())
                return 1;
        }
    }
    print("rows built (no view)", built);
    // The platform name shows whether the figures were taken offscreen or on a real display.
    std::printf("platform: %s; goal: a keystroke repainted within 50 ms\n", qPrintable(QGuiApplication::platformName()));
    return 0;
}
