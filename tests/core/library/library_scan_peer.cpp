// Scans a library folder and prints what it lists, one line each:
// "folder <path>", "document <path>\t<title>\t<characters of search text>",
// then "done". The bad-input test runs it as a user without privileges,
// for whom a folder of mode 000 is closed.
// Usage: library_scan_peer ROOT

#include "core/library/Library.h"
#include "core/settings/UserDefaults.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/files/InotifyWatch.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    QTemporaryDir settings;
    UserDefaults defaults(settings.filePath(QStringLiteral("defaults.json")));
    FreedesktopTrash trash;
    Library library(defaults, trash, new InotifyWatch, QUrl::fromLocalFile(app.arguments().at(1)));
    library.scan();
    const qsizetype rootLength = library.root().toLocalFile().size() + 1;
    for (const Library::Folder &folder : library.folders())
        std::printf("folder %s\n", qPrintable(folder.path));
    for (const Library::Document &document : library.documents())
        std::printf("document %s\t%s\t%lld\n", qPrintable(document.url.toLocalFile().mid(rootLength)),
                    qPrintable(document.title), qint64(document.searchText.size()));
    std::printf("done\n");
    return 0;
}
