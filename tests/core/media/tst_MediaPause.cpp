/*
 * Drives MediaPause through scripted sessions and checks, for each case, which now-playing queries
 * it makes and when, what it logs, how it fades and notes the output level, when each
 * pauseIfPlaying() returns, and whether it ends holding the pause. ScriptedQuery hands out answers
 * from a list in call order and can hold an answer back, so a session can be closed or reopened
 * while a query is in flight. VolumeTrace merges the recording device's writes with changes to the
 * noted level into one string. Rig wires the store, device, clock, SystemVolume and MediaPause
 * together, runs step strings against them and advances the clock by hand.
 */
#include "core/media/MediaPause.h"
#include "core/media/NowPlayingQuery.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "core/sound/SystemVolume.h"
#include "support/ManualClock.h"
#include "support/MediaLog.h"
#include "support/RecordingVolumeDevice.h"
#include "support/ScopedDefaults.h"

#include <QJsonValue>
#include <QTest>

#include <cmath>
#include <coroutine>
#include <deque>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The player the scripted answers speak of, and another one.
constexpr qint32 playerPid = 512;

// Answers in the bridge's words, by the names the tables use.
std::optional<NowPlayingState> answerNamed(const QString &name)
{
    // Maps the names used in the tables to bridge lines: pid 512 is playerPid, 777 is another
    // player, and unavailable parses to no answer.
    static const QHash<QString, QString> lines{
        {QStringLiteral("playing"), QStringLiteral("pid=512 playing=1 sent=0")},
        {QStringLiteral("paused"), QStringLiteral("pid=512 playing=0 sent=0")},
        {QStringLiteral("paused it"), QStringLiteral("pid=512 playing=0 sent=1")},
        {QStringLiteral("played it"), QStringLiteral("pid=512 playing=1 sent=1")},
        {QStringLiteral("other plays"), QStringLiteral("pid=777 playing=1 sent=0")},
        {QStringLiteral("nothing"), QStringLiteral("pid=0 playing=0 sent=0")},
        {QStringLiteral("no answer"), QStringLiteral("unavailable")},
    };
    // A misspelt name stops the whole run through qFatal instead of being read as some answer.
    if (!lines.contains(name))
        qFatal("no answer is named \"%s\"", qPrintable(name));
    return NowPlayingState::parse(lines.value(name));
}

// A now-playing query that answers from a script, one answer per call in
// order; an answer written with a leading "~" is held back until the test
// releases it. Every call is kept as "mode@ms" or "mode:pid@ms", with the
// clock's time when it was made.
class ScriptedQuery : public NowPlayingQuery
{
public:
    // Only a reference to the clock is kept; Rig declares its clock before its query, so the clock
    // exists here and outlives the query.
    ScriptedQuery(const ManualClock &clock, const QStringList &script)
        : m_clock(clock)
        , m_script(script)
    {
    }

    QStringList calls;

    // The call is recorded before the answer is chosen, so calls.size() − 1 is this call's place
    // in the script: the third call gets script[2], and a fourth call on a three-entry script gets
    // no answer.
    QCoro::Task<std::optional<NowPlayingState>> query(NowPlayingMode mode, qint32 pid) override
    {
        QString call = modeName(mode);
        if (pid != 0)
            call += QStringLiteral(":%1").arg(pid);
        calls << call + QStringLiteral("@%1").arg(m_clock.nowMs());
        // Past the script's end: no answer, and the call list shows it.
        QString answer = m_script.value(calls.size() - 1, QStringLiteral("no answer"));
        // A held answer suspends the coroutine in Held until release(); the recorded time stays
        // the time of asking, not of answering.
        if (answer.startsWith(u'~')) {
            answer.remove(0, 1);
            co_await Held{*this};
        }
        co_return answerNamed(answer);
    }

    // sessions() expects zero after settling, so every ~ entry that is reached needs a matching
    // answer step.
    int held() const { return int(m_held.size()); }

    // The oldest held answer arrives.
    void release()
    {
        // Releasing with nothing held fails the test and returns before front() is read on an
        // empty deque.
        QVERIFY(!m_held.empty());
        const std::coroutine_handle<> waiting = m_held.front();
        // The handle leaves the queue before it is resumed, because resuming runs the answer on
        // into MediaPause, which may ask again and queue a new held answer.
        m_held.pop_front();
        waiting.resume();
    }

private:
    // An awaiter that always suspends and queues the waiting coroutine on m_held; it yields no
    // value, so the query resumes right where it co_awaited.
    struct Held
    {
        ScriptedQuery &query;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { query.m_held.push_back(waiting); }
        void await_resume() const noexcept {}
    };

    const ManualClock &m_clock;
    QStringList m_script;
    std::deque<std::coroutine_handle<>> m_held;
};

// What happened to the output and to the note of its level, in order:
// "note 0.6" and "forget" for the note, levels for writes, where a run of
// three or more levels moving one way is written "first…last ×count".
class VolumeTrace
{
public:
    VolumeTrace(RecordingVolumeDevice &device, UserDefaults &defaults)
        : m_device(device)
    {
        // The connection's context is the store, so it ends with the store; only volumeToRestore
        // is traced.
        QObject::connect(&defaults, &UserDefaults::changed, &defaults, [this, &defaults](const QString &key) {
            if (key != SettingsKey::volumeToRestore)
                return;
            const std::optional<double> noted = defaults.number(key);
            // Each note remembers how many writes came before it, which text() uses to place it
            // between the levels; a key without a number shows as forget.
            m_notes.push_back({m_device.writes.size(),
                               noted ? QStringLiteral("note ") + level(float(*noted)) : QStringLiteral("forget")});
        });
    }

    // The pause fade, for example, writes 0.598 down to 0 in 27 steps and then 0.6 again: the
    // falling run collapses to 0.598…0 ×27, and the 0.6 after it, cut off by the next note, stays
    // alone.
    QString text() const
    {
        QStringList shown;
        std::size_t note = 0;
        const std::vector<float> &writes = m_device.writes;
        // The loop runs one past the last write so that notes made after every write are still
        // shown.
        for (std::size_t i = 0; i <= writes.size(); ++i) {
            for (; note < m_notes.size() && m_notes[note].beforeWrite == i; ++note)
                shown << m_notes[note].text;
            if (i == writes.size())
                break;
            // The run of writes from i moving one way, up to the next note.
            const std::size_t stop = note < m_notes.size() ? m_notes[note].beforeWrite : writes.size();
            std::size_t last = i;
            // Equal neighbours never start or extend a run, so a repeated level appears twice.
            if (i + 1 < stop && writes[i + 1] != writes[i]) {
                const bool up = writes[i + 1] > writes[i];
                while (last + 1 < stop && writes[last + 1] != writes[last] && (writes[last + 1] > writes[last]) == up)
                    ++last;
            }
            // Runs of two are shown as two plain levels; only three or more collapse.
            if (last - i >= 2) {
                shown << QStringLiteral("%1…%2 ×%3").arg(level(writes[i]), level(writes[last])).arg(last - i + 1);
                // Skips to the run's last write; the loop's increment then moves past it.
                i = last;
            } else {
                shown << level(writes[i]);
            }
        }
        return shown.join(QStringLiteral(", "));
    }

private:
    static QString level(float value) { return QString::number(value, 'g', 3); }

    struct Note
    {
        std::size_t beforeWrite;
        QString text;
    };
    RecordingVolumeDevice &m_device;
    std::vector<Note> m_notes;
};

// One MediaPause over a scripted query, a recording output at `level`
// (none: no output) and a clock of the test's own.
struct Rig
{
    // No level means no output device: present is false and the level is 0.
    Rig(const QStringList &script, std::optional<float> level = 0.6f)
        : query(clock, script)
    {
        device.present = level.has_value();
        device.level = level.value_or(0);
    }

    // A session opens: pauseIfPlaying() starts. The clock's time when it
    // returned is appended to `opened`, "-" for one that never did.
    void open()
    {
        // The slot is reserved as −1 before pauseIfPlaying() starts, so a call that never
        // completes shows as - and later openings keep their own index.
        const int index = int(openedAt.size());
        openedAt.push_back(-1);
        noteReturn(media.pauseIfPlaying(), index);
    }
    void close() { media.resume(); }

    QString opened() const
    {
        QStringList shown;
        for (const qint64 at : openedAt)
            shown << (at < 0 ? QStringLiteral("-") : QString::number(at));
        return shown.join(u' ');
    }

    // Steps separated by "; ": "open", "close", "+N" (N ms pass), "answer"
    // (the oldest held answer arrives).
    void run(const QString &steps)
    {
        // Steps run in order; an unknown step fails the test, and QFAIL returns from run(), so
        // later steps don't run.
        for (const QString &step : steps.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
            if (step == QStringLiteral("open"))
                open();
            else if (step == QStringLiteral("close"))
                close();
            else if (step == QStringLiteral("answer"))
                query.release();
            else if (step.startsWith(u'+'))
                clock.advance(std::chrono::milliseconds(step.mid(1).toInt()));
            else
                QFAIL(qPrintable(QStringLiteral("no step \"%1\"").arg(step)));
        }
    }

    // Lets every sequence run to its end.
    void settle()
    {
        // Advances in 10 s jumps and stops as soon as nothing sleeps on the clock; 100 jumps give
        // the 1000 s in the failure text.
        for (int i = 0; i < 100; ++i) {
            clock.advance(10s);
            if (!clock.sleeping())
                return;
        }
        QFAIL("still sleeping after 1000 s");
    }

    // Members are built in this order: the store and device before the trace that watches them,
    // the clock before the volume, query and MediaPause that read it, and MediaPause last, so it
    // is destroyed first.
    ScopedDefaults defaults;
    RecordingVolumeDevice device;
    VolumeTrace trace{device, defaults.store()};
    ManualClock clock;
    SystemVolume volume{device, defaults.store(), clock.sleeper()};
    ScriptedQuery query;
    MediaPause media{defaults.store(), query, volume, nullptr, clock.sleeper()};
    std::vector<qint64> openedAt;

private:
    // Awaits the pausing task and only then stamps the time into its slot, so opened() shows when
    // each pauseIfPlaying() finished.
    QCoro::Task<> noteReturn(QCoro::Task<> pausing, int index)
    {
        co_await std::move(pausing);
        openedAt[index] = clock.nowMs();
    }
};

// The log line the tables expect when the resume's question finds the player playing, another
// player playing, nothing playing, or no answer.
const QString notResumed = QStringLiteral("not resumed: already playing or nothing to play");

} // namespace

class TestMediaPause : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sessions_data();
    void sessions();
    void setting_data();
    void setting();
    void waitsAsLong();
    void gone();
};

void TestMediaPause::sessions_data()
{
    QTest::addColumn<QStringList>("script"); // the query's answers, in order
    QTest::addColumn<float>("level");        // NaN: no output
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("holding");

    // The pause notes 0.6, fades in 27 falling writes, writes 0.6 back and forgets the note; the
    // resume notes 0.6 again and rises from 0 in 55 writes.
    const QString pauseFade = QStringLiteral("note 0.6, 0.598…0 ×27, 0.6, forget");
    const QString resumeFade = QStringLiteral("note 0.6, 0…0.6 ×55, 0.6, forget");
    const QStringList pausedAndResumed{QStringLiteral("paused: true"), QStringLiteral("resumed: true")};
    const QStringList pauseThenPlay{"playing", "paused it", "paused", "played it"};

    QTest::newRow("nothing playing: one question, closing sends nothing")
        << QStringList{"nothing"} << 0.6f << "open; +1000; close" << "state@0" << QStringList{} << "" << "0" << false;
    QTest::newRow("no answer: nothing paused")
        << QStringList{"no answer"} << 0.6f << "open; +1000; close" << "state@0" << QStringList{} << "" << "0" << false;
    // The question at 0 sees 512 playing, and 27 fade steps of 1/60 s take 450 ms, so pause goes
    // at 450 and opening returns 150 ms later at 600; closing at 1000 waits 450 ms, so state and
    // play for 512 come at 1450.
    QTest::newRow("paused for the session, played after it")
        << pauseThenPlay << 0.6f << "open; +1000; close"
        << "state@0 pause@450 state:512@1450 play:512@1450" << pausedAndResumed
        << pauseFade + ", " + resumeFade << "600" << false;
    QTest::newRow("held while the session lasts")
        << pauseThenPlay << 0.6f << "open; +60000" << "state@0 pause@450" << QStringList{"paused: true"} << pauseFade
        << "600" << true;
    QTest::newRow("pause not delivered: closing sends nothing")
        << QStringList{"playing", "playing"} << 0.6f << "open; +1000; close" << "state@0 pause@450"
        << QStringList{"paused: false"} << pauseFade << "600" << false;
    QTest::newRow("pause without answer: closing sends nothing")
        << QStringList{"playing", "no answer"} << 0.6f << "open; +1000; close" << "state@0 pause@450"
        << QStringList{"paused: false"} << pauseFade << "600" << false;
    // Reopened at 1449, one millisecond inside the 450 ms delay: no resume is asked, the second
    // opening returns at once, and the pause is held.
    QTest::newRow("reopened within the delay: stays paused, nothing sent")
        << pauseThenPlay << 0.6f << "open; +1000; close; +449; open; +60000" << "state@0 pause@450"
        << QStringList{"paused: true"} << pauseFade << "600 1449" << true;
    // The second close at 6000 restarts the delay, so the one resume comes at 6450.
    QTest::newRow("reopened at once, closed again: played once, after the second close")
        << pauseThenPlay << 0.6f << "open; +1000; close; open; +5000; close"
        << "state@0 pause@450 state:512@6450 play:512@6450" << pausedAndResumed << pauseFade + ", " + resumeFade
        << "600 1000" << false;
    QTest::newRow("the user played it meanwhile")
        << QStringList{"playing", "paused it", "playing"} << 0.6f << "open; +1000; close"
        << "state@0 pause@450 state:512@1450" << QStringList{"paused: true", notResumed} << pauseFade << "600"
        << false;
    QTest::newRow("another player plays by then")
        << QStringList{"playing", "paused it", "other plays"} << 0.6f << "open; +1000; close"
        << "state@0 pause@450 state:512@1450" << QStringList{"paused: true", notResumed} << pauseFade << "600"
        << false;
    QTest::newRow("the player is gone")
        << QStringList{"playing", "paused it", "nothing"} << 0.6f << "open; +1000; close"
        << "state@0 pause@450 state:512@1450" << QStringList{"paused: true", notResumed} << pauseFade << "600"
        << false;
    QTest::newRow("no answer before playing")
        << QStringList{"playing", "paused it", "no answer"} << 0.6f << "open; +1000; close"
        << "state@0 pause@450 state:512@1450" << QStringList{"paused: true", notResumed} << pauseFade << "600"
        << false;
    QTest::newRow("play not delivered: the output comes back all the same")
        << QStringList{"playing", "paused it", "paused", "paused"} << 0.6f << "open; +1000; close"
        << "state@0 pause@450 state:512@1450 play:512@1450" << QStringList{"paused: true", "resumed: false"}
        << pauseFade + ", " + resumeFade << "600" << false;
    // At or below 0.01 the output is neither faded nor noted, so pause goes at 0 and opening
    // returns at 0; 0.011 is just above that and fades.
    QTest::newRow("volume 0.005: no fade, no note")
        << pauseThenPlay << 0.005f << "open; +1000; close" << "state@0 pause@0 state:512@1450 play:512@1450"
        << pausedAndResumed << "" << "0" << false;
    QTest::newRow("volume 0.01: no fade")
        << pauseThenPlay << 0.01f << "open; +1000; close" << "state@0 pause@0 state:512@1450 play:512@1450"
        << pausedAndResumed << "" << "0" << false;
    QTest::newRow("volume 0.011: fades")
        << pauseThenPlay << 0.011f << "open; +1000; close" << "state@0 pause@450 state:512@1450 play:512@1450"
        << pausedAndResumed << "note 0.011, 0.011…0 ×27, 0.011, forget, note 0.011, 0…0.011 ×55, 0.011, forget"
        << "600" << false;
    QTest::newRow("no output: no fade, no note")
        << pauseThenPlay << std::numeric_limits<float>::quiet_NaN() << "open; +1000; close" << "state@0 pause@0 state:512@1450 play:512@1450"
        << pausedAndResumed << "" << "0" << false;
    // Closing at 200 lands in the thirteenth 1/60 s step, which ends near 216.7 ms; opening
    // returns at 217 with the fade shown complete and no pause sent.
    QTest::newRow("closed during the fade: the rest at once, nothing sent")
        << QStringList{"playing"} << 0.6f << "open; +200; close" << "state@0" << QStringList{} << pauseFade << "217"
        << false;
    // The answer arrives at 300, after the close: opening returns then, and nothing is paused or
    // faded.
    QTest::newRow("closed while asking: nothing paused afterwards")
        << QStringList{"~playing"} << 0.6f << "open; +300; close; answer" << "state@0" << QStringList{} << ""
        << "300" << false;
    // The pause's answer arrives at 750; 150 ms later opening returns at 900, and the 450 ms
    // resume delay puts state and play at 1350.
    QTest::newRow("closed while the pause is on its way: played again")
        << QStringList{"playing", "~paused it", "paused", "played it"} << 0.6f << "open; +450; close; +300; answer"
        << "state@0 pause@450 state:512@1350 play:512@1350" << pausedAndResumed << pauseFade + ", " + resumeFade
        << "900" << false;
    QTest::newRow("closed and reopened while the pause is on its way: stays paused")
        << QStringList{"playing", "~paused it"} << 0.6f << "open; +450; close; open; +300; answer; +60000"
        << "state@0 pause@450" << QStringList{"paused: true"} << pauseFade << "900 900" << true;
    // The second opening asks again at 217, once the fade step under way ends, fades for 450 ms to
    // pause at 667, and returns at 817.
    QTest::newRow("closed and reopened during the fade: the new session pauses")
        << QStringList{"playing", "playing", "paused it"} << 0.6f << "open; +200; close; open; +60000"
        << "state@0 state@217 pause@667" << QStringList{"paused: true"} << pauseFade + ", " + pauseFade << "217 817"
        << true;
    // The play answer is held until 1550; the new session waits for the 54-step resume fade of 900
    // ms, then asks at 2450, pauses at 2900 and returns at 3050.
    QTest::newRow("reopened while playing again: waits, then pauses anew")
        << QStringList{"playing", "paused it", "paused", "~played it", "playing", "paused it"} << 0.6f
        << "open; +1000; close; +450; open; +100; answer; +60000"
        << "state@0 pause@450 state:512@1450 play:512@1450 state@2450 pause@2900"
        << QStringList{"paused: true", "resumed: true", "paused: true"}
        << pauseFade + ", " + resumeFade + ", " + pauseFade << "600 3050" << true;
    QTest::newRow("reopened and closed while playing again: nothing paused")
        << QStringList{"playing", "paused it", "paused", "~played it", "playing"} << 0.6f
        << "open; +1000; close; +450; open; close; +100; answer"
        << "state@0 pause@450 state:512@1450 play:512@1450 state@2450" << pausedAndResumed
        << pauseFade + ", " + resumeFade << "600 2450" << false;
    // The open and close made while the resume's question is held send nothing of their own; after
    // the answer no play is sent, and the open at 1550 returns at once and ends holding.
    QTest::newRow("reopened while asking before playing, closed again: one resume")
        << QStringList{"playing", "paused it", "~paused", "paused", "played it"} << 0.6f
        << "open; +1000; close; +450; open; close; answer; +100; open; +60000"
        << "state@0 pause@450 state:512@1450" << QStringList{"paused: true", notResumed} << pauseFade
        << "600 1450 1550" << true;
}

void TestMediaPause::sessions()
{
    QFETCH(QStringList, script);
    QFETCH(float, level);
    QFETCH(QString, steps);
    QFETCH(QString, calls);
    QFETCH(QStringList, log);
    QFETCH(QString, volume);
    QFETCH(QString, opened);
    QFETCH(bool, holding);

    MediaLog mediaLog;
    // NaN in the level column means no output device.
    Rig rig(script, std::isnan(level) ? std::nullopt : std::optional<float>(level));
    rig.run(steps);
    rig.settle();

    QCOMPARE(rig.query.calls.join(u' '), calls);
    QCOMPARE(rig.query.held(), 0);
    QCOMPARE(mediaLog.lines(), log);
    QCOMPARE(rig.trace.text(), volume);
    QCOMPARE(rig.opened(), opened);
    QCOMPARE(rig.media.isHolding(), holding);
    // Whatever happened, the output ends where the user left it.
    if (!std::isnan(level))
        QCOMPARE(rig.device.level, level);
    // Each row must end with the noted level forgotten.
    QVERIFY(!rig.defaults.store().contains(SettingsKey::volumeToRestore));
}

void TestMediaPause::setting_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QString>("calls");

    const QString paused = QStringLiteral("state@0 pause@450 state:512@1450 play:512@1450");
    // Off means no question at all; an absent key or a stored value that is not a Boolean reads as
    // on and runs the full pause and resume.
    QTest::newRow("off: no question at all") << QJsonValue(false) << "";
    QTest::newRow("on") << QJsonValue(true) << paused;
    QTest::newRow("absent: on") << QJsonValue(QJsonValue::Undefined) << paused;
    QTest::newRow("not a Boolean: on") << QJsonValue(0) << paused;
}

void TestMediaPause::setting()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QString, calls);

    Rig rig({"playing", "paused it", "paused", "played it"});
    if (!stored.isUndefined())
        rig.defaults.store().setValue(SettingsKey::pauseMedia, stored);
    rig.run(QStringLiteral("open; +1000; close"));
    rig.settle();
    QCOMPARE(rig.query.calls.join(u' '), calls);
    // isEnabled() must agree with whether any query ran.
    QCOMPARE(MediaPause::isEnabled(rig.defaults.store()), !calls.isEmpty());

    // setEnabled() stores a JSON false under pauseMedia, whatever was stored before.
    MediaPause::setEnabled(rig.defaults.store(), false);
    QCOMPARE(rig.defaults.store().value(SettingsKey::pauseMedia), QJsonValue(false));
}

// The waits the sequences take, one by one: the pause's fade and settle,
// the resume's delay and fade.
void TestMediaPause::waitsAsLong()
{
    Rig rig({"playing", "paused it", "paused", "played it"});
    rig.run(QStringLiteral("open; +1000; close"));
    rig.settle();

    // One fade step is 1/60 s in the clock's Duration: 27 falling steps, the 150 ms settle after
    // pausing, the 450 ms resume delay, then 54 rising steps.
    const ManualClock::Duration fadeStep = std::chrono::duration_cast<ManualClock::Duration>(1s) / 60;
    std::vector<ManualClock::Duration> expected(27, fadeStep);
    expected.push_back(150ms);
    expected.push_back(450ms);
    expected.insert(expected.end(), 54, fadeStep);
    QCOMPARE(rig.clock.asked.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(qAbs((rig.clock.asked[i] - expected[i]).count()) < 1000, qPrintable(QString::number(i)));
}

// The program quits with sequences under way: they end without touching
// what is gone, and the note of the level stays for the next start.
void TestMediaPause::gone()
{
    MediaLog mediaLog;
    Rig rig({"playing", "~paused it"});
    // A MediaPause of its own beside the rig's, so it can be destroyed while its pause answer is
    // held and the rig stays whole.
    auto media = std::make_unique<MediaPause>(rig.defaults.store(), rig.query, rig.volume, nullptr,
                                              rig.clock.sleeper());
    QCoro::Task<> pausing = media->pauseIfPlaying();
    rig.clock.advance(450ms);
    QCOMPARE(rig.query.calls.join(u' '), QStringLiteral("state@0 pause@450"));
    // Destroyed with the pause question still held; release() then resumes that coroutine, and the
    // test expects no log line and the output level back at 0.6.
    media.reset();
    rig.query.release();
    rig.settle();
    QCOMPARE(mediaLog.lines(), QStringList{});
    QCOMPARE(rig.device.level, 0.6f);
    QVERIFY(!rig.defaults.store().contains(SettingsKey::volumeToRestore));
}

QTEST_GUILESS_MAIN(TestMediaPause)
#include "tst_MediaPause.moc"
