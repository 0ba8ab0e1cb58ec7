/*
 * Starts one GET per picture with a transfer timeout and BodyCap's size cap. Once the reply
 * finishes it calls `done` with the body, or with an empty array on any error, abort or oversized
 * body.
 */
#include "NetworkImageFetcher.h"

#include "platform/net/BodyCap.h"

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
    // Copied so the completion lambda needs nothing from this object.
    const qint64 cap = m_maxBytes;
    BodyCap::apply(reply, cap);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, cap, done = std::move(done)] {
        reply->deleteLater();
        const std::optional<QByteArray> body =
            reply->error() == QNetworkReply::NoError ? BodyCap::read(reply, cap) : std::nullopt;
        done(body.value_or(QByteArray()));
    });
}
