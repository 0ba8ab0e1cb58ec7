/*
 * Lists the library by one walk over the root, turning each Markdown file into a Document and
 * recording every folder it entered. A file's Document from the previous run is reused while its
 * size, modification stamp and change stamp all match; otherwise the file is read again. m_known
 * is replaced by what this walk saw, so entries for removed files drop out. A folder is shown when
 * Markdown lies somewhere below it or no file lies below it at all, so folders holding only other
 * files are hidden.
 */
#include "LibraryScan.h"

#include "core/files/FolderWalk.h"
#include "core/files/TextFile.h"
#include "core/markdown/Markdown.h"
#include "core/text/NaturalOrder.h"
#include "core/text/TextFolding.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {

bool isMarkdown(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot followed by a slash belongs to a folder: "a.b/notes" is not Markdown, while "x.MD" is.
    if (dot < 0 || path.indexOf(QLatin1Char('/'), dot) >= 0)
        return false;
    const QStringView extension = QStringView(path).sliced(dot + 1);
    return extension.compare(QLatin1String("md"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String("markdown"), Qt::CaseInsensitive) == 0;
}

// "a/b" for <root>/a/b, empty for the root itself.
QString relative(const QString &path, const QString &root)
{
    // With root "/r", "/r/a/b" gives "a/b".
    return path.size() > root.size() ? path.mid(root.size() + 1) : QString();
}

QString folderOf(const QString &path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')));
}

// A folder and each folder above it, up to the root.
void recordChain(QString folder, QSet<QString> &into)
{
    // Stops at the first folder already recorded, since the folders above it were recorded with
    // it. "a/b/c" records "a/b/c", "a/b" and "a"; the root (empty) records nothing.
    while (!folder.isEmpty() && !into.contains(folder)) {
        into.insert(folder);
        const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
        folder.truncate(slash < 0 ? 0 : slash);
    }
}

Library::Document read(const QString &path, const QString &folder, qint64 modified)
{
    const QString text = TextFile::readStart(path, LibraryScan::kReadLimit);
    const QString title = Markdown::displayTitle(text).value_or(QFileInfo(path).completeBaseName());
    // The stamp is divided by 1,000,000 to get milliseconds, so entry.modified is in nanoseconds.
    return {QUrl::fromLocalFile(path), title, QDateTime::fromMSecsSinceEpoch(modified / 1'000'000, Qt::UTC), folder,
            TextFolding::folded(title + QLatin1Char('\n') + text, Library::kSearchFolds)};
}

}

LibraryScan::Result LibraryScan::run(const QString &root)
{
    Result result;
    QList<Library::Folder> folders;
    QSet<QString> withFiles;
    QSet<QString> withMarkdown;
    QHash<QString, Known> known;
    result.listed = FolderWalk::walk(root, [&](const FolderWalk::Entry &entry) {
        if (entry.kind == FolderWalk::Entry::Kind::Folder) {
            folders.append({QUrl::fromLocalFile(entry.path), relative(entry.path, root)});
            result.searched.append(entry.path);
            return;
        }
        if (entry.kind != FolderWalk::Entry::Kind::File)
            return;
        const QString folder = relative(folderOf(entry.path), root);
        // Every file counts toward withFiles; only Markdown files count toward withMarkdown.
        recordChain(folder, withFiles);
        if (!isMarkdown(entry.path))
            return;
        recordChain(folder, withMarkdown);
        const auto before = m_known.constFind(entry.path);
        // Any difference in size or either stamp means the file is read again.
        const bool same = before != m_known.cend() && before->size == entry.size && before->modified == entry.modified
            && before->changed == entry.changed;
        const Known now = same ? *before
                               : Known{entry.size, entry.modified, entry.changed, read(entry.path, folder, entry.modified)};
        result.documents.append(now.document);
        known.insert(entry.path, now);
    });
    m_known = std::move(known);
    // When the walk fails, the documents it found are dropped and the root is not added to
    // `searched`.
    if (!result.listed) {
        result.documents.clear();
        return result;
    }
    result.searched.prepend(root);

    for (Library::Folder &folder : folders) {
        // Keeps folders with Markdown somewhere below them and empty ones, and drops those whose
        // files are all of other kinds.
        if (withMarkdown.contains(folder.path) || !withFiles.contains(folder.path))
            result.folders.append(std::move(folder));
    }
    const QCollator natural = NaturalOrder::collator();
    // Natural order by relative path, so "2" sorts before "10" and a parent folder comes before
    // its subfolders.
    std::stable_sort(result.folders.begin(), result.folders.end(), [&](const Library::Folder &a, const Library::Folder &b) {
        return natural.compare(a.path, b.path) < 0;
    });
    return result;
}
