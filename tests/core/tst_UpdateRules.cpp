/*
 * Each test feeds data rows straight into a static function of the version, feed or updater types
 * and compares one result. No updater object, timer or network request is created. The rows pin
 * down the edge cases: malformed versions never count as newer, a feed without a usable secure
 * page is rejected, and the wait comes out as zero rather than negative when the last check is old
 * or lies in the future.
 */
#include "core/update/UpdateFeed.h"
#include "core/update/Updater.h"
#include "core/update/VersionNumber.h"

#include <QTest>

using namespace std::chrono_literals;
using Finding = Updater::Finding;
using Trigger = Updater::Trigger;
using Response = Updater::Response;

// The update check's rules without a network: which version is newer, what
// a feed must hold, what a find leads to, when the next check is due.
class TestUpdateRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isNewer_data();
    void isNewer();
    void parse_data();
    void parse();
    void respond_data();
    void respond();
    void untilNextCheck_data();
    void untilNextCheck();
};

void TestUpdateRules::isNewer_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newer");

    // Parts compare as numbers, not text, so 10 beats 9, with or without a leading zero.
    QTest::newRow("two digits after one") << "1.10" << "1.9" << true;
    QTest::newRow("one digit before two") << "1.9" << "1.10" << false;
    QTest::newRow("equal") << "1.2" << "1.2" << false;
    // Missing trailing parts count as zero, so 1.2 and 1.2.0 are equal either way round.
    QTest::newRow("trailing zero is equal") << "1.2.0" << "1.2" << false;
    QTest::newRow("shorter equal") << "1.2" << "1.2.0" << false;
    QTest::newRow("patch level") << "1.2.1" << "1.2" << true;
    QTest::newRow("older") << "0.9.9" << "1.0" << false;
    QTest::newRow("major") << "2" << "1.99.99" << true;
    QTest::newRow("leading zeros") << "1.010" << "1.9" << true;
    // A candidate that is not purely digits and dots, or that has an empty or unreadably large
    // part, is reported as not newer.
    QTest::newRow("suffix is garbage") << "1.3-beta" << "1.2" << false;
    QTest::newRow("prefix is garbage") << "v1.3" << "1.2" << false;
    QTest::newRow("sign is garbage") << "+2" << "1.2" << false;
    QTest::newRow("empty part") << "1..3" << "1.2" << false;
    QTest::newRow("empty") << "" << "1.2" << false;
    QTest::newRow("space") << "1. 3" << "1.2" << false;
    QTest::newRow("too large") << "99999999999" << "1.2" << false;
    // An unreadable current version also gives false, so nothing is offered against it.
    QTest::newRow("current unknown") << "9.9" << "?" << false;
}

void TestUpdateRules::isNewer()
{
    QFETCH(QString, candidate);
    QFETCH(QString, current);
    QFETCH(bool, newer);
    QCOMPARE(VersionNumber::isNewer(candidate, current), newer);
}

void TestUpdateRules::parse_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("version"); // empty: no feed
    QTest::addColumn<QString>("page");

    // A feed must be a JSON object with a string version that reads as a version number and an
    // https url with a host; other members are ignored.
    QTest::newRow("feed") << QByteArray(R"({"version": "1.3", "url": "https://quillmere.app/download"})") << "1.3"
                          << "https://quillmere.app/download";
    QTest::newRow("other members ignored")
        << QByteArray(R"({"notes": [1], "version": "2.0.1", "url": "https://x.example/a?b=c"})") << "2.0.1"
        << "https://x.example/a?b=c";
    QTest::newRow("plain http page") << QByteArray(R"({"version": "1.3", "url": "http://quillmere.app/"})") << ""
                                     << "";
    QTest::newRow("page without host") << QByteArray(R"({"version": "1.3", "url": "https:///download"})") << ""
                                       << "";
    QTest::newRow("page of another kind") << QByteArray(R"({"version": "1.3", "url": "file:///etc/passwd"})") << ""
                                          << "";
    QTest::newRow("no page") << QByteArray(R"({"version": "1.3"})") << "" << "";
    // A numeric version is rejected; only a string counts.
    QTest::newRow("version a number") << QByteArray(R"({"version": 1.3, "url": "https://q.app/"})") << "" << "";
    QTest::newRow("version no version") << QByteArray(R"({"version": "neu", "url": "https://q.app/"})") << "" << "";
    // The top level must be the object itself, not an array holding one.
    QTest::newRow("array") << QByteArray(R"([{"version": "1.3", "url": "https://q.app/"}])") << "" << "";
    QTest::newRow("not JSON") << QByteArray("<html>1.3</html>") << "" << "";
    QTest::newRow("empty") << QByteArray() << "" << "";
}

void TestUpdateRules::parse()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, version);
    QFETCH(QString, page);

    const std::optional<UpdateFeed> feed = UpdateFeed::parse(body);
    QCOMPARE(feed.has_value(), !version.isEmpty());
    if (feed) {
        QCOMPARE(feed->version, version);
        QCOMPARE(feed->page, QUrl(page));
    }
}

void TestUpdateRules::respond_data()
{
    QTest::addColumn<Finding>("finding");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<bool>("mayInterrupt");
    QTest::addColumn<Response>("response");

    // An unprompted find offers only when interrupting is allowed; otherwise it is held as
    // pending.
    QTest::newRow("scheduled, newer, overlay hidden") << Finding::Newer << Trigger::Scheduled << true << Response::Offer;
    QTest::newRow("scheduled, newer, overlay shown") << Finding::Newer << Trigger::Scheduled << false
                                                     << Response::Pending;
    // A check the user asked for offers the update even when interrupting is not allowed.
    QTest::newRow("user, newer, overlay shown") << Finding::Newer << Trigger::User << false << Response::Offer;
    QTest::newRow("scheduled, nothing newer") << Finding::NothingNewer << Trigger::Scheduled << true
                                              << Response::Nothing;
    // Only a check the user asked for reports being up to date; a scheduled one says nothing.
    QTest::newRow("user, nothing newer") << Finding::NothingNewer << Trigger::User << false << Response::UpToDate;
    // A failed check gives no response, whoever started it.
    QTest::newRow("scheduled, failed") << Finding::Failed << Trigger::Scheduled << true << Response::Nothing;
    QTest::newRow("user, failed") << Finding::Failed << Trigger::User << true << Response::Nothing;
}

void TestUpdateRules::respond()
{
    QFETCH(Finding, finding);
    QFETCH(Trigger, trigger);
    QFETCH(bool, mayInterrupt);
    QFETCH(Response, response);
    QCOMPARE(Updater::respond(finding, trigger, mayInterrupt), response);
}

void TestUpdateRules::untilNextCheck_data()
{
    QTest::addColumn<std::optional<QDateTime>>("last");
    QTest::addColumn<qint64>("wait"); // ms

    // The test body builds the same fixed instant, so the expected waits are measured from it.
    const QDateTime now(QDate(2025, 3, 30), QTime(12, 0), Qt::UTC);
    QTest::newRow("never checked") << std::optional<QDateTime>() << qint64(0);
    // Checks are a day apart: two hours after the last one, 24 − 2 = 22 hours remain.
    QTest::newRow("two hours ago") << std::optional(now.addSecs(-2 * 3600)) << qint64(22 * 3600 * 1000);
    QTest::newRow("just now") << std::optional(now) << qint64(24 * 3600 * 1000);
    QTest::newRow("exactly a day ago") << std::optional(now.addDays(-1)) << qint64(0);
    QTest::newRow("a week ago") << std::optional(now.addDays(-7)) << qint64(0);
    // A last check an hour in the future, as after the clock was set back, gives no wait instead
    // of more than a day.
    QTest::newRow("clock set back") << std::optional(now.addSecs(3600)) << qint64(0);
}

void TestUpdateRules::untilNextCheck()
{
    QFETCH(std::optional<QDateTime>, last);
    QFETCH(qint64, wait);
    const QDateTime now(QDate(2025, 3, 30), QTime(12, 0), Qt::UTC);
    // The count is in milliseconds, matching the wait column.
    QCOMPARE(Updater::untilNextCheck(last, now).count(), wait);
}

// No application object is created, since nothing here uses events or signals.
QTEST_APPLESS_MAIN(TestUpdateRules)
#include "tst_UpdateRules.moc"
