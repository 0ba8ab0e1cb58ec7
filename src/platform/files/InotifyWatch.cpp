/*
 * Watches library folders with Linux inotify. The first watch() opens a non-blocking descriptor
 * and a QSocketNotifier on it. Each later call brings the watch set in line with the list it is
 * given, with one watch per folder. readEvents() drains everything queued and emits changed() once
 * per batch. IN_IGNORED events, sent when a watch ends, drop that watch from m_watches.
 */
#include "InotifyWatch.h"

#include "core/log/Log.h"

#include <QFile>
#include <QSet>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// IN_ONLYDIR makes adding a non-folder fail with ENOTDIR, and IN_DONT_FOLLOW watches a link itself
// rather than its target.
constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB
    | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

}

InotifyWatch::InotifyWatch(QObject *parent)
    : FolderWatch(parent)
{
}

InotifyWatch::~InotifyWatch()
{
    if (m_inotify >= 0)
        ::close(m_inotify);
}

bool InotifyWatch::ready()
{
    if (m_inotify >= 0)
        return true;
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        // Every call tries again, but the failure is logged only the first time.
        if (!m_toldUnavailable)
            Log::line(QStringLiteral("cannot watch the library for changes: %1").arg(reason));
        m_toldUnavailable = true;
        return false;
    }
    m_notifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InotifyWatch::readEvents);
    return true;
}

void InotifyWatch::watch(const QStringList &folders)
{
    if (!ready())
        return;
    const QSet<QString> wanted(folders.cbegin(), folders.cend());
    // Removed before adding: a renamed folder keeps its descriptor, and
    // removing it by its old name afterwards would end the new watch.
    for (auto watch = m_watches.begin(); watch != m_watches.end();) {
        if (wanted.contains(watch.key())) {
            ++watch;
            continue;
        }
        ::inotify_rm_watch(m_inotify, watch.value());
        watch = m_watches.erase(watch);
    }
    qsizetype full = 0;
    for (const QString &folder : folders) {
        if (m_watches.contains(folder))
            continue;
        const int descriptor = ::inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(), kMask);
        // A folder that is gone, or was replaced by a file since the list was made, is skipped
        // silently; ENOSPC means the per-user watch limit is reached, and that is only counted.
        if (descriptor >= 0)
            m_watches.insert(folder, descriptor);
        else if (errno == ENOSPC)
            ++full;
        else if (errno != ENOENT && errno != ENOTDIR)
            Log::line(QStringLiteral("cannot watch %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Told once per change, not on every scan that tries again.
    if (full != m_unwatched && full > 0)
        Log::line(QStringLiteral("the system's inotify watches are used up (fs.inotify.max_user_watches): "
                                 "changes in %1 of %2 library folders show only at the next scan")
                      .arg(full)
                      .arg(folders.size()));
    // Stored even when zero, so that a later shortage is logged again: the counts 3, 3, 0, 3 are
    // logged at the first and the last scan.
    m_unwatched = full;
}

void InotifyWatch::stop()
{
    for (const int descriptor : std::as_const(m_watches))
        ::inotify_rm_watch(m_inotify, descriptor);
    m_watches.clear();
    m_unwatched = 0;
}

void InotifyWatch::forget(int descriptor)
{
    // The hash is keyed by folder, so finding a descriptor takes a full scan.
    for (auto watch = m_watches.begin(); watch != m_watches.end();) {
        if (watch.value() == descriptor)
            watch = m_watches.erase(watch);
        else
            ++watch;
    }
}

void InotifyWatch::readEvents()
{
    alignas(inotify_event) char buffer[16384];
    bool any = false;
    for (;;) {
        // Reads until the non-blocking descriptor has nothing left (-1 with EAGAIN), so one
        // notifier wakeup empties the queue.
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // Each record is the fixed header followed by len bytes for the name, so the next
            // record starts that far on.
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED) {
                forget(event->wd);
                continue;
            }
            any = true;
        }
    }
    if (any)
        Q_EMIT changed();
}
