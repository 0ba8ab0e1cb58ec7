/*
 * Lets a later launch hand its command line to the running instance over a local socket in the
 * runtime folder, or the temp folder without one. The sender writes the arguments as one compact
 * JSON array and a newline, waiting up to two seconds for each stage; the listener reads one line
 * per connection, closes it and emits the arguments. handToRunning only succeeds once an
 * instance's listen() has succeeded.
 */
#include "InstanceChannel.h"

#include "core/log/Log.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

namespace {
constexpr int kTimeoutMs = 2000;
// A connection holding more than this with no newline yet is dropped.
constexpr qint64 kMaxMessage = 1 << 20;
}

InstanceChannel::InstanceChannel(QObject *parent)
    : QObject(parent)
{
}

QString InstanceChannel::socketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("quillmere.socket"));
}

bool InstanceChannel::handToRunning(const QStringList &arguments)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    // No server answered: false, so the caller can become the running instance.
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    socket.write(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact));
    socket.write("\n");
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    // The running instance closes the connection once it has the message.
    socket.waitForDisconnected(kTimeoutMs);
    // True even when the close wait times out, since the message was written.
    return true;
}

bool InstanceChannel::listen()
{
    m_server = new QLocalServer(this);
    // Only the current user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        // Left behind by an instance that crashed: nobody answered handToRunning.
        QLocalServer::removeServer(socketPath());
        if (!m_server->listen(socketPath())) {
            Log::line(QStringLiteral("listening on %1 failed: %2").arg(socketPath(), m_server->errorString()));
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnections);
    return true;
}

void InstanceChannel::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Each socket deletes itself on disconnect; the QPointer in the handler notices that.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket = QPointer<QLocalSocket>(socket)] {
            if (!socket)
                return;
            // A partial line waits for the next readyRead.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessage)
                    socket->disconnectFromServer();
                return;
            }
            const QJsonDocument message = QJsonDocument::fromJson(socket->readLine());
            // Only the first line of a connection is read.
            socket->disconnectFromServer();
            if (!message.isArray())
                return;
            QStringList arguments;
            for (const QJsonValue &v : message.array())
                arguments.append(v.toString());
            Q_EMIT commandLineReceived(arguments);
        });
    }
}
