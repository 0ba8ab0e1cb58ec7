#include "BodyCap.h"

#include <QNetworkReply>

namespace BodyCap {

void apply(QNetworkReply *reply, qint64 maxBytes)
{
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes)
            reply->abort();
    });
}

std::optional<QByteArray> read(QNetworkReply *reply, qint64 maxBytes)
{
    // A body that arrived in one piece is only measured here; an aborted
    // reply has none to read.
    if (!reply->isOpen() || reply->bytesAvailable() > maxBytes)
        return std::nullopt;
    return reply->readAll();
}

}
