#pragma once

#include <QHash>
#include <QHostAddress>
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

// A loopback web server answering each path with a fixed response, one
// request per connection. A path without a response keeps its requests
// waiting until `answer` gives it one.
class PictureServer : public QObject
{
public:
    QHash<QString, QByteArray> responses;

    bool listen()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        });
        return m_server.listen(QHostAddress::LocalHost);
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    int requests(const QString &path) const { return m_requests.value(path); }
    void forget() { m_requests.clear(); }

    void answer(const QString &path, const QByteArray &response)
    {
        responses.insert(path, response);
        for (QTcpSocket *socket : m_waiting.values(path))
            respond(socket, response);
        m_waiting.remove(path);
    }

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        m_pending.remove(socket);
        ++m_requests[path];
        if (responses.contains(path))
            respond(socket, responses.value(path));
        else
            m_waiting.insert(path, socket);
    }

    static void respond(QTcpSocket *socket, const QByteArray &response)
    {
        socket->write(response);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QMultiHash<QString, QTcpSocket *> m_waiting;
    QHash<QString, int> m_requests;
};
