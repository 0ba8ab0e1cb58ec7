// Times the library on 1,000 documents of 10 MB in all: the first scan
// with the files out of the page cache and in it, the rescan after one
// changed file (every autosave ends in one), the search run at each
// keystroke of a 12-letter query beside `grep -rlF` over the same files,
// and how long a file written by another program takes to be listed.
//
// Usage: bench_library [documents] [kilobytes each]   (default 1000 10)

#include "../support/Percentile.h"
#include "../support/SampleMarkdown.h"
#include "core/library/Library.h"
#include "core/settings/UserDefaults.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/files/InotifyWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Twelve letters, so the search loop times twelve prefixes, "W" up to the full word. Only
// documents with an index divisible by ten get it in their second line: 100 of the default 1,000.
const QString kQuery = QStringLiteral("Wasserfarben");

// Nanoseconds divided down to fractional milliseconds, so sub-millisecond rescans and keystrokes
// keep their precision in the figures.
double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Out of the page cache, so the next read comes from the disk.
void evict(const QString &path)
{
    // A file that cannot be opened is skipped silently and may still be read from the cache by the
    // cold scan. fdatasync comes first because the kernel does not drop pages still dirty from
    // writeFile; offset 0 with length 0 covers the whole file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void writeFile(const QString &path, const QString &text)
{
    // QSaveFile writes a temporary file and renames it over the path on commit, so each write
    // replaces a document in one step. A failure is only printed; the run goes on with whatever is
    // on disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        std::printf("could not write %s\n", qPrintable(path));
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // A non-numeric argument gives 0 from toInt().
    const int documents = arguments.size() > 1 ? arguments.at(1).toInt() : 1000;
    const int kilobytes = arguments.size() > 2 ? arguments.at(2).toInt() : 10;

    QTemporaryDir folder;
    QTemporaryDir settings;
    // One body shared by every document; the default 10 × 1000 characters times 1,000 documents is
    // about the 10 MB in the header.
    const QString body = sampleMarkdown(kilobytes * 1000);
    QStringList paths;
    qint64 bytes = 0;
    for (int i = 0; i < documents; ++i) {
        // Document i goes into folder i % 20, so document 45 lands in "Ordner 5", and the default
        // run gives 50 documents per folder.
        const QString sub = QStringLiteral("Ordner %1").arg(i % 20);
        QDir().mkpath(QDir(folder.path()).filePath(sub));
        const QString path = QDir(folder.path()).filePath(QStringLiteral("%1/Dokument %2.md").arg(sub).arg(i));
        // Every tenth document holds the query word.
        const QString word = i % 10 == 0 ? kQuery : QStringLiteral("Aquarell");
        // The heading and the line with "Über Straßen" make each document differ and carry
        // non-ASCII letters, which take more than one byte in UTF-8.
        const QString text = QStringLiteral("# Dokument %1\n\n%2 Über Straßen\n\n").arg(i).arg(word) + body;
        writeFile(path, text);
        // The size on disk, so the MB printed counts UTF-8 bytes, not characters.
        bytes += QFileInfo(path).size();
        paths.append(path);
    }
    std::printf("%d documents, %.1f MB in all\n", documents, double(bytes) / 1e6);

    // The settings live in their own temporary folder, outside the scanned root, so the defaults
    // file never shows up as a document.
    UserDefaults defaults(QDir(settings.path()).filePath(QStringLiteral("defaults.json")));
    FreedesktopTrash trash;
    const QUrl root = QUrl::fromLocalFile(folder.path());
    QElapsedTimer timer;

    for (const QString &path : std::as_const(paths))
        evict(path);
    {
        // A Library of its own inside a block, destroyed before the next one is built, so the
        // second scan starts with no state from this one but with the files now cached by its
        // reads.
        Library cold(defaults, trash, new InotifyWatch, root);
        timer.start();
        cold.scan();
        std::printf("first scan, files out of the page cache: %.0f ms (%lld documents)   goal: <= 1000 ms\n",
                    msSince(timer), qsizetype(cold.documents().size()));
    }
    Library library(defaults, trash, new InotifyWatch, root);
    timer.start();
    library.scan();
    std::printf("first scan, files in the page cache: %.0f ms\n", msSince(timer));

    std::vector<double> rescans;
    for (int i = 0; i < 20; ++i) {
        // Index i * 7 modulo the count picks documents 0, 7, 14 … 133 in a run of 1,000, so each
        // of the 20 scans follows a change to a different file.
        writeFile(paths.at(i * 7 % paths.size()), QStringLiteral("# Geändert %1\n\n").arg(i) + body);
        timer.start();
        library.scan();
        rescans.push_back(msSince(timer));
    }
    const Figures rescan = figuresOf(rescans);
    std::printf("rescan after one changed file: median %.1f ms, max %.1f ms   goal: <= 30 ms\n", rescan.median,
                rescan.max);

    std::vector<double> keystrokes;
    qsizetype found = 0;
    // 5 rounds of 12 prefixes give 60 timings; `found` keeps the count from the last, full-word
    // search.
    for (int rounds = 0; rounds < 5; ++rounds) {
        for (qsizetype length = 1; length <= kQuery.size(); ++length) {
            timer.start();
            found = library.search(kQuery.left(length)).size();
            keystrokes.push_back(msSince(timer));
        }
    }
    const Figures search = figuresOf(keystrokes);
    std::vector<double> greps;
    for (int i = 0; i < 10; ++i) {
        QProcess grep;
        timer.start();
        // Each timing includes starting the grep process.
        grep.start(QStringLiteral("grep"), {QStringLiteral("-rlF"), kQuery, folder.path()});
        // -1 waits without a timeout.
        grep.waitForFinished(-1);
        greps.push_back(msSince(timer));
    }
    const Figures grep = figuresOf(greps);
    std::printf("search per keystroke of \"%s\": median %.1f ms, max %.1f ms (%lld found)\n", qPrintable(kQuery),
                search.median, search.max, qsizetype(found));
    std::printf("grep -rlF over the same files: median %.1f ms\n", grep.median);
    // The slowest keystroke set against grep's median: 40 ms against 20 ms prints 2.00x.
    std::printf("slowest keystroke / grep: %.2fx   goal: <= 2.5x\n", search.max / grep.median);

    library.open();
    std::vector<double> listed;
    for (int i = 0; i < 5; ++i) {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("von aussen %1.md").arg(i));
        timer.start();
        // The shell does the write, so it comes from a process other than this one; the path goes
        // in as $1 after "sh" as $0, which keeps the spaces in the name out of the quoting.
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf '# Von außen' > \"$1\""),
                                                 QStringLiteral("sh"), path});
        const QUrl url = QUrl::fromLocalFile(path);
        // Runs the event loop until the file is listed, for at most 10 s; a timeout still records
        // about 10,000 ms.
        QTest::qWaitFor([&] { return library.contains(url); }, 10000);
        listed.push_back(msSince(timer));
        // Spaces the five outside writes a second apart.
        QTest::qWait(1000);
    }
    const Figures outside = figuresOf(listed);
    std::printf("a file written by another program listed after: median %.0f ms, max %.0f ms   goal: <= 1000 ms\n",
                outside.median, outside.max);
    return 0;
}
