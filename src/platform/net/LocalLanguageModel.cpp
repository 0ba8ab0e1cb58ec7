/*
 * Finds a language model server on this computer and sends chat requests to it. probe runs find,
 * which judges the configured address, or each default address in turn, with GET requests. It
 * keeps the resulting availability, server and model id. prewarm and answer post to that kept
 * server only while it is Available. Posted replies are tracked so abortAll can cancel them.
 */
#include "LocalLanguageModel.h"

#include "core/log/Log.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "platform/net/BodyCap.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <qcoro/qcoronetworkreply.h>

#include <utility>

namespace {

// `path` under the server's root.
QUrl at(const QUrl &server, const QString &path)
{
    QUrl url = server;
    QString root = server.path();
    while (root.endsWith(u'/'))
        root.chop(1);
    url.setPath(root + path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    // Only the name localhost or a literal loopback address passes; no other host name is
    // resolved.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

bool isUsable(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && isLoopback(url);
}

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

// The first model's id in a /v1/models list.
std::optional<QString> firstModel(const QByteArray &body)
{
    // Each missing step yields an undefined value rather than failing, so any body that is not
    // such a list ends as none.
    const QJsonValue id =
        QJsonDocument::fromJson(body).object().value(QLatin1String("data")).toArray().at(0).toObject().value(
            QLatin1String("id"));
    if (!id.isString() || id.toString().isEmpty())
        return std::nullopt;
    return id.toString();
}

// The first choice's text in a chat completion.
std::optional<QString> firstChoice(const QByteArray &body)
{
    const QJsonValue content = QJsonDocument::fromJson(body)
                                   .object()
                                   .value(QLatin1String("choices"))
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value(QLatin1String("message"))
                                   .toObject()
                                   .value(QLatin1String("content"));
    // An empty string is still an answer; only missing or non-string content gives none.
    if (!content.isString())
        return std::nullopt;
    return content.toString();
}

QJsonObject message(const QString &role, const QString &content)
{
    return {{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

}

LocalLanguageModel::LocalLanguageModel(UserDefaults &defaults, QObject *parent)
    : LanguageModel(parent)
    , m_defaults(defaults)
{
    // Requests go straight to the address, and a redirect comes back as an unfollowed 3xx answer,
    // which isSuccess rejects.
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QList<QUrl> LocalLanguageModel::defaultServers()
{
    return {QUrl(QStringLiteral("http://127.0.0.1:8080")), QUrl(QStringLiteral("http://127.0.0.1:11434"))};
}

void LocalLanguageModel::refresh()
{
    probe();
}

QCoro::Task<LanguageModel::Availability> LocalLanguageModel::probe()
{
    // E.g. probe A takes generation 1 and probe B generation 2. If A finishes after B, 1 ≠ 2, so
    // A's finding is returned but not kept.
    const int generation = ++m_generation;
    const Finding finding = co_await find();
    if (generation == m_generation) {
        m_server = finding.server;
        m_modelId = finding.modelId;
        // The signal goes out only when the kept availability changes.
        if (std::exchange(m_availability, finding.availability) != finding.availability)
            Q_EMIT availabilityChanged();
    }
    co_return finding.availability;
}

std::optional<QUrl> LocalLanguageModel::configuredServer()
{
    // There are three outcomes. A blank setting gives none, so the defaults are searched. A
    // refused address gives an empty QUrl, which find reads as not set up. Otherwise the result is
    // the address.
    const QString text = m_defaults.string(SettingsKey::languageModelURL).value_or(QString()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (isUsable(url))
        return url;
    // Logs once per distinct refused text; the same bad address seen again stays silent.
    if (std::exchange(m_refusedLogged, text) != text)
        Log::line(QStringLiteral("the language model address %1 is no http address on this computer; it is not used")
                      .arg(text));
    return QUrl();
}

QCoro::Task<LocalLanguageModel::Finding> LocalLanguageModel::find()
{
    if (const std::optional<QUrl> configured = configuredServer()) {
        if (configured->isEmpty())
            co_return Finding{};
        co_return (co_await judge(*configured, true)).value_or(Finding{});
    }
    // A copy, so the loop is not disturbed if the list changes while a judge is suspended.
    const QList<QUrl> servers = m_defaultServers;
    for (const QUrl &server : servers) {
        // The first server that gives any finding decides; none means nothing answered there, and
        // the next one is tried.
        if (const std::optional<Finding> finding = co_await judge(server, false))
            co_return *finding;
    }
    co_return Finding{};
}

LocalLanguageModel::Finding LocalLanguageModel::only(Availability availability)
{
    Finding finding;
    finding.availability = availability;
    return finding;
}

QCoro::Task<std::optional<LocalLanguageModel::Finding>> LocalLanguageModel::judge(QUrl server, bool configured)
{
    const Exchange health = co_await get(at(server, QStringLiteral("/health")));
    // Status 0 is no HTTP answer: a timeout, a refusal or another network error. At the configured
    // address a refusal means switched off and anything else means not set up; at a default
    // address the caller moves on.
    if (health.status == 0) {
        if (configured && health.error == QNetworkReply::ConnectionRefusedError)
            co_return only(Availability::SwitchedOff);
        co_return configured ? std::optional<Finding>(Finding{}) : std::nullopt;
    }
    if (health.status == 503)
        co_return only(Availability::Loading);

    const Exchange models = co_await get(at(server, QStringLiteral("/v1/models")));
    if (models.status == 503)
        co_return only(Availability::Loading);
    // A model needs a 2xx status, no network error and a body within the cap. E.g. status 200 with
    // an empty data list gives none and so Unavailable.
    const std::optional<QString> model =
        isSuccess(models.status) && models.error == QNetworkReply::NoError && models.body ? firstModel(*models.body)
                                                                                          : std::nullopt;
    if (!model)
        co_return only(Availability::Unavailable);
    co_return Finding{Availability::Available, server, *model};
}

QCoro::Task<LocalLanguageModel::Exchange> LocalLanguageModel::get(QUrl url)
{
    QNetworkReply *reply = m_network.get(QNetworkRequest(url));
    BodyCap::apply(reply, kMaxBody);
    // On timeout the reply is aborted and then read like any other; one aborted before any header
    // arrived carries status 0.
    if (!co_await qCoro(reply).waitForFinished(m_probeLimit))
        reply->abort();
    co_return received(reply);
}

LocalLanguageModel::Exchange LocalLanguageModel::received(QNetworkReply *reply)
{
    // Deletion is deferred, so the fields below can still be read here.
    reply->deleteLater();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(),
            BodyCap::read(reply, kMaxBody)};
}

QNetworkReply *LocalLanguageModel::post(const QJsonObject &body)
{
    QNetworkRequest request(at(m_server, QStringLiteral("/v1/chat/completions")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    BodyCap::apply(reply, kMaxBody);
    // Replies already deleted are dropped first, so the list does not grow with every request.
    m_requests.removeIf([](const QPointer<QNetworkReply> &request) { return request.isNull(); });
    m_requests << reply;
    return reply;
}

void LocalLanguageModel::prewarm(const QString &instructions)
{
    if (m_availability != Availability::Available)
        return;
    // One token under the instructions has the server load the model and
    // keep the instructions' prefix for the request that follows.
    QNetworkReply *reply = post({
        {QStringLiteral("model"), m_modelId},
        {QStringLiteral("messages"), QJsonArray{message(QStringLiteral("system"), instructions),
                                                message(QStringLiteral("user"), QString())}},
        {QStringLiteral("temperature"), 0},
        {QStringLiteral("max_tokens"), 1},
        {QStringLiteral("stream"), false},
    });
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

QCoro::Task<std::optional<QString>> LocalLanguageModel::answer(QString instructions, QString prompt)
{
    if (m_availability != Availability::Available)
        co_return std::nullopt;
    QNetworkReply *reply = post({
        {QStringLiteral("model"), m_modelId},
        {QStringLiteral("messages"),
         QJsonArray{message(QStringLiteral("system"), instructions), message(QStringLiteral("user"), prompt)}},
        {QStringLiteral("temperature"), 0},
        {QStringLiteral("stream"), false},
    });
    // Suspends until the reply finishes, including an abort by abortAll, which then fails the
    // error check below.
    co_await reply;
    const Exchange exchange = received(reply);
    if (exchange.error != QNetworkReply::NoError || !isSuccess(exchange.status) || !exchange.body)
        co_return std::nullopt;
    co_return firstChoice(*exchange.body);
}

void LocalLanguageModel::abortAll()
{
    // The list is taken and emptied before aborting; finished or deleted replies are skipped.
    const QList<QPointer<QNetworkReply>> requests = std::exchange(m_requests, {});
    for (const QPointer<QNetworkReply> &reply : requests) {
        if (reply && reply->isRunning())
            reply->abort();
    }
}
