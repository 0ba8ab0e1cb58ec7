#pragma once

#include <QObject>
#include <QStringList>

// Tells when the entries of some folders change: files made, removed,
// renamed, written and closed, or their attributes changed. Folders below
// a watched one are not covered unless listed themselves.
class FolderWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Watches exactly `folders` from now on, in place of what was watched.
    // A folder that cannot be watched is logged and left out.
    virtual void watch(const QStringList &folders) = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    // Something changed; the events that arrived together give one signal.
    void changed();
};
