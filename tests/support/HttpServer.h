#pragma once

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// An HTTP response written by hand.
inline QByteArray httpResponse(const QByteArray &head, const QByteArray &body = {})
{
    return head + "\r\nConnection: close\r\n\r\n" + body;
}

inline QByteArray httpResponseWithLength(const QByteArray &status, const QByteArray &body)
{
    return httpResponse(status + "\r\nContent-Length: " + QByteArray::number(body.size()), body);
}

// One request as the server read it.
struct HttpRequest
{
    QByteArray method;
    QString path;
    QByteArray body;
};

// A loopback web server of our own, one request per connection; what
// derives from it answers each request in serve(), at once or later.
class HttpServer : public QObject
{
public:
    HttpServer()
        : HttpServer(new QTcpServer, QStringLiteral("http"))
    {
    }

    bool listen()
    {
        // Not newConnection: a TLS server queues a connection only once its handshake is done.
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                ++m_connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
        return m_server->listen(QHostAddress::LocalHost);
    }

    quint16 port() const { return m_server->serverPort(); }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(m_scheme).arg(m_server->serverPort()).arg(path));
    }

    // Every connection made, whether a request came or not.
    int connections() const { return m_connections; }

protected:
    // A server speaking `scheme` through `server`, which it takes.
    HttpServer(QTcpServer *server, const QString &scheme)
        : m_server(server)
        , m_scheme(scheme)
    {
        m_server->setParent(this);
    }

    virtual void serve(QTcpSocket *socket, const HttpRequest &request) = 0;

    // A client that went away meanwhile is not written to.
    static void respond(const QPointer<QTcpSocket> &socket, const QByteArray &response)
    {
        if (!socket)
            return;
        socket->write(response);
        socket->disconnectFromHost();
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &data = m_pending[socket];
        data += socket->readAll();
        const qsizetype headEnd = data.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = data.left(headEnd).split('\n');
        qsizetype length = 0;
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(qsizetype(sizeof("content-length:")) - 1).trimmed().toLongLong();
        }
        if (data.size() < headEnd + 4 + length)
            return;
        const QList<QByteArray> start = lines.value(0).split(' ');
        const HttpRequest request{start.value(0), QString::fromLatin1(start.value(1)), data.mid(headEnd + 4, length)};
        m_pending.remove(socket);
        serve(socket, request);
    }

    QTcpServer *m_server;
    QString m_scheme;
    QHash<QTcpSocket *, QByteArray> m_pending;
    int m_connections = 0;
};
