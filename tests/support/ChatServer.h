#pragma once

#include "support/HttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

// A request to the chat server, its body read as JSON (empty when it is none).
struct ChatRequest
{
    QString path;
    QJsonObject body;

    bool isChat() const { return path == QLatin1String("/v1/chat/completions"); }
    // The content of the message with this role.
    QString content(const QString &role) const
    {
        for (const QJsonValue &message : body.value(QLatin1String("messages")).toArray()) {
            if (message[QLatin1String("role")].toString() == role)
                return message[QLatin1String("content")].toString();
        }
        return {};
    }
};

// A scripted chat-completions server on 127.0.0.1, as llama.cpp's server
// answers: /health (503 while loading), /v1/models listing one model, and
// /v1/chat/completions answered by `answer`. A response set in `fixed`
// replaces whatever the path would answer.
class ChatServer : public HttpServer
{
public:
    // The one model listed; empty: an empty list.
    QString model = QStringLiteral("quill-small");
    bool loading = false;
    // Before each chat answer, e.g. to outlast a limit.
    std::chrono::milliseconds delay{0};
    // By default the dictation comes back as it was sent.
    std::function<QByteArray(const ChatRequest &)> answer = [](const ChatRequest &request) {
        QString prompt = request.content(QStringLiteral("user"));
        return completion(prompt.remove(QStringLiteral("<diktat>")).remove(QStringLiteral("</diktat>")));
    };
    QHash<QString, QByteArray> fixed;
    // Every request, in the order they came.
    QList<ChatRequest> requests;

    static QByteArray completion(const QString &content)
    {
        const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                                  {QStringLiteral("content"), content}};
        const QJsonObject choice{{QStringLiteral("index"), 0},
                                 {QStringLiteral("message"), message},
                                 {QStringLiteral("finish_reason"), QStringLiteral("stop")}};
        const QJsonObject body{{QStringLiteral("object"), QStringLiteral("chat.completion")},
                               {QStringLiteral("choices"), QJsonArray{choice}}};
        return httpResponseWithLength("HTTP/1.1 200 OK\r\nContent-Type: application/json",
                                      QJsonDocument(body).toJson());
    }

    // Answers the chat requests with these texts, one each, in turn.
    void answerInTurn(const QStringList &texts)
    {
        answer = [texts, next = 0](const ChatRequest &) mutable {
            return next < texts.size() ? completion(texts.at(next++))
                                       : httpResponseWithLength("HTTP/1.1 500 Internal Server Error", {});
        };
    }

    QList<ChatRequest> chats() const
    {
        QList<ChatRequest> result;
        for (const ChatRequest &request : requests) {
            if (request.isChat())
                result << request;
        }
        return result;
    }

    int requestsTo(const QString &path) const
    {
        return int(std::count_if(requests.cbegin(), requests.cend(),
                                 [&](const ChatRequest &request) { return request.path == path; }));
    }

protected:
    void serve(QTcpSocket *socket, const HttpRequest &http) override
    {
        const ChatRequest request{http.path, QJsonDocument::fromJson(http.body).object()};
        requests << request;
        if (fixed.contains(request.path)) {
            respond(socket, fixed.value(request.path));
        } else if (request.path == QLatin1String("/health")) {
            respond(socket, loading ? httpResponseWithLength("HTTP/1.1 503 Service Unavailable",
                                                             R"({"error":{"code":503,"message":"Loading model"}})")
                                    : httpResponseWithLength("HTTP/1.1 200 OK", R"({"status":"ok"})"));
        } else if (request.path == QLatin1String("/v1/models")) {
            QJsonArray data;
            if (!model.isEmpty())
                data << QJsonObject{{QStringLiteral("id"), model}, {QStringLiteral("object"), QStringLiteral("model")}};
            const QJsonObject body{{QStringLiteral("object"), QStringLiteral("list")}, {QStringLiteral("data"), data}};
            respond(socket, httpResponseWithLength("HTTP/1.1 200 OK\r\nContent-Type: application/json",
                                                   QJsonDocument(body).toJson()));
        } else if (request.isChat()) {
            const QByteArray response = answer(request);
            QTimer::singleShot(delay, this, [socket = QPointer(socket), response] { respond(socket, response); });
        } else {
            respond(socket, httpResponseWithLength("HTTP/1.1 404 Not Found", {}));
        }
    }
};
