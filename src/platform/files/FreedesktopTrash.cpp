#include "FreedesktopTrash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

std::optional<struct stat> statOf(const QString &path, bool followLink = true)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return std::nullopt;
    return info;
}

// A folder of our own: made 0700 when missing, refused when it is a
// symbolic link or someone else's.
bool ownFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    const std::optional<struct stat> info = statOf(path, false);
    return info && S_ISDIR(info->st_mode) && info->st_uid == ::getuid();
}

struct Place
{
    QString folder;  // the trash folder, holding files/ and info/
    QString topdir;  // what Path= is relative to; empty: absolute
};

// The top of the mount that holds `folder`: the highest folder above it
// on the same device.
QString mountTop(QString folder, dev_t device)
{
    while (folder != QLatin1String("/")) {
        const QString parent = QFileInfo(folder).path();
        const std::optional<struct stat> info = statOf(parent);
        if (!info || info->st_dev != device)
            break;
        folder = parent;
    }
    return folder;
}

std::optional<Place> trashFor(const QString &item, dev_t device, QString *error)
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const std::optional<struct stat> homeInfo = !home.isEmpty() && QDir().mkpath(home) ? statOf(home) : std::nullopt;
    if (homeInfo && homeInfo->st_dev == device) {
        const QString homeTrash = QDir(home).filePath(QStringLiteral("Trash"));
        if (ownFolder(homeTrash))
            return Place{homeTrash, {}};
        *error = QStringLiteral("cannot make the trash %1: %2").arg(homeTrash, systemError());
        return std::nullopt;
    }
    const QString topdir = mountTop(QFileInfo(item).path(), device);
    const QString uid = QString::number(::getuid());
    // An administrator's shared trash counts only when it is a real,
    // sticky folder: otherwise others could swap in a link.
    const QString shared = QDir(topdir).filePath(QStringLiteral(".Trash"));
    if (const std::optional<struct stat> info = statOf(shared, false);
        info && S_ISDIR(info->st_mode) && (info->st_mode & S_ISVTX) && ownFolder(QDir(shared).filePath(uid)))
        return Place{QDir(shared).filePath(uid), topdir};
    const QString own = QDir(topdir).filePath(QStringLiteral(".Trash-") + uid);
    if (ownFolder(own))
        return Place{own, topdir};
    *error = QStringLiteral("no trash on the device of %1").arg(item);
    return std::nullopt;
}

// "Notiz.md", then "Notiz 2.md", …: the name is taken by creating its
// info file exclusively, so two programs never pick the same one.
std::optional<QString> reserve(const QString &info, const QString &files, const QFileInfo &item, int *descriptor)
{
    const bool folder = item.isDir() && !item.isSymLink();
    const QString base = folder ? item.fileName() : item.completeBaseName();
    const QString dotted = folder || item.suffix().isEmpty() ? QString() : QLatin1Char('.') + item.suffix();
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? item.fileName() : base + QLatin1Char(' ') + QString::number(n) + dotted;
        if (statOf(QDir(files).filePath(name), false))
            continue;
        const QByteArray infoName = QFile::encodeName(QDir(info).filePath(name + QStringLiteral(".trashinfo")));
        *descriptor = ::open(infoName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (*descriptor >= 0)
            return name;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

}

bool FreedesktopTrash::moveToTrash(const QString &path, QString *error)
{
    const QFileInfo given(path);
    // The folder with its links resolved, the item itself as it is.
    const QString folder = given.dir().canonicalPath();
    const std::optional<struct stat> itemInfo = statOf(path, false);
    if (folder.isEmpty() || !itemInfo) {
        *error = QStringLiteral("%1 does not exist").arg(path);
        return false;
    }
    const QString item = QDir(folder).filePath(given.fileName());
    const std::optional<Place> place = trashFor(item, itemInfo->st_dev, error);
    if (!place)
        return false;
    const QString files = QDir(place->folder).filePath(QStringLiteral("files"));
    const QString info = QDir(place->folder).filePath(QStringLiteral("info"));
    if (!ownFolder(files) || !ownFolder(info)) {
        *error = QStringLiteral("cannot make the trash folders in %1: %2").arg(place->folder, systemError());
        return false;
    }

    int descriptor = -1;
    const std::optional<QString> name = reserve(info, files, QFileInfo(item), &descriptor);
    if (!name) {
        *error = QStringLiteral("no free name in %1: %2").arg(files, systemError());
        return false;
    }
    const QString recorded = place->topdir.isEmpty() ? item : QDir(place->topdir).relativeFilePath(item);
    const QByteArray content = "[Trash Info]\nPath=" + QFile::encodeName(recorded).toPercentEncoding("/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1()
        + "\n";
    const QString infoFile = QDir(info).filePath(*name + QStringLiteral(".trashinfo"));
    const bool written = ::write(descriptor, content.constData(), size_t(content.size())) == content.size();
    ::close(descriptor);
    const QByteArray from = QFile::encodeName(item);
    const QByteArray to = QFile::encodeName(QDir(files).filePath(*name));
    // Never over an item that took the name meanwhile; file systems that
    // cannot promise that get a plain rename.
    const auto moved = [&] {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return true;
        return errno == EINVAL && ::rename(from.constData(), to.constData()) == 0;
    };
    if (!written || !moved()) {
        *error = written ? systemError() : QStringLiteral("cannot write %1").arg(infoFile);
        QFile::remove(infoFile);
        return false;
    }
    return true;
}
