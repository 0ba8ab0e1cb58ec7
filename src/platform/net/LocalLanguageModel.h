#pragma once

#include "core/dictation/LanguageModel.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

#include <chrono>

class UserDefaults;

// A language model served on this computer through the OpenAI-compatible
// chat API, as llama.cpp's server and Ollama offer it.
//
// The server is the "languageModelURL" setting (its root, e.g.
// http://127.0.0.1:8080); without it the usual ports of llama.cpp (8080)
// and then Ollama (11434) on 127.0.0.1. Dictated text never leaves the
// computer: an address whose host is not a loopback address is refused
// before any connection (as not set up, logged once per address), no
// proxy is used and no redirect is followed (a redirect is a failure).
//
// How a server is judged, each request within the probe limit:
// - GET /health. Refused: at the configured address the server is
//   switched off, a fallback address is passed over. No HTTP answer at
//   all: nothing is there. 503: llama.cpp is still loading its model.
//   Any other status, 404 included (Ollama has no /health), only shows
//   that a server is there, and
// - GET /v1/models decides: 503 is still loading, a list whose first entry
//   has an id is available with that model, anything else (an error, an
//   empty list, a body that is no such list) is unavailable.
// Nothing answering at any address is not set up.
//
// The model outlives its requests: it lives as long as the program.
class LocalLanguageModel : public LanguageModel
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kProbeLimit{1000};
    // More than any answer to a dictation, less than what would hurt.
    static constexpr qint64 kMaxBody = 4 * 1024 * 1024;

    explicit LocalLanguageModel(UserDefaults &defaults, QObject *parent = nullptr);

    // Where a model is looked for when "languageModelURL" is not set.
    static QList<QUrl> defaultServers();

    Availability availability() const override { return m_availability; }
    void refresh() override;
    // Finds the availability anew, keeps it and returns it; a later probe
    // started meanwhile has the last word on what is kept.
    QCoro::Task<Availability> probe();
    // What the last probe found: the server's root and its model.
    QUrl server() const { return m_server; }
    QString modelId() const { return m_modelId; }

    void prewarm(const QString &instructions) override;
    QCoro::Task<std::optional<QString>> answer(QString instructions, QString prompt) override;
    void abortAll() override;

    void setDefaultServersForTesting(const QList<QUrl> &servers) { m_defaultServers = servers; }
    void setProbeLimitForTesting(std::chrono::milliseconds limit) { m_probeLimit = limit; }

private:
    struct Finding
    {
        Availability availability = Availability::NotSetUp;
        QUrl server;
        QString modelId;
    };
    // What came back for one request.
    struct Exchange
    {
        int status = 0; // none: no HTTP answer
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        std::optional<QByteArray> body; // none: larger than kMaxBody
    };

    // A finding without a server.
    static Finding only(Availability availability);
    QCoro::Task<Finding> find();
    QCoro::Task<std::optional<Finding>> judge(QUrl server, bool configured);
    // Within the probe limit.
    QCoro::Task<Exchange> get(QUrl url);
    static Exchange received(QNetworkReply *reply);
    QNetworkReply *post(const QJsonObject &body);
    std::optional<QUrl> configuredServer();

    UserDefaults &m_defaults;
    QNetworkAccessManager m_network;
    QList<QUrl> m_defaultServers = defaultServers();
    std::chrono::milliseconds m_probeLimit = kProbeLimit;
    int m_generation = 0;
    Availability m_availability = Availability::NotSetUp;
    QUrl m_server;
    QString m_modelId;
    QString m_refusedLogged;
    // Answers and pre-warming in flight, for abortAll(); probes are not.
    QList<QPointer<QNetworkReply>> m_requests;
};
