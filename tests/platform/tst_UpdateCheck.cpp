/*
 * Tests the update check against a loopback HTTPS server that sends one fixed response for /feed.
 * Each test gets a fresh FeedServer and scoped defaults whose feed URL setting points at that
 * server, then builds the fetcher and Updater through makeUpdater. The Updater's mayInterrupt
 * callback reads m_writing. While it is true, a newer version found by a scheduled check only
 * becomes pendingVersion; a user's checkNow emits offered instead. Failed checks must log exactly
 * one line and neither offer anything nor change the pending version.
 */
#include "core/settings/SettingsKey.h"
#include "core/update/Updater.h"
#include "platform/net/HttpsFeedFetcher.h"
#include "support/HttpsServer.h"
#include "support/LogLines.h"
#include "support/ScopedDefaults.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// A feed that answers every request for /feed the same way; /silent never answers.
class FeedServer : public HttpsServer
{
public:
    using HttpsServer::HttpsServer;
    // The raw bytes sent back to every /feed request. Set it before the updater's first check,
    // because the server reads it only when a request arrives.
    QByteArray response;

protected:
    void serve(QTcpSocket *socket, const HttpRequest &request) override
    {
        // Any other path gets no response at all, so the connection stays open until the fetcher's
        // time limit runs out. The "never answers" row depends on this.
        if (request.path == QLatin1String("/feed"))
            respond(socket, response);
    }
};

// Splices the version in without escaping it, so it must be plain digits and dots. The download
// page is always https, so only the version decides the outcome.
static QByteArray feed(const QByteArray &version)
{
    return httpResponseWithLength("HTTP/1.1 200 OK\r\nContent-Type: application/json",
                                  R"({"version": ")" + version + R"(", "url": "https://quillmere.app/download"})");
}

// The update check as the program runs it: the real fetcher against a
// loopback https server whose authority only this test knows. The program
// is version 1.2; the writing overlay "is visible" unless a case says not.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void newerWhileWritingWaitsInTheMenu();
    void newerWhileNotWritingIsOffered();
    void userCheckWithNothingNewerSaysSo();
    void noOffer_data();
    void noOffer();
    void withoutFeedNothingIsFetched();

private:
    // The defaults are what a healthy check needs: the test authority trusted, and a limit long
    // enough that no case times out by accident.
    void makeUpdater(bool trusted = true, std::chrono::milliseconds limit = 10s);

    // Created once in initTestCase and shared by every per-test server, so every server presents a
    // certificate from the same authority.
    TestAuthority m_authority;
    std::unique_ptr<FeedServer> m_server;
    std::unique_ptr<ScopedDefaults> m_defaults;
    std::unique_ptr<HttpsFeedFetcher> m_fetcher;
    std::unique_ptr<Updater> m_updater;
    // Read on each mayInterrupt call rather than copied in. A test can therefore change it before
    // or after makeUpdater and the updater still sees the change.
    bool m_writing = true;
};

void TestUpdateCheck::initTestCase()
{
    QVERIFY(m_authority.make());
}

void TestUpdateCheck::init()
{
    // A fresh server per test makes connections() count only this test's requests.
    m_server = std::make_unique<FeedServer>(m_authority);
    QVERIFY(m_server->listen());
    m_defaults = std::make_unique<ScopedDefaults>();
    m_defaults->store().setValue(SettingsKey::updateFeedURL, m_server->url("/feed").toString());
    // Reset here because tests such as newerWhileNotWritingIsOffered and noOffer set it to false.
    m_writing = true;
}

void TestUpdateCheck::cleanup()
{
    // The updater goes first, then the fetcher and the store it was built on, in reverse of how
    // makeUpdater creates them.
    m_updater.reset();
    m_fetcher.reset();
    m_server.reset();
    m_defaults.reset();
}

void TestUpdateCheck::makeUpdater(bool trusted, std::chrono::milliseconds limit)
{
    m_fetcher = std::make_unique<HttpsFeedFetcher>();
    if (trusted)
        m_fetcher->addAuthorities({m_authority.authority()});
    m_fetcher->setTimeLimitForTesting(limit);
    m_updater = std::make_unique<Updater>(m_defaults->store(), *m_fetcher, QStringLiteral("1.2"));
    // Captures this; that holds because cleanup destroys the updater before the test object goes
    // away.
    m_updater->mayInterrupt = [this] { return !m_writing; };
}

void TestUpdateCheck::newerWhileWritingWaitsInTheMenu()
{
    m_server->response = feed("1.3");
    makeUpdater();
    QSignalSpy offered(m_updater.get(), &Updater::offered);
    QSignalSpy pendingChanged(m_updater.get(), &Updater::pendingVersionChanged);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();

    // Never checked before: the first scheduled check is due at once.
    m_updater->start();
    // 1.3 is newer than 1.2, but m_writing is true, so the find is held as pending instead of
    // being offered.
    QTRY_COMPARE(m_updater->pendingVersion(), std::optional<QString>("1.3"));
    QCOMPARE(pendingChanged.size(), 1);
    QCOMPARE(offered.size(), 0);
    // The time of the last check is stored in milliseconds since the epoch, and it must not be
    // earlier than the moment before start.
    QVERIFY(m_defaults->store().integer(SettingsKey::updateLastCheck).value_or(0) >= before);

    // The status menu's item: a check of the user's, answered in the window.
    m_updater->checkNow();
    QTRY_COMPARE(offered.size(), 1);
    QCOMPARE(offered.at(0).at(0).toString(), QStringLiteral("1.3"));
    QCOMPARE(offered.at(0).at(1).toUrl(), QUrl("https://quillmere.app/download"));
    QCOMPARE(m_updater->pendingVersion(), std::nullopt);
    // Two connections: the scheduled check and the user's. checkNow fetches the feed again instead
    // of reusing the pending version.
    QCOMPARE(m_server->connections(), 2);
}

void TestUpdateCheck::newerWhileNotWritingIsOffered()
{
    // 1.10 beats 1.2 only when the versions are compared component by component as numbers (10 >
    // 2); compared as text it would lose.
    m_server->response = feed("1.10");
    m_writing = false;
    makeUpdater();
    QSignalSpy offered(m_updater.get(), &Updater::offered);

    m_updater->start();
    QTRY_COMPARE(offered.size(), 1);
    QCOMPARE(offered.at(0).at(0).toString(), QStringLiteral("1.10"));
    QCOMPARE(m_updater->pendingVersion(), std::nullopt);
}

void TestUpdateCheck::userCheckWithNothingNewerSaysSo()
{
    // 1.2.0 must compare equal to 1.2, so a missing trailing component counts as zero. A user
    // check then reports upToDate.
    m_server->response = feed("1.2.0");
    makeUpdater();
    QSignalSpy upToDate(m_updater.get(), &Updater::upToDate);
    QSignalSpy offered(m_updater.get(), &Updater::offered);

    m_updater->checkNow();
    QTRY_COMPARE(upToDate.size(), 1);
    QCOMPARE(offered.size(), 0);
}

void TestUpdateCheck::noOffer_data()
{
    QTest::addColumn<QByteArray>("response");
    // "http" switches the scheme of the server's URL; any other non-empty value replaces its path.
    QTest::addColumn<QString>("feedPath"); // empty: https://…/feed
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<QString>("logged");

    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json";
    QTest::newRow("older") << feed("1.1.9") << "" << true << 10000 << "offers version 1.1.9; this is 1.2, nothing newer";
    QTest::newRow("equal") << feed("1.2") << "" << true << 10000 << "offers version 1.2; this is 1.2, nothing newer";
    QTest::newRow("garbage") << httpResponseWithLength(ok, "<html>Quillmere 1.3</html>") << "" << true << 10000
                             << "names no version with an https download page";
    QTest::newRow("plain http download page")
        << httpResponseWithLength(ok, R"({"version": "1.3", "url": "http://quillmere.app/download"})") << "" << true
        << 10000 << "names no version with an https download page";
    QTest::newRow("oversized, announced")
        << httpResponseWithLength(ok, R"({"version": "1.3", "url": "https://q.app/", "pad": ")"
                                          + QByteArray(100 * 1024, 'x') + R"("})")
        << "" << true << 10000 << "is larger than 65536 bytes";
    // The same 100 KiB body as the row above, but without Content-Length. The limit must therefore
    // hold while reading, not only against the announced length.
    QTest::newRow("oversized, unannounced")
        << httpResponse(ok, R"({"version": "1.3", "url": "https://q.app/", "pad": ")" + QByteArray(100 * 1024, 'x')
                                + R"("})")
        << "" << true << 10000 << "is larger than 65536 bytes";
    QTest::newRow("not found") << httpResponseWithLength("HTTP/1.1 404 Not Found", "") << "" << true << 10000
                               << "could not be read";
    // Port 9 on loopback is not this server. The check is still expected to end with "could not be
    // read" rather than an offer.
    QTest::newRow("redirect to plain http")
        << httpResponse("HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: http://127.0.0.1:9/feed") << "" << true
        << 10000 << "could not be read";
    QTest::newRow("plain http feed") << feed("1.3") << "http" << true << 10000 << "is no https address";
    QTest::newRow("untrusted authority") << feed("1.3") << "" << false << 10000 << "could not be read";
    // A 300 ms limit, reported in the log as 0.3 s.
    QTest::newRow("never answers") << feed("1.3") << "/silent" << true << 300 << "did not answer within 0.3 s";
}

void TestUpdateCheck::noOffer()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, feedPath);
    QFETCH(bool, trusted);
    QFETCH(int, limitMs);
    QFETCH(QString, logged);

    m_server->response = response;
    QUrl location = m_server->url("/feed");
    if (feedPath == QLatin1String("http"))
        location.setScheme(QStringLiteral("http"));
    else if (!feedPath.isEmpty())
        location.setPath(feedPath);
    m_defaults->store().setValue(SettingsKey::updateFeedURL, location.toString());
    // Allowed to interrupt, so a find would show at once.
    m_writing = false;
    makeUpdater(trusted, std::chrono::milliseconds(limitMs));
    QSignalSpy offered(m_updater.get(), &Updater::offered);
    QSignalSpy pendingChanged(m_updater.get(), &Updater::pendingVersionChanged);
    LogLines log("app.quillmere.Quillmere");

    m_updater->start();
    QTRY_COMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().at(0).contains(logged), qPrintable(log.lines().at(0)));
    // Each failure line must also name the feed address in its display form.
    QVERIFY(log.lines().at(0).contains(location.toDisplayString()));
    QCOMPARE(offered.size(), 0);
    QCOMPARE(pendingChanged.size(), 0);
    if (feedPath == QLatin1String("http"))
        QCOMPARE(m_server->connections(), 0);
}

void TestUpdateCheck::withoutFeedNothingIsFetched()
{
    m_defaults->store().remove(SettingsKey::updateFeedURL);
    m_server->response = feed("1.3");
    makeUpdater();
    QSignalSpy offered(m_updater.get(), &Updater::offered);
    QSignalSpy upToDate(m_updater.get(), &Updater::upToDate);

    QVERIFY(!m_updater->hasFeed());
    m_updater->start();
    m_updater->checkNow();
    // A queued connection would have been accepted by now.
    QTest::qWait(200);
    QCOMPARE(m_server->connections(), 0);
    QCOMPARE(offered.size() + upToDate.size(), 0);

    m_defaults->store().setValue(SettingsKey::updateFeedURL, m_server->url("/feed").toString());
    QVERIFY(m_updater->hasFeed());
    // Naming a feed later starts the daily checks.
    QTRY_COMPARE(m_updater->pendingVersion(), std::optional<QString>("1.3"));
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_UpdateCheck.moc"
