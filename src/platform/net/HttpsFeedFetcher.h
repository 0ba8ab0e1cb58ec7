#pragma once

#include "core/update/FeedFetcher.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>

#include <chrono>

// Reads the update feed over https with the certificates checked, always:
// there is no switch to skip the check, only authorities to trust besides
// the system's. A redirect may not lead to plain http. The answer is held
// to a small size and must come within the time limit.
class HttpsFeedFetcher : public QObject, public FeedFetcher
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTimeLimit{15000};
    // A feed is a few lines; anything much larger is not one.
    static constexpr qint64 kMaxBody = 64 * 1024;

    explicit HttpsFeedFetcher(QObject *parent = nullptr);

    void addAuthorities(const QList<QSslCertificate> &authorities) { m_authorities += authorities; }
    void setTimeLimitForTesting(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    QCoro::Task<std::optional<QByteArray>> fetch(QUrl url) override;

private:
    QNetworkAccessManager m_network;
    QList<QSslCertificate> m_authorities;
    std::chrono::milliseconds m_timeLimit = kTimeLimit;
};
