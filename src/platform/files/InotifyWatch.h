#pragma once

#include "core/library/FolderWatch.h"

#include <QHash>

class QSocketNotifier;

// Folder watches with inotify, one per folder. A file written in place
// counts when it is closed (IN_CLOSE_WRITE), which a folder watch of
// QFileSystemWatcher misses. Reading files sets nothing off, so a scan
// never wakes its own watch. When the system's watches run out the folders
// left unwatched are logged and the rest keeps working.
class InotifyWatch : public FolderWatch
{
    Q_OBJECT
public:
    explicit InotifyWatch(QObject *parent = nullptr);
    ~InotifyWatch() override;

    void watch(const QStringList &folders) override;
    void stop() override;

private:
    bool ready();
    void readEvents();
    void forget(int descriptor);

    int m_inotify = -1;
    QSocketNotifier *m_notifier = nullptr;
    QHash<QString, int> m_watches; // folder → watch descriptor
    qsizetype m_unwatched = 0;     // as last logged
    bool m_toldUnavailable = false;
};
