#pragma once

#include "core/text/TextFolding.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class EventLatency;
class FolderWatch;
class LibraryScan;
class Manuscript;
class Trash;
class UserDefaults;

// The user's library of Markdown files: one folder on disk (the root) with
// its Markdown files and sub-folders, and the Markdown files from elsewhere
// the user opened. Every file operation of the docs window goes through it,
// and it hands out the one text buffer per file that the docs editor and
// the focus overlay share. The files are the only record: there is no
// index or database beside them.
//
// Lists are rebuilt from disk by scan(), which every operation that changes
// the disk ends with, and which the watch runs shortly after an outside
// change. Errors are not shown: operations that fail return none and leave
// the lists and buffers as they were. Main thread only.
class Library : public QObject
{
    Q_OBJECT
public:
    // Equal when all five fields are; identified by `url`.
    struct Document
    {
        QUrl url;
        QString title;
        QDateTime modified; // distantPast() when the file has no date
        // Library documents: the containing folder relative to the root,
        // empty directly in it; opened documents: the containing folder's name.
        QString folder;
        // The title, a line feed and the start of the text, folded for
        // search; empty for opened documents.
        QString searchText;
        bool operator==(const Document &) const = default;
    };

    struct Folder
    {
        QUrl url;
        QString path; // relative to the root, no "/" at either end
        bool operator==(const Folder &) const = default;
    };

    enum class SortOrder { Modified, Name };

    // How titles, texts and queries are folded for search: "Über" finds
    // "uber", "Straße" finds "STRASSE".
    static constexpr TextFolding::Folds kSearchFolds = TextFolding::all | TextFolding::Fold::SharpS;

    // Where a text buffer saves. Shared by the buffer and the library, so a
    // rename or move re-points saves that come later.
    struct Location
    {
        QUrl url;
    };

    // `watch` is taken over. Without a root, the one stored under
    // "libraryPath" counts, else defaultRoot(). Nothing is scanned or
    // watched before open().
    Library(UserDefaults &defaults, Trash &trash, FolderWatch *watch, const std::optional<QUrl> &root = std::nullopt,
            QObject *parent = nullptr);
    ~Library() override;

    // <documents>/Quillmere
    static QUrl defaultRoot();
    static QDateTime distantPast();
    // The title of a Markdown file from its first 8192 bytes, else its name
    // without extension.
    static QString title(const QUrl &url);
    // The first free "<base>.<extension>", "<base> 2.<extension>", … in `folder`.
    static QUrl unique(const QString &base, const QString &extension, const QUrl &folder);

    QUrl root() const { return m_root; }
    // "~ › Dokumente › Quillmere"
    QString displayPath() const;
    const QList<Document> &documents() const { return m_documents; }
    const QList<Folder> &folders() const { return m_folders; }
    const QList<Document> &opened() const { return m_opened; }
    SortOrder sortOrder() const { return m_sortOrder; }
    // Stores the choice and sorts again.
    void setSortOrder(SortOrder order);

    // Creates the root when missing, scans, refreshes the opened list and
    // (re)starts the watch. The docs window calls it whenever it shows.
    void open();
    void scan();
    void watch();
    // An outside change: scans once changes have been quiet for the debounce.
    void changed();

    // The documents whose search text holds every word of `query`, folded
    // alike, in list order; all documents for a blank query.
    QList<Document> search(const QString &query) const;
    bool contains(const QUrl &url) const;
    bool isInLibrary(const QUrl &url) const;

    // A file the user opened: inside the library its listed URL, outside it
    // put first in the opened list. Symbolic links resolved.
    QUrl open(const QUrl &url);
    void refreshOpened();
    void removeFromOpened(const QUrl &url);

    // A new empty "Ohne Titel.md" (numbered when taken) in the root.
    std::optional<QUrl> create();
    std::optional<QUrl> createFolder(const QString &name, const std::optional<QUrl> &parent = std::nullopt);
    // The extension of a file is kept. The same name: the URL unchanged.
    std::optional<QUrl> rename(const QUrl &url, const QString &name);
    // Into `folder` (default the root); from outside the library, a copy.
    std::optional<QUrl> move(const QUrl &url, const std::optional<QUrl> &folder = std::nullopt);
    // A copy of an outside file in the root.
    std::optional<QUrl> adopt(const QUrl &url);
    void trash(const QUrl &url);
    // Makes `folder` the library, stored under "libraryPath", and opens it.
    void moveRoot(const QUrl &folder);
    // An untitled document ("Ohne Titel …") renamed after its title; the
    // URL it has afterwards.
    QUrl nameAfterTitle(const QUrl &url);

    // The shared text buffer of a file, new when the file changed on disk
    // since. A file that is not UTF-8 or cannot be read gets an empty,
    // read-only buffer that never writes.
    std::shared_ptr<Manuscript> manuscript(const QUrl &url);

    // Writes the welcome document once per user, and only into an empty
    // library. `shortcut` is the writing shortcut.
    void welcomeIfNew(const QString &shortcut);
    std::optional<QUrl> writeWelcome(const QString &shortcut);

    // How outside changes are gathered: the watch's latency (the first
    // event goes through at once) and the quiet time before a scan.
    void setWatchTiming(std::chrono::milliseconds latency, std::chrono::milliseconds debounce);

Q_SIGNALS:
    // Each on every assignment, also when the value stayed the same.
    void rootChanged();
    void documentsChanged();
    void foldersChanged();
    void sortOrderChanged();
    void openedChanged();

private:
    struct Buffer
    {
        std::shared_ptr<Manuscript> manuscript;
        std::optional<QDateTime> date; // of the file when read or last written
        std::shared_ptr<Location> location;
    };

    bool write(const QString &text, const Location &location);
    std::optional<QUrl> relocate(const QString &from, const QString &to);
    // An outside file copied into the library, which leaves the opened list.
    bool copyIn(const QUrl &url, const QString &copy);
    // The listed document at `path` (links resolved), else that path.
    QUrl listedUrl(const QString &path) const;
    void setDocuments(QList<Document> documents);
    void sortDocuments();
    void makeRoot() const;
    QString rootPath() const { return m_root.toLocalFile(); }

    UserDefaults &m_defaults;
    Trash &m_trash;
    FolderWatch *m_watch;
    EventLatency *m_latency;
    std::unique_ptr<LibraryScan> m_scan;
    QTimer m_rescan;
    bool m_watching = false;
    QStringList m_watched; // the folders of the last scan

    QUrl m_root;
    QList<Document> m_documents;
    QList<Folder> m_folders;
    QList<Document> m_opened;
    SortOrder m_sortOrder = SortOrder::Modified;
    QHash<QUrl, Buffer> m_buffers;
};
