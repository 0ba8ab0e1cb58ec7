#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// Keeps one Quillmere per user: a later start hands its command line to the
// running one over a local socket that only this user can reach.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    explicit InstanceChannel(QObject *parent = nullptr);

    // True when a running instance took `arguments`; the caller then exits.
    static bool handToRunning(const QStringList &arguments);

    // Starts answering later starts; false if the socket cannot be made.
    bool listen();

    static QString socketPath();

Q_SIGNALS:
    void commandLineReceived(const QStringList &arguments);

private:
    void acceptConnections();

    QLocalServer *m_server = nullptr;
};
