#pragma once

#include <QByteArray>
#include <QUrl>
#include <optional>

#include <qcoro/qcorotask.h>

// Reads the update feed from the network; it refuses any address but https.
class FeedFetcher
{
public:
    virtual ~FeedFetcher() = default;
    // The body at `url`; none after a failure, which the fetcher has logged.
    virtual QCoro::Task<std::optional<QByteArray>> fetch(QUrl url) = 0;
};
