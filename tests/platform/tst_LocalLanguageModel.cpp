/*
 * Tests LocalLanguageModel against ChatServer, a local HTTP server that records chat requests and
 * takes per-path fixed answers, a delay, a loading flag and a model name. init stores the server's
 * root as languageModelURL in scoped settings and points both default servers at closed ports, so
 * only the configured address can answer. Tests then call probe to find a model before answer or
 * prewarm. They cover the request body, the availability states, refusal of addresses not on this
 * computer, redirects left unfollowed, and malformed or oversized replies yielding an empty
 * optional. They also cover aborting and cleanup through DictationCleanup with its time limit.
 */
#include "core/dictation/DictationCleanup.h"
#include "core/settings/UserDefaults.h"
#include "platform/net/LocalLanguageModel.h"
#include "support/ChatServer.h"
#include "support/LogLines.h"
#include "support/ScopedDefaults.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using Availability = LanguageModel::Availability;
using namespace std::chrono_literals;

namespace {

// A loopback port nothing listens on.
quint16 closedPort()
{
    // The server goes away on return and closes the port, so the returned number names a loopback
    // port where a connection is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

QUrl closedServer()
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
}

}

class TestLocalLanguageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void requestShape();
    void availability_data();
    void availability();
    void availabilityChangedOnlyOnChange();
    void elsewhereIsRefusedWithoutConnecting_data();
    void elsewhereIsRefusedWithoutConnecting();
    void redirectsAreNotFollowed();
    void badAnswersGiveNone_data();
    void badAnswersGiveNone();
    void abortAllEndsTheWait();
    void cleanupSmoothsThroughTheServer();
    void slowServerLosesToTheLimit();

private:
    // Writes the address into the settings store that the model was given in init.
    void configure(const QString &url) { m_defaults->store().setValue(QStringLiteral("languageModelURL"), url); }
    // Root URL of the ChatServer, used as the configured address by default.
    QString root() const { return m_server->url(QString()).toString(); }

    std::unique_ptr<ScopedDefaults> m_defaults;
    std::unique_ptr<ChatServer> m_server;
    std::unique_ptr<LocalLanguageModel> m_model;
};

void TestLocalLanguageModel::init()
{
    m_defaults = std::make_unique<ScopedDefaults>();
    m_server = std::make_unique<ChatServer>();
    QVERIFY(m_server->listen());
    m_model = std::make_unique<LocalLanguageModel>(m_defaults->store());
    // Whatever runs on this machine's usual ports stays out of the tests.
    m_model->setDefaultServersForTesting({closedServer(), closedServer()});
    configure(root());
}

void TestLocalLanguageModel::cleanup()
{
    // Objects are released in the reverse of init's order, so the model is gone before the server
    // it talks to and the store it was built on.
    m_model.reset();
    m_server.reset();
    m_defaults.reset();
}

void TestLocalLanguageModel::requestShape()
{
    // The probe takes the model id from the server's model list, so modelId must match this name.
    m_server->model = QStringLiteral("mistral-7b-instruct");
    QCOMPARE(QCoro::waitFor(m_model->probe()), Availability::Available);
    QCOMPARE(m_model->modelId(), QStringLiteral("mistral-7b-instruct"));

    m_server->answerInTurn({QStringLiteral("Kannst du das schicken?")});
    const std::optional<QString> answer = QCoro::waitFor(
        m_model->answer(QStringLiteral("Korrigiere."), QStringLiteral("<diktat>kannst du das schicken</diktat>")));
    QCOMPARE(answer, std::optional<QString>(QStringLiteral("Kannst du das schicken?")));

    // prewarm gives nothing back, so QTRY waits until its request reaches the server as the second
    // chat.
    m_model->prewarm(QStringLiteral("Korrigiere."));
    QTRY_COMPARE(m_server->chats().size(), 2);

    const QJsonObject asked = m_server->chats().at(0).body;
    const QJsonArray messages = asked.value(QLatin1String("messages")).toArray();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).toObject(), (QJsonObject{{"role", "system"}, {"content", "Korrigiere."}}));
    QCOMPARE(messages.at(1).toObject(),
             (QJsonObject{{"role", "user"}, {"content", "<diktat>kannst du das schicken</diktat>"}}));
    QCOMPARE(asked.value(QLatin1String("model")), QJsonValue("mistral-7b-instruct"));
    // The answer request asks for temperature 0 and no streaming and sets no max_tokens, while the
    // warming request below asks for a single token.
    QCOMPARE(asked.value(QLatin1String("temperature")), QJsonValue(0));
    QCOMPARE(asked.value(QLatin1String("stream")), QJsonValue(false));
    QVERIFY(!asked.contains(QLatin1String("max_tokens")));

    const ChatRequest warming = m_server->chats().at(1);
    QCOMPARE(warming.content(QStringLiteral("system")), QStringLiteral("Korrigiere."));
    QCOMPARE(warming.body.value(QLatin1String("max_tokens")), QJsonValue(1));
    QCOMPARE(warming.body.value(QLatin1String("temperature")), QJsonValue(0));
}

void TestLocalLanguageModel::availability_data()
{
    // "server" keeps init's root. "closed" configures a refused port, "localhost" names the server
    // by host name, and an empty value removes the setting so only the default servers are tried.
    QTest::addColumn<QString>("configured"); // "server", "closed", "localhost" or none
    QTest::addColumn<bool>("serverIsFallback");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("health");
    QTest::addColumn<QByteArray>("models");
    QTest::addColumn<Availability>("availability");

    // An empty body means the server's own handling for that path is used, because availability
    // inserts only non-empty fixed answers.
    const QByteArray served;
    // With nothing configured and both defaults closed the result is NotSetUp. A configured
    // address whose port is closed gives SwitchedOff instead.
    QTest::newRow("nothing listening") << "" << false << false << "m" << served << served << Availability::NotSetUp;
    QTest::newRow("configured port closed") << "closed" << false << false << "m" << served << served
                                            << Availability::SwitchedOff;
    QTest::newRow("loading") << "server" << false << true << "m" << served << served << Availability::Loading;
    // A 503 on the models list counts as Loading, the same as the server's loading flag.
    QTest::newRow("models loading") << "server" << false << false << "m" << served
                                    << httpResponseWithLength("HTTP/1.1 503 Service Unavailable", {})
                                    << Availability::Loading;
    QTest::newRow("no model") << "server" << false << false << "" << served << served << Availability::Unavailable;
    // An id given as a number instead of a string makes the list unreadable, so the result is
    // Unavailable.
    QTest::newRow("models unreadable") << "server" << false << false << "m" << served
                                       << httpResponseWithLength("HTTP/1.1 200 OK", "{\"data\": [{\"id\": 7}]")
                                       << Availability::Unavailable;
    QTest::newRow("models fail") << "server" << false << false << "m" << served
                                 << httpResponseWithLength("HTTP/1.1 500 Internal Server Error",
                                                           R"({"data":[{"id":"m"}]})")
                                 << Availability::Unavailable;
    QTest::newRow("available") << "server" << false << false << "m" << served << served << Availability::Available;
    QTest::newRow("localhost") << "localhost" << false << false << "m" << served << served << Availability::Available;
    // Ollama answers /health with 404.
    QTest::newRow("second fallback, no /health") << "" << true << false << "m"
                                                 << httpResponseWithLength("HTTP/1.1 404 Not Found", {}) << served
                                                 << Availability::Available;
}

void TestLocalLanguageModel::availability()
{
    QFETCH(QString, configured);
    QFETCH(bool, serverIsFallback);
    QFETCH(bool, loading);
    QFETCH(QString, model);
    QFETCH(QByteArray, health);
    QFETCH(QByteArray, models);
    QFETCH(Availability, availability);

    m_server->loading = loading;
    m_server->model = model;
    if (!health.isEmpty())
        m_server->fixed.insert(QStringLiteral("/health"), health);
    if (!models.isEmpty())
        m_server->fixed.insert(QStringLiteral("/v1/models"), models);
    if (configured == QLatin1String("closed"))
        configure(closedServer().toString());
    else if (configured == QLatin1String("localhost"))
        configure(QStringLiteral("http://localhost:%1/").arg(m_server->port()));
    else if (configured.isEmpty())
        m_defaults->store().remove(QStringLiteral("languageModelURL"));
    // The first default stays closed, so the model must move on to the second.
    if (serverIsFallback)
        m_model->setDefaultServersForTesting({closedServer(), QUrl(root())});

    QCOMPARE(QCoro::waitFor(m_model->probe()), availability);
    QCOMPARE(m_model->availability(), availability);
    // On success the chosen model and the port of the server it settled on are both checked.
    if (availability == Availability::Available) {
        QCOMPARE(m_model->modelId(), model);
        QCOMPARE(m_model->server().port(), m_server->port());
    }
}

void TestLocalLanguageModel::availabilityChangedOnlyOnChange()
{
    // refresh starts a probe without waiting for it, so QTRY waits for the single change to
    // Available.
    QSignalSpy changed(m_model.get(), &LanguageModel::availabilityChanged);
    m_model->refresh();
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(m_model->availability(), Availability::Available);

    // A probe that ends in the state already held emits no further change.
    QCOMPARE(QCoro::waitFor(m_model->probe()), Availability::Available);
    QCOMPARE(changed.count(), 1);

    m_server->loading = true;
    QCOMPARE(QCoro::waitFor(m_model->probe()), Availability::Loading);
    QCOMPARE(changed.count(), 2);
    // Without a model, no request goes out.
    QCOMPARE(QCoro::waitFor(m_model->answer(QStringLiteral("a"), QStringLiteral("b"))), std::optional<QString>());
    QCOMPARE(m_server->chats().size(), 0);
}

void TestLocalLanguageModel::elsewhereIsRefusedWithoutConnecting_data()
{
    QTest::addColumn<QString>("url");

    // Rows containing %1 get the ChatServer's real port, so only the address check itself keeps
    // the model from connecting.
    QTest::newRow("documentation address") << "http://192.0.2.1:8080";
    // Linux would connect this one to our server.
    QTest::newRow("any address") << "http://0.0.0.0:%1";
    QTest::newRow("no scheme") << "127.0.0.1:%1";
    QTest::newRow("other scheme") << "ftp://127.0.0.1:%1";
}

void TestLocalLanguageModel::elsewhereIsRefusedWithoutConnecting()
{
    QFETCH(QString, url);
    // The port is filled in only for rows that ask for it.
    if (url.contains(QLatin1String("%1")))
        url = url.arg(m_server->port());
    configure(url);
    // A connection attempt would wait for this.
    m_model->setProbeLimitForTesting(10min);

    // Collects the messages of this logging category for the exact comparison at the end.
    LogLines log("app.quillmere.Quillmere");
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(QCoro::waitFor(m_model->probe()), Availability::NotSetUp);
    // Logged once, however often asked.
    QCOMPARE(QCoro::waitFor(m_model->probe()), Availability::NotSetUp);
    // Both probes must end well under the ten-minute limit, which holds only if no connection was
    // attempted. connections() == 0 confirms it.
    QVERIFY(clock.elapsed() < std::chrono::milliseconds(10min).count());
    QCOMPARE(m_server->connections(), 0);
    // Exactly one line across two probes shows that the refusal is logged only once.
    QCOMPARE(log.lines(), QStringList{QStringLiteral("Quillmere: the language model address %1 is no http address on "
                                                     "this computer; it is not used")
                                          .arg(url)});
}

void TestLocalLanguageModel::redirectsAreNotFollowed()
{
    // A 307 pointing at /elsewhere on the same server, which answers with a completion. If the
    // redirect were followed, answer would return that text.
    const QByteArray elsewhere = httpResponseWithLength(
        "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + m_server->url(QStringLiteral("/elsewhere")).toEncoded(), {});
    m_server->fixed.insert(QStringLiteral("/elsewhere"), ChatServer::completion(QStringLiteral("Umgeleitet.")));
    QCOMPARE(QCoro::waitFor(m_model->probe()), Availability::Available);

    // From here the chat path answers with the redirect, so answer must come back empty.
    m_server->fixed.insert(QStringLiteral("/v1/chat/completions"), elsewhere);
    QCOMPARE(QCoro::waitFor(m_model->answer(QStringLiteral("a"), QStringLiteral("b"))), std::optional<QString>());

    m_server->fixed.insert(QStringLiteral("/v1/models"), elsewhere);
    // The same redirect on the models list turns the probe to Unavailable, and requestsTo shows
    // that /elsewhere was never asked.
    QCOMPARE(QCoro::waitFor(m_model->probe()), Availability::Unavailable);
    QCOMPARE(m_server->requestsTo(QStringLiteral("/elsewhere")), 0);
}

void TestLocalLanguageModel::badAnswersGiveNone_data()
{
    QTest::addColumn<QByteArray>("response");

    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json";
    QTest::newRow("not JSON") << httpResponseWithLength(ok, "Kannst du das schicken?");
    QTest::newRow("cut off") << httpResponseWithLength(ok, R"({"choices":[{"message":{"content":"Ja)");
    QTest::newRow("array") << httpResponseWithLength(ok, R"([{"message":{"content":"Ja."}}])");
    QTest::newRow("no choices") << httpResponseWithLength(ok, R"({"choices":[]})");
    QTest::newRow("content a number") << httpResponseWithLength(ok, R"({"choices":[{"message":{"content":42}}]})");
    QTest::newRow("message a string") << httpResponseWithLength(ok, R"({"choices":[{"message":"Ja."}]})");
    QTest::newRow("server error") << httpResponseWithLength("HTTP/1.1 500 Internal Server Error",
                                                            R"({"choices":[{"message":{"content":"Ja."}}]})");
    // The size cap is tested two ways: a declared Content-Length of 5000000 with only a short body
    // behind it, and a body carrying 5000000 letters.
    QTest::newRow("length beyond the cap") << httpResponse(ok + "\r\nContent-Length: 5000000", "{\"choices\":");
    QTest::newRow("body beyond the cap")
        << httpResponse(ok, R"({"choices":[{"message":{"content":")" + QByteArray(5'000'000, 'a') + R"("}}]})");
    // 100000 opening brackets without an end must also give no answer.
    QTest::newRow("nesting without end") << httpResponseWithLength(ok, QByteArray(100'000, '['));
    // An empty response means the connection closes without any reply.
    QTest::newRow("connection dropped") << QByteArray();
}

void TestLocalLanguageModel::badAnswersGiveNone()
{
    QFETCH(QByteArray, response);
    QCOMPARE(QCoro::waitFor(m_model->probe()), Availability::Available);
    // Every chat request gets the row's raw bytes as its reply.
    m_server->answer = [response](const ChatRequest &) { return response; };
    QCOMPARE(QCoro::waitFor(m_model->answer(QStringLiteral("a"), QStringLiteral("b"))), std::optional<QString>());
}

void TestLocalLanguageModel::abortAllEndsTheWait()
{
    QCOMPARE(QCoro::waitFor(m_model->probe()), Availability::Available);
    // A ten-minute delay keeps the request open, so within the test only abortAll can end it.
    m_server->delay = 10min;
    std::optional<std::optional<QString>> result;
    // The outer optional records whether the task has finished, and the inner one holds its
    // answer.
    m_model->answer(QStringLiteral("a"), QStringLiteral("<diktat>b</diktat>")).then([&](std::optional<QString> answer) {
        result = answer;
    });
    QTRY_COMPARE(m_server->chats().size(), 1);
    QVERIFY(!result);
    // After abortAll the pending task finishes with an empty answer.
    m_model->abortAll();
    QTRY_VERIFY(result.has_value());
    QCOMPARE(*result, std::optional<QString>());
}

void TestLocalLanguageModel::cleanupSmoothsThroughTheServer()
{
    QCOMPARE(QCoro::waitFor(m_model->probe()), Availability::Available);
    // DictationCleanup is built on the same store and model.
    DictationCleanup cleanup(m_defaults->store(), *m_model);
    m_server->answerInTurn({QStringLiteral("<diktat>Kannst du mir die Datei schicken?</diktat>")});
    // The input ends in a newline. The request carries the text without it, wrapped in diktat
    // tags, and the result drops the reply's tags and puts the newline back.
    QCOMPARE(QCoro::waitFor(cleanup.clean(QStringLiteral("kannst du mir äh die Datei schicken\n"))),
             QStringLiteral("Kannst du mir die Datei schicken?\n"));
    QCOMPARE(m_server->chats().size(), 1);
    QCOMPARE(m_server->chats().at(0).content(QStringLiteral("user")),
             QStringLiteral("<diktat>kannst du mir äh die Datei schicken</diktat>"));
}

void TestLocalLanguageModel::slowServerLosesToTheLimit()
{
    QCOMPARE(QCoro::waitFor(m_model->probe()), Availability::Available);
    DictationCleanup cleanup(m_defaults->store(), *m_model);
    // A 5 s delay is longer than the cleanup allows, so the spoken text comes back unchanged with
    // an info message. The single request still reached the server.
    m_server->delay = 5s;
    m_server->answerInTurn({QStringLiteral("Kannst du mir die Datei schicken?")});
    const QString text = QStringLiteral("kannst du mir äh die Datei schicken");
    QTest::ignoreMessage(QtInfoMsg, "Quillmere: smoothing took too long, dictation used as spoken");
    QCOMPARE(QCoro::waitFor(cleanup.clean(text)), text);
    QCOMPARE(m_server->chats().size(), 1);
}

QTEST_GUILESS_MAIN(TestLocalLanguageModel)
#include "tst_LocalLanguageModel.moc"
