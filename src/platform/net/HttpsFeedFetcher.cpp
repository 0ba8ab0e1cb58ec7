/*
 * Fetches the update feed with one GET per call. It refuses non-https addresses, trusts the
 * system's authorities plus any added ones, caps the body through BodyCap and waits at most
 * m_timeLimit, returning none with a log line on each failure.
 */
#include "HttpsFeedFetcher.h"

#include "core/log/Log.h"
#include "core/update/UpdateFeed.h"
#include "platform/net/BodyCap.h"

#include <QNetworkReply>
#include <QSslConfiguration>
#include <qcoro/qcoronetworkreply.h>

HttpsFeedFetcher::HttpsFeedFetcher(QObject *parent)
    : QObject(parent)
{
    // Redirects are followed, except from https down to http.
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QCoro::Task<std::optional<QByteArray>> HttpsFeedFetcher::fetch(QUrl url)
{
    const QString shown = url.toDisplayString();
    if (!UpdateFeed::isHttps(url)) {
        Log::line(QStringLiteral("the update feed %1 is no https address; nothing is fetched").arg(shown));
        co_return std::nullopt;
    }
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(m_authorities);
    request.setSslConfiguration(tls);
    QNetworkReply *reply = m_network.get(request);
    BodyCap::apply(reply, kMaxBody);
    auto answer = qCoro(reply);
    QCoro::Task<bool> waiting = answer.waitForFinished(m_timeLimit);
    const bool finished = co_await waiting;
    // Deletion is deferred, so the reply stays readable for the rest of this coroutine.
    reply->deleteLater();
    if (!finished) {
        reply->abort();
        Log::line(QStringLiteral("the update feed %1 did not answer within %2 s")
                      .arg(shown)
                      .arg(double(m_timeLimit.count()) / 1000));
        co_return std::nullopt;
    }
    // Our cap is what cancels a reply that has not timed out.
    if (reply->error() != QNetworkReply::NoError && reply->error() != QNetworkReply::OperationCanceledError) {
        Log::line(QStringLiteral("the update feed %1 could not be read: %2").arg(shown, reply->errorString()));
        co_return std::nullopt;
    }
    // After a cap abort the reply is no longer open, so this gives none and the too-large line is
    // logged.
    const std::optional<QByteArray> body = BodyCap::read(reply, kMaxBody);
    if (!body)
        Log::line(QStringLiteral("the update feed %1 is larger than %2 bytes").arg(shown).arg(kMaxBody));
    co_return body;
}
