#pragma once

#include <QByteArray>
#include <QUrl>
#include <functional>

// Brings the bytes of a picture on the web. It only reads: nothing is
// written or remembered, and a failure is not retried (the next styling
// pass asks again).
class ImageFetcher
{
public:
    virtual ~ImageFetcher() = default;

    // Starts fetching `url` in the background. `done` is called once,
    // later, on the calling thread, with the body; empty when the download
    // failed. It is not called once the fetcher is gone.
    virtual void fetch(const QUrl &url, std::function<void(const QByteArray &body)> done) = 0;
};
