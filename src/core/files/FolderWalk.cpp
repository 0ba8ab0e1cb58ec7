#include "FolderWalk.h"

#include <QFile>
#include <QStringList>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

using Kind = FolderWalk::Entry::Kind;

Kind kindOf(mode_t mode)
{
    return S_ISDIR(mode) ? Kind::Folder : S_ISREG(mode) ? Kind::File : Kind::Other;
}

// The entries of one folder; the folders among them are added to `below`.
bool list(const QString &folder, const std::function<void(const FolderWalk::Entry &)> &visit, QStringList &below)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    DIR *directory = ::fdopendir(descriptor);
    if (!directory) {
        ::close(descriptor);
        return false;
    }
    while (const dirent *item = ::readdir(directory)) {
        if (item->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(item->d_name);
        // A name that is no valid text could not be named back to the system.
        if (QFile::encodeName(name) != item->d_name)
            continue;
        FolderWalk::Entry entry;
        entry.path = folder + QLatin1Char('/') + name;
        // Folders and links are known from the listing; files need their
        // size and dates.
        if (item->d_type == DT_DIR) {
            entry.kind = Kind::Folder;
        } else if (item->d_type == DT_REG || item->d_type == DT_UNKNOWN) {
            struct stat status {};
            if (::fstatat(descriptor, item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            entry.kind = kindOf(status.st_mode);
            entry.size = status.st_size;
            entry.modified = nanoseconds(status.st_mtim);
            entry.changed = nanoseconds(status.st_ctim);
        }
        if (entry.kind == Kind::Folder)
            below.append(entry.path);
        visit(entry);
    }
    ::closedir(directory);
    return true;
}

}

namespace FolderWalk {

bool walk(const QString &root, const std::function<void(const Entry &)> &visit)
{
    QStringList pending;
    if (!list(root, visit, pending))
        return false;
    // One folder open at a time, however deep the tree.
    while (!pending.isEmpty())
        list(pending.takeLast(), visit, pending);
    return true;
}

}
