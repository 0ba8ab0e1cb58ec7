#include "NetworkImageFetcher.h"

#include <QNetworkReply>

NetworkImageFetcher::NetworkImageFetcher(std::chrono::milliseconds transferTimeout, qint64 maxBytes)
    : m_transferTimeout(transferTimeout)
    , m_maxBytes(maxBytes)
{
}

void NetworkImageFetcher::fetch(const QUrl &url, std::function<void(const QByteArray &body)> done)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(int(m_transferTimeout.count()));
    QNetworkReply *reply = m_network.get(request);
    // Cut off as soon as the length or the bytes exceed the cap; a body
    // that arrived in one piece is only measured once it is complete.
    const qint64 cap = m_maxBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap](qint64 received, qint64 total) {
        if (received > cap || total > cap)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, cap, done = std::move(done)] {
        reply->deleteLater();
        const bool whole = reply->error() == QNetworkReply::NoError && reply->bytesAvailable() <= cap;
        done(whole ? reply->readAll() : QByteArray());
    });
}
