/*
 * Tests RelativeDate::german, which phrases in German how far a date lies from a given now, for
 * past and future alike. The tests use a fixed UTC now, so the results do not depend on the clock.
 * Under a minute counts as just now; after that come minutes, hours up to a full day, named days,
 * weeks, months and years. An invalid date gives an empty string.
 */
#include "core/text/RelativeDate.h"

#include <QTest>

class TestRelativeDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void german_data();
    void german();
};

namespace {

// A fixed reference time, passed as now to every call.
const QDateTime now(QDate(2026, 3, 18), QTime(12, 0), Qt::UTC);

}

void TestRelativeDate::german_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("said");

    QTest::newRow("now") << now << "gerade eben";
    // 59 s still counts as just now; the step to minutes comes at 60 s.
    QTest::newRow("59 s") << now.addSecs(-59) << "gerade eben";
    QTest::newRow("1 min") << now.addSecs(-60) << "vor 1 Minute";
    // Five and a half minutes round down to 5.
    QTest::newRow("5 min") << now.addSecs(-5 * 60 - 30) << "vor 5 Minuten";
    QTest::newRow("1 h") << now.addSecs(-3600) << "vor 1 Stunde";
    QTest::newRow("3 h") << now.addSecs(-3 * 3600) << "vor 3 Stunden";
    // Late yesterday is still hours away, not a day.
    QTest::newRow("last night") << now.addSecs(-13 * 3600) << "vor 13 Stunden";
    // Just under 24 h stays in hours, floored to 23.
    QTest::newRow("23:59 h") << now.addSecs(-24 * 3600 + 60) << "vor 23 Stunden";
    QTest::newRow("1 day") << now.addDays(-1) << "gestern";
    // 36 h is still one day, since days are counted whole and rounded down.
    QTest::newRow("1.5 days") << now.addSecs(-36 * 3600) << "gestern";
    QTest::newRow("2 days") << now.addDays(-2) << "vorgestern";
    // From three days on, days are counted until a week is reached.
    QTest::newRow("3 days") << now.addDays(-3) << "vor 3 Tagen";
    QTest::newRow("6 days") << now.addDays(-6) << "vor 6 Tagen";
    QTest::newRow("7 days") << now.addDays(-7) << "letzte Woche";
    // 7 to 13 days are last week, and 14 days become two weeks.
    QTest::newRow("13 days") << now.addDays(-13) << "letzte Woche";
    QTest::newRow("14 days") << now.addDays(-14) << "vor 2 Wochen";
    QTest::newRow("1 month") << now.addMonths(-1) << "letzten Monat";
    // Three extra days do not turn two months into three.
    QTest::newRow("2 months") << now.addMonths(-2).addDays(-3) << "vor 2 Monaten";
    QTest::newRow("11 months") << now.addMonths(-11) << "vor 11 Monaten";
    QTest::newRow("1 year") << now.addYears(-1) << "letztes Jahr";
    QTest::newRow("3 years") << now.addYears(-3).addMonths(-5) << "vor 3 Jahren";
    // 31 January plus a month is 28 February: six weeks back are one month.
    QTest::newRow("month end") << QDateTime(QDate(2026, 1, 31), QTime(12, 0), Qt::UTC) << "letzten Monat";
    // A file dated ahead of the clock.
    QTest::newRow("in 5 min") << now.addSecs(5 * 60) << "in 5 Minuten";
    QTest::newRow("tomorrow") << now.addDays(1) << "morgen";
    QTest::newRow("in 2 days") << now.addDays(2) << "übermorgen";
    QTest::newRow("next week") << now.addDays(8) << "nächste Woche";
    // Future phrases mirror the past ones.
    QTest::newRow("next year") << now.addYears(1) << "nächstes Jahr";
    QTest::newRow("in 2 years") << now.addYears(2) << "in 2 Jahren";
    // An invalid QDateTime gives an empty string rather than a phrase.
    QTest::newRow("invalid") << QDateTime() << "";
}

void TestRelativeDate::german()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, said);
    QCOMPARE(RelativeDate::german(date, now), said);
}

QTEST_GUILESS_MAIN(TestRelativeDate)
#include "tst_RelativeDate.moc"
