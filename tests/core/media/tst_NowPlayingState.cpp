/*
 * Checks NowPlayingState::parse against bridge output. The rows expect it to read
 * whitespace-separated key=value tokens anywhere in the text, let a later valid pair replace an
 * earlier one and ignore malformed tokens. It gives no state unless pid, playing and sent are all
 * present and pid fits in 32 bits.
 */
#include "core/media/NowPlayingState.h"

#include <QTest>

// Lets the optional serve as a QTest data column and a QFETCH target.
Q_DECLARE_METATYPE(std::optional<NowPlayingState>)

namespace {

std::optional<NowPlayingState> state(qint32 pid, bool playing, bool sent)
{
    return NowPlayingState{pid, playing, sent};
}

QString text(const std::optional<NowPlayingState> &state)
{
    // Printing the fields makes a failing row show what was parsed; the == check after it compares
    // the values themselves.
    if (!state)
        return QStringLiteral("no answer");
    return QStringLiteral("pid %1 playing %2 sent %3").arg(state->pid).arg(state->playing).arg(state->sent);
}

}

class TestNowPlayingState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
};

void TestNowPlayingState::parse_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<std::optional<NowPlayingState>>("expected");

    QTest::newRow("the bridge's line") << "pid=512 playing=1 sent=0\n" << state(512, true, false);
    QTest::newRow("nothing playing is an answer") << "pid=0 playing=0 sent=0\n" << state(0, false, false);
    QTest::newRow("unavailable") << "unavailable\n" << std::optional<NowPlayingState>();
    QTest::newRow("empty") << "" << std::optional<NowPlayingState>();
    QTest::newRow("tokens and line breaks around") << "hallo\npid=7\tplaying=1   sent=1\nende\n" << state(7, true, true);
    QTest::newRow("another order") << "sent=1 pid=9 playing=0" << state(9, false, true);
    QTest::newRow("sent missing") << "pid=1 playing=1" << std::optional<NowPlayingState>();
    // pid=1=2 splits into three pieces and is skipped, so pid stays 3.
    QTest::newRow("three pieces are ignored") << "pid=3 pid=1=2 playing=0 sent=0" << state(3, false, false);
    QTest::newRow("a key without a value is ignored") << "pid=4 playing=1 sent=" << std::optional<NowPlayingState>();
    QTest::newRow("a later pair wins") << "pid=1 playing=1 sent=0 pid=2" << state(2, true, false);
    QTest::newRow("a value that is no integer is ignored") << "pid=5 pid=abc pid=6x playing=0 sent=0"
                                                           << state(5, false, false);
    // A leading sign is accepted: +12 is 12, −1 is non-zero and so playing, and −0 is zero.
    QTest::newRow("signs") << "pid=+12 playing=-1 sent=-0" << state(12, true, false);
    // Empty pieces from repeated = signs vanish, leaving pid and 6.
    QTest::newRow("empty pieces are dropped") << "==pid==6== playing=0 sent=0" << state(6, false, false);
    QTest::newRow("any non-zero value plays") << "pid=8 playing=2 sent=00" << state(8, true, false);
    // Only zero or non-zero matters for the flags, so a value past 64 bits still counts as set,
    // while a pid past 32 bits leaves no state at all, as the next row expects.
    QTest::newRow("beyond 64 bits is still non-zero") << "pid=8 playing=0 sent=100000000000000000000000"
                                                      << state(8, false, true);
    QTest::newRow("a pid beyond 32 bits") << "pid=4294967296 playing=1 sent=0" << std::optional<NowPlayingState>();
    QTest::newRow("digits of other scripts are no integer") << "pid=10 pid=٥ playing=0 sent=0"
                                                             << state(10, false, false);
}

void TestNowPlayingState::parse()
{
    QFETCH(QString, output);
    QFETCH(std::optional<NowPlayingState>, expected);
    QCOMPARE(text(NowPlayingState::parse(output)), text(expected));
    QCOMPARE(NowPlayingState::parse(output) == expected, true);
}

QTEST_GUILESS_MAIN(TestNowPlayingState)
#include "tst_NowPlayingState.moc"
