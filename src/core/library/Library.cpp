/*
 * Keeps the in-memory lists of documents, folders and opened files, and the shared text buffers,
 * in step with the files on disk. Each operation that changes the disk ends with scan(), which
 * runs LibraryScan over the root, points the folder watch at the folders it searched, and replaces
 * the lists. Outside changes go FolderWatch::changed → EventLatency → changed() → the single-shot
 * m_rescan timer → scan(), so a burst ends in one scan. Opened outside files exist only as a path
 * list in the user defaults, which refreshOpened() prunes and turns into Documents. Buffers are
 * cached per URL with the file's date, and relocate() re-keys them after a rename or move.
 */
#include "Library.h"

#include "core/files/FilePath.h"
#include "core/files/TextFile.h"
#include "core/library/EventLatency.h"
#include "core/library/FileNames.h"
#include "core/library/FolderWatch.h"
#include "core/library/LibraryScan.h"
#include "core/library/Trash.h"
#include "core/library/WelcomeText.h"
#include "core/log/Log.h"
#include "core/manuscript/Manuscript.h"
#include "core/markdown/Markdown.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "core/text/NaturalOrder.h"
#include "core/text/TextFolding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QStandardPaths>
#include <algorithm>

namespace {

// The starting latency of the EventLatency filter and the quiet time of m_rescan; setWatchTiming()
// replaces both.
constexpr auto kLatency = std::chrono::milliseconds(500);
constexpr auto kDebounce = std::chrono::milliseconds(300);
constexpr qint64 kTitleReadLimit = 8192;
// open() puts the newest path first and then cuts the list to this length, so the oldest entries
// drop off.
constexpr qsizetype kOpenedLimit = 20;
// The base name create() uses, and the prefix nameAfterTitle() requires before it renames a file.
const QString kUntitled = QStringLiteral("Ohne Titel");

QString pathOf(const QUrl &url)
{
    return url.toLocalFile();
}

// None for a missing file, which compares equal to a buffer whose date was also none.
std::optional<QDateTime> modificationDate(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return info.lastModified();
}

// A folder goes by its whole name; a file by its name without the
// extension, which stays as it is.
struct NameParts
{
    QString base;
    QString extension;
};

// Only a real folder keeps its whole name; a symbolic link to a folder is split like a file.
// "notes.v2.md" gives base "notes.v2" and extension "md", while a folder "a.b" stays "a.b".
NameParts nameParts(const QFileInfo &item)
{
    if (item.isDir() && !item.isSymLink())
        return {item.fileName(), {}};
    return {item.completeBaseName(), item.suffix()};
}

}

Library::Library(UserDefaults &defaults, Trash &trash, FolderWatch *watch, const std::optional<QUrl> &root,
                 QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_trash(trash)
    , m_watch(watch)
    , m_latency(new EventLatency(kLatency, this))
    , m_scan(std::make_unique<LibraryScan>())
{
    // Takes ownership, so the watch is deleted together with the library.
    m_watch->setParent(this);
    // Outside changes are first thinned out by the latency filter; changed() then restarts the
    // debounce, and scan() runs once the debounce timer fires.
    connect(m_watch, &FolderWatch::changed, m_latency, &EventLatency::event);
    connect(m_latency, &EventLatency::delivered, this, &Library::changed);
    m_rescan.setSingleShot(true);
    m_rescan.setInterval(kDebounce);
    connect(&m_rescan, &QTimer::timeout, this, &Library::scan);

    // An explicit root wins, then the stored path; an empty stored string falls through to
    // defaultRoot() like a missing one.
    QString path;
    if (root)
        path = pathOf(*root);
    else if (const std::optional<QString> stored = m_defaults.string(SettingsKey::libraryPath))
        path = *stored;
    if (path.isEmpty())
        path = pathOf(defaultRoot());
    // Stored resolved, so the prefix tests in isInLibrary() and displayPath() compare like with
    // like.
    m_root = QUrl::fromLocalFile(FilePath::resolved(path));
    // Any stored value other than "name", or none at all, gives Modified.
    m_sortOrder = m_defaults.string(SettingsKey::docsSort) == QLatin1String("name") ? SortOrder::Name
                                                                                      : SortOrder::Modified;
}

Library::~Library()
{
    m_watch->stop();
}

QUrl Library::defaultRoot()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(QDir(documents).filePath(QStringLiteral("Quillmere")));
}

QDateTime Library::distantPast()
{
    // Year 1 sorts below every real date, so undated files come last in the newest-first order.
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QString Library::title(const QUrl &url)
{
    const QString path = pathOf(url);
    return Markdown::displayTitle(TextFile::readStart(path, kTitleReadLimit)).value_or(QFileInfo(path).completeBaseName());
}

QUrl Library::unique(const QString &base, const QString &extension, const QUrl &folder)
{
    return QUrl::fromLocalFile(FilePath::unique(base, extension, pathOf(folder)));
}

QString Library::displayPath() const
{
    QString path = rootPath();
    const QString home = FilePath::resolved(QDir::homePath());
    // The test against home plus "/" keeps a home of "/home/u" from matching "/home/u2". For
    // example, "/home/u/Documents/X" becomes "~/Documents/X" and then "~ › Documents › X".
    if (path == home || path.startsWith(home + QLatin1Char('/')))
        path.replace(0, home.size(), QStringLiteral("~"));
    return path.replace(QLatin1Char('/'), QStringLiteral(" \u203A "));
}

void Library::setSortOrder(SortOrder order)
{
    // The choice is stored before any signal goes out, so listeners that read the defaults see the
    // new value.
    m_defaults.setValue(SettingsKey::docsSort,
                        order == SortOrder::Name ? QStringLiteral("name") : QStringLiteral("modified"));
    m_sortOrder = order;
    Q_EMIT sortOrderChanged();
    sortDocuments();
    Q_EMIT documentsChanged();
}

void Library::makeRoot() const
{
    QDir().mkpath(rootPath());
}

void Library::open()
{
    // The root is made before the scan so the first listing can succeed, and the scan runs before
    // watch() so m_watched already holds the folders it found.
    makeRoot();
    scan();
    refreshOpened();
    watch();
}

void Library::scan()
{
    LibraryScan::Result result = m_scan->run(rootPath());
    m_watched = result.searched;
    // Scans that run before watch() has set m_watching do not start a watch.
    if (m_watching)
        m_watch->watch(m_watched);
    m_folders = std::move(result.folders);
    // foldersChanged goes out before documentsChanged.
    Q_EMIT foldersChanged();
    setDocuments(std::move(result.documents));
}

void Library::setDocuments(QList<Document> documents)
{
    m_documents = std::move(documents);
    sortDocuments();
    Q_EMIT documentsChanged();
}

void Library::sortDocuments()
{
    if (m_sortOrder == SortOrder::Modified) {
        // Newest first. Being a stable sort, documents with equal dates keep the order the scan
        // found them in.
        std::stable_sort(m_documents.begin(), m_documents.end(),
                         [](const Document &a, const Document &b) { return a.modified > b.modified; });
        return;
    }
    // The natural collator puts "Note 2" before "Note 10".
    const QCollator natural = NaturalOrder::collator();
    std::stable_sort(m_documents.begin(), m_documents.end(),
                     [&](const Document &a, const Document &b) { return natural.compare(a.title, b.title) < 0; });
}

void Library::watch()
{
    m_watch->stop();
    m_watching = true;
    // Falls back to the root alone when no scan has recorded folders, for example right after
    // moveRoot() has cleared m_watched.
    m_watch->watch(m_watched.isEmpty() ? QStringList{rootPath()} : m_watched);
}

void Library::changed()
{
    // Each call restarts the single-shot timer, so the scan runs one debounce interval after the
    // last delivery.
    m_rescan.start();
}

void Library::setWatchTiming(std::chrono::milliseconds latency, std::chrono::milliseconds debounce)
{
    m_latency->setLatency(latency);
    m_rescan.setInterval(debounce);
}

QList<Library::Document> Library::search(const QString &query) const
{
    const QString folded = TextFolding::folded(query, kSearchFolds);
    QList<QStringView> words;
    qsizetype start = -1;
    // The loop runs one step past the end so that a word running to the end of the query is still
    // closed. "  Über  Tag" gives the words "uber" and "tag". The views point into `folded`, which
    // lives until the function returns.
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool space = i == folded.size() || folded[i].isSpace();
        if (space && start >= 0) {
            words.append(QStringView(folded).sliced(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    if (words.isEmpty())
        return m_documents;
    QList<Document> found;
    // Only library documents are searched; the opened list is never looked at.
    for (const Document &document : m_documents) {
        if (std::all_of(words.cbegin(), words.cend(),
                        [&](QStringView word) { return document.searchText.contains(word); }))
            found.append(document);
    }
    return found;
}

bool Library::contains(const QUrl &url) const
{
    // URLs are compared exactly as given, with no links resolved.
    const auto same = [&](const Document &document) { return document.url == url; };
    return std::any_of(m_documents.cbegin(), m_documents.cend(), same)
        || std::any_of(m_opened.cbegin(), m_opened.cend(), same);
}

bool Library::isInLibrary(const QUrl &url) const
{
    // The added "/" keeps the root itself out, and also keeps "/lib2/x" from counting as inside
    // "/lib".
    return FilePath::resolved(pathOf(url)).startsWith(rootPath() + QLatin1Char('/'));
}

QUrl Library::open(const QUrl &url)
{
    const QString resolved = FilePath::resolved(pathOf(url));
    const QUrl resolvedUrl = QUrl::fromLocalFile(resolved);
    if (isInLibrary(resolvedUrl)) {
        // The library is rescanned so that a file made just now is listed. The URL returned is the
        // listed one, which may be spelled differently from `resolved`.
        scan();
        return listedUrl(resolved);
    }
    QStringList paths = m_defaults.stringList(SettingsKey::docsOpened).value_or(QStringList());
    // Moves the path to the front without duplicates: [A, B, C] opened with B gives [B, A, C].
    paths.removeAll(resolved);
    paths.prepend(resolved);
    m_defaults.setValue(SettingsKey::docsOpened, QJsonArray::fromStringList(paths.mid(0, kOpenedLimit)));
    refreshOpened();
    return resolvedUrl;
}

void Library::refreshOpened()
{
    QStringList kept;
    // Paths whose files are gone are dropped, and the pruned list is written back to the defaults.
    for (const QString &path : m_defaults.stringList(SettingsKey::docsOpened).value_or(QStringList())) {
        if (QFileInfo::exists(path))
            kept.append(path);
    }
    m_defaults.setValue(SettingsKey::docsOpened, QJsonArray::fromStringList(kept));
    QList<Document> opened;
    for (const QString &path : std::as_const(kept)) {
        const QFileInfo info(path);
        const QDateTime modified = info.lastModified();
        // The folder field holds just the containing folder's name, and searchText stays empty.
        opened.append({QUrl::fromLocalFile(path), title(QUrl::fromLocalFile(path)),
                       modified.isValid() ? modified : distantPast(), info.dir().dirName(), {}});
    }
    m_opened = std::move(opened);
    Q_EMIT openedChanged();
}

void Library::removeFromOpened(const QUrl &url)
{
    QStringList paths = m_defaults.stringList(SettingsKey::docsOpened).value_or(QStringList());
    // Removes each entry equal to the URL's local path as given.
    paths.removeAll(pathOf(url));
    m_defaults.setValue(SettingsKey::docsOpened, QJsonArray::fromStringList(paths));
    refreshOpened();
}

std::optional<QUrl> Library::create()
{
    makeRoot();
    // A taken name gets a number, as in "Ohne Titel 2.md". If the write fails, the failure is
    // logged, nothing is scanned and the lists stay as they were.
    const QString path = FilePath::unique(kUntitled, QStringLiteral("md"), rootPath());
    if (const std::optional<QString> error = TextFile::write(path, {})) {
        Log::line(QStringLiteral("creating %1 failed: %2").arg(path, *error));
        return std::nullopt;
    }
    scan();
    return QUrl::fromLocalFile(path);
}

std::optional<QUrl> Library::createFolder(const QString &name, const std::optional<QUrl> &parent)
{
    const QString safe = FileNames::safe(name);
    if (safe.isEmpty())
        return std::nullopt;
    // No extension is passed, so a folder name is numbered as a whole.
    const QString path = FilePath::unique(safe, {}, parent ? pathOf(*parent) : rootPath());
    if (!QDir().mkpath(path))
        return std::nullopt;
    scan();
    return QUrl::fromLocalFile(path);
}

std::optional<QUrl> Library::rename(const QUrl &url, const QString &name)
{
    const QString safe = FileNames::safe(name);
    if (safe.isEmpty())
        return std::nullopt;
    const QFileInfo item(pathOf(url));
    const NameParts current = nameParts(item);
    // Compared with the cleaned name: an unchanged name returns at once, without touching the
    // disk.
    if (safe == current.base)
        return url;
    // The file keeps its extension, and a name already taken in the same folder gets a number.
    return relocate(item.filePath(), FilePath::unique(safe, current.extension, item.path()));
}

std::optional<QUrl> Library::relocate(const QString &from, const QString &to)
{
    QFile item(from);
    if (!item.rename(to)) {
        Log::line(QStringLiteral("moving %1 to %2 failed: %3").arg(from, to, item.errorString()));
        return std::nullopt;
    }
    const QString below = from + QLatin1Char('/');
    QHash<QUrl, Buffer> buffers;
    // The hash is rebuilt because its keys change. A buffer moves along when its path is `from`
    // itself or lies below it: with from "/r/a" and to "/r/b", "/r/a/x.md" becomes "/r/b/x.md".
    // The "/" in `below` keeps "/r/ab.md" from matching.
    for (auto entry = m_buffers.begin(); entry != m_buffers.end(); ++entry) {
        const QString path = pathOf(entry.key());
        if (path != from && !path.startsWith(below)) {
            buffers.insert(entry.key(), entry.value());
            continue;
        }
        const QUrl moved = QUrl::fromLocalFile(to + path.mid(from.size()));
        // Location is shared with the buffer's save closure, so later saves go to the new path.
        entry->location->url = moved;
        buffers.insert(moved, entry.value());
    }
    m_buffers = std::move(buffers);
    scan();
    return QUrl::fromLocalFile(to);
}

std::optional<QUrl> Library::move(const QUrl &url, const std::optional<QUrl> &folder)
{
    const QString destination = folder ? pathOf(*folder) : rootPath();
    const QFileInfo item(pathOf(url));
    // A file already in the destination folder stays where it is, and its URL comes back
    // unchanged.
    if (FilePath::resolved(item.path()) == FilePath::resolved(destination))
        return url;
    const NameParts name = nameParts(item);
    const QString target = FilePath::unique(name.base, name.extension, destination);
    if (isInLibrary(url))
        return relocate(item.filePath(), target);
    // A file from outside is copied and left in place, and it leaves the opened list.
    if (!copyIn(url, target))
        return std::nullopt;
    return QUrl::fromLocalFile(target);
}

std::optional<QUrl> Library::adopt(const QUrl &url)
{
    makeRoot();
    const QFileInfo item(pathOf(url));
    // Named like the original and numbered when that name is taken in the root.
    const QString copy = FilePath::unique(item.completeBaseName(), item.suffix(), rootPath());
    if (!copyIn(url, copy))
        return std::nullopt;
    return listedUrl(copy);
}

bool Library::copyIn(const QUrl &url, const QString &copy)
{
    QFile source(pathOf(url));
    // The target comes from FilePath::unique, so the copy does not meet an existing file there.
    if (!source.copy(copy)) {
        Log::line(QStringLiteral("copying %1 to %2 failed: %3").arg(source.fileName(), copy, source.errorString()));
        return false;
    }
    removeFromOpened(url);
    scan();
    return true;
}

QUrl Library::listedUrl(const QString &path) const
{
    // Compares resolved paths, so a link or a different spelling still finds the listed document.
    const QString resolved = FilePath::resolved(path);
    for (const Document &document : m_documents) {
        if (FilePath::resolved(pathOf(document.url)) == resolved)
            return document.url;
    }
    return QUrl::fromLocalFile(resolved);
}

void Library::trash(const QUrl &url)
{
    // The buffer is dropped before the trash is tried, and the scan runs whether or not the move
    // succeeded.
    m_buffers.remove(url);
    QString error;
    if (!m_trash.moveToTrash(pathOf(url), &error))
        Log::line(QStringLiteral("moving %1 to the trash failed: %2").arg(pathOf(url), error));
    scan();
}

void Library::moveRoot(const QUrl &folder)
{
    // Stores the path as chosen but keeps it resolved in m_root. rootChanged goes out before the
    // lists are rebuilt.
    m_defaults.setValue(SettingsKey::libraryPath, pathOf(folder));
    m_root = QUrl::fromLocalFile(FilePath::resolved(pathOf(folder)));
    Q_EMIT rootChanged();
    // Buffers and watched folders of the old root are forgotten, so open() rebuilds the lists and
    // starts the watch from the new root.
    m_buffers.clear();
    m_watched.clear();
    open();
}

QUrl Library::nameAfterTitle(const QUrl &url)
{
    const QFileInfo file(pathOf(url));
    // Only untitled documents are renamed; every other file keeps its name.
    if (!file.completeBaseName().startsWith(kUntitled))
        return url;
    // Reads the whole file, not just its start. An unreadable file counts as empty text and so
    // usually has no title.
    const std::optional<QString> title = Markdown::displayTitle(TextFile::read(file.filePath()).text.value_or(QString()));
    if (!title)
        return url;
    const QString name = FileNames::fromTitle(*title);
    // A file already named after its title keeps its name rather than
    // taking the next number.
    if (name.isEmpty() || name == file.completeBaseName())
        return url;
    // If the rename fails, the old URL is returned.
    return relocate(file.filePath(), FilePath::unique(name, file.suffix(), file.path())).value_or(url);
}

std::shared_ptr<Manuscript> Library::manuscript(const QUrl &url)
{
    const QString path = pathOf(url);
    const std::optional<QDateTime> date = modificationDate(path);
    // A cached buffer is reused only while the file's date matches. write() updates that date, so
    // the library's own saves do not make a fresh buffer.
    if (const auto cached = m_buffers.constFind(url); cached != m_buffers.cend() && cached->date == date)
        return cached->manuscript;

    auto location = std::make_shared<Location>(Location{url});
    const TextFile::Reading reading = TextFile::read(path);
    const bool readable = reading.text.has_value();
    // The QPointer makes a closure that outlives the library return false. A file that could not
    // be read as UTF-8 is never written, so its contents are not replaced by the empty buffer.
    auto store = [library = QPointer<Library>(this), location, readable](const QString &text) {
        if (!library)
            return false;
        if (!readable) {
            Log::line(QStringLiteral("%1 is not readable as UTF-8, not saving").arg(pathOf(location->url)));
            return false;
        }
        return library->write(text, *location);
    };
    auto manuscript = std::make_shared<Manuscript>(path, reading.text.value_or(QString()), store, !readable);
    // Replaces any stale entry for this URL; whoever already holds the old manuscript keeps it.
    m_buffers.insert(url, {manuscript, date, location});
    return manuscript;
}

bool Library::write(const QString &text, const Location &location)
{
    const QString path = pathOf(location.url);
    const QFileInfo file(path);
    // A file that was deleted is not recreated by a save.
    if (!file.exists()) {
        Log::line(QStringLiteral("%1 is gone, not saving").arg(path));
        return false;
    }
    if (!file.isFile()) {
        Log::line(QStringLiteral("saving %1 failed: %2").arg(path, QStringLiteral("not a regular file")));
        return false;
    }
    // When the disk already holds this text, nothing is written and the cached date stays as it
    // was.
    if (TextFile::read(path).text == text)
        return true;
    if (const std::optional<QString> error = TextFile::write(path, text)) {
        Log::line(QStringLiteral("saving %1 failed: %2").arg(path, *error));
        return false;
    }
    if (const auto cached = m_buffers.find(location.url); cached != m_buffers.end())
        cached->date = modificationDate(path);
    return true;
}

void Library::welcomeIfNew(const QString &shortcut)
{
    if (m_defaults.flag(SettingsKey::docsWelcomed, false))
        return;
    // The flag is set before anything is written, so the welcome is tried at most once even if the
    // write fails. The empty check uses the last scan, so this only makes sense after open().
    m_defaults.setValue(SettingsKey::docsWelcomed, true);
    if (m_documents.isEmpty())
        writeWelcome(shortcut);
}

std::optional<QUrl> Library::writeWelcome(const QString &shortcut)
{
    makeRoot();
    // A taken name gets a number, and the new file is listed by the scan that follows.
    const QString path = FilePath::unique(QStringLiteral("Willkommen"), QStringLiteral("md"), rootPath());
    if (const std::optional<QString> error = TextFile::write(path, WelcomeText::text(shortcut))) {
        Log::line(QStringLiteral("writing %1 failed: %2").arg(path, *error));
        return std::nullopt;
    }
    scan();
    return QUrl::fromLocalFile(path);
}
