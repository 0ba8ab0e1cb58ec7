#pragma once

#include "support/HttpServer.h"

#include <QMultiHash>

// A loopback web server answering each path with a fixed response. A path
// without a response keeps its requests waiting until `answer` gives it one.
class PictureServer : public HttpServer
{
public:
    QHash<QString, QByteArray> responses;

    int requests(const QString &path) const { return m_requests.value(path); }
    void forget() { m_requests.clear(); }

    void answer(const QString &path, const QByteArray &response)
    {
        responses.insert(path, response);
        for (QTcpSocket *socket : m_waiting.values(path))
            respond(socket, response);
        m_waiting.remove(path);
    }

protected:
    void serve(QTcpSocket *socket, const HttpRequest &request) override
    {
        ++m_requests[request.path];
        if (responses.contains(request.path))
            respond(socket, responses.value(request.path));
        else
            m_waiting.insert(request.path, socket);
    }

private:
    QMultiHash<QString, QTcpSocket *> m_waiting;
    QHash<QString, int> m_requests;
};
