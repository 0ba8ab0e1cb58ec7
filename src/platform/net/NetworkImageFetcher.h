#pragma once

#include "core/images/ImageFetcher.h"

#include <QNetworkAccessManager>
#include <chrono>

// Pictures from the web over HTTP(S). A server that stalls is dropped
// after the transfer timeout, one that sends more than the size cap is
// cut off (a document can name any address, so a hostile server must not
// fill memory). Redirects are followed by Qt's own rule: only to http and
// https, never from https down to http.
class NetworkImageFetcher : public ImageFetcher
{
public:
    explicit NetworkImageFetcher(std::chrono::milliseconds transferTimeout = std::chrono::seconds(15),
                                 qint64 maxBytes = 50 * 1024 * 1024);

    void fetch(const QUrl &url, std::function<void(const QByteArray &body)> done) override;

private:
    std::chrono::milliseconds m_transferTimeout;
    qint64 m_maxBytes;
    QNetworkAccessManager m_network;
};
