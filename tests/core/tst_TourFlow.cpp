/*
 * Tests TourFlow, the tour's sequence of steps, against a ScopedModel's AppModel with a
 * ManualClock, a ScriptedRandom and a RecordingSound. Each test builds a Rig and begins a showing
 * with restart(), then moves with advance() or goTo(). It advances rig.clock so the typewriter
 * types out each step's headline and text. The tests cover which steps exist depending on access,
 * each step's copy, and retyping when the practice text or access changes. They also cover ending
 * the tour, the login-item switch and when the ambience sound begins and ends.
 */
#include "core/hotkey/Shortcut.h"
#include "core/tour/TourFlow.h"
#include "core/tour/TourSound.h"
#include "support/ManualClock.h"
#include "support/ScopedModel.h"
#include "support/ScriptedRandom.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Step = TourFlow::Step;

namespace {

// What the tour asked of the sound, in order.
class RecordingSound : public TourSound
{
public:
    QStringList calls;
    int clicks = 0;
    void keyClick() override { ++clicks; }
    void beginTourAmbience() override { calls << QStringLiteral("begin"); }
    void endTourAmbience() override { calls << QStringLiteral("end"); }
};

// A tour on a clock that moves only when told.
struct Rig
{
    // Members are built in declaration order, so clock, random and sound must stay declared above
    // flow, which takes them in its constructor.
    explicit Rig(AppModel &model) : flow(model, sound, random, clock.sleeper()) {}
    ManualClock clock;
    ScriptedRandom random{{0.5}};
    RecordingSound sound;
    TourFlow flow;
};

}

Q_DECLARE_METATYPE(TourFlow::Step)

class TestTourFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void stepsByTrust_data();
    void stepsByTrust();
    void copy_data();
    void copy();
    void typingFollowsTheSteps();
    void practiceTextRetypes_data();
    void practiceTextRetypes();
    void grantingAccessRetypesOnlyOnItsStep();
    void newShortcutKeepsTheTyping();
    void finish_data();
    void finish();
    void ambienceFromTheMoodStepToTheEnd();
    void restartIsFresh();

private:
    // Walks to `step` with the main button.
    void goTo(TourFlow &flow, Step step);

    // m_scoped owns the model; m_model points into it and is valid only between init and cleanup.
    std::unique_ptr<ScopedModel> m_scoped;
    AppModel *m_model = nullptr;
};

void TestTourFlow::init()
{
    // QTest calls init before and cleanup after every test function, once for each data row, so
    // each row gets its own ScopedModel.
    m_scoped = std::make_unique<ScopedModel>();
    m_model = &m_scoped->model();
}

void TestTourFlow::cleanup()
{
    // The pointer is cleared before its owner is destroyed, so it never refers to a freed model.
    m_model = nullptr;
    m_scoped.reset();
}

// Precondition: step must lie ahead in flow.steps(); the loop has no other exit.
void TestTourFlow::goTo(TourFlow &flow, Step step)
{
    while (flow.step() != step)
        flow.advance();
}

void TestTourFlow::stepsByTrust_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("buttons");
    // Without access, the Access step sits between Mood and Practice; the first button reads "Los
    // geht's" and only the last reads "Fertig".
    QTest::newRow("access missing") << false
                                    << QList<Step>{Step::Welcome, Step::Mood,  Step::Access,
                                                   Step::Practice, Step::Sound, Step::Done}
                                    << QStringList{"Los geht's", "Weiter", "Weiter", "Weiter", "Weiter", "Fertig"};
    QTest::newRow("access granted") << true
                                    << QList<Step>{Step::Welcome, Step::Mood, Step::Practice, Step::Sound, Step::Done}
                                    << QStringList{"Los geht's", "Weiter", "Weiter", "Weiter", "Fertig"};
}

// The access step is left out when access is there at the first showing;
// the main button and "Überspringen" follow the position.
void TestTourFlow::stepsByTrust()
{
    QFETCH(bool, trusted);
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, buttons);
    m_model->setTrusted(trusted);
    Rig rig(*m_model);
    TourFlow &flow = rig.flow;
    flow.restart();
    QCOMPARE(flow.steps(), steps);
    for (int i = 0; i < steps.size(); ++i) {
        QCOMPARE(flow.index(), i);
        QCOMPARE(flow.mainButtonTitle(), buttons.at(i));
        // Skipping is offered on every step except the last.
        QCOMPARE(flow.canSkip(), i + 1 < steps.size());
        if (i + 1 < steps.size())
            flow.advance();
    }
    // Access granted later keeps the steps of this showing.
    m_model->setTrusted(!trusted);
    QCOMPARE(flow.steps(), steps);
}

void TestTourFlow::copy_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("practiceText");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("text");
    QTest::newRow("welcome") << Step::Welcome << false << "" << "Willkommen bei Quillmere."
                             << "Dein Shortcut für den Fokus: ein ruhiger Ort zum Schreiben – direkt über jeder App.";
    QTest::newRow("mood") << Step::Mood << false << "" << "Such dir eine Stimmung aus."
                          << "Schnee, Regen oder Sonne – jede mit eigenem Licht und eigenem Klang. Wechseln kannst du "
                             "jederzeit, auch mitten im Satz.";
    QTest::newRow("access missing")
        << Step::Access << false << "" << "Eine Erlaubnis noch."
        << "Damit dein Text genau dort landet, wo du gerade schreibst, braucht Quillmere Zugriff auf die "
           "Bedienungshilfen. Was du schreibst, bleibt dabei auf deinem Computer.";
    // Access copy depends on the current trust: once granted it reads "Danke.".
    QTest::newRow("access granted") << Step::Access << true << "" << "Danke."
                                    << "Quillmere kann deinen Text jetzt direkt dort einsetzen, wo du gerade schreibst.";
    QTest::newRow("practice, waiting")
        << Step::Practice << false << "" << "Probier es aus."
        << "Klick ins Feld unten und drück Alt+M. Schreib ein paar Worte und setz sie mit Strg+↩ ein.";
    // The Practice copy switches once the model holds practice text.
    QTest::newRow("practice, text arrived")
        << Step::Practice << false << "Hallo" << "Genau so."
        << "Das klappt in jeder App: in Mails, Nachrichten, Notizen, im Browser. Und mit :herz oder :sonne kommen "
           "Emojis dazu.";
    QTest::newRow("sound") << Step::Sound << false << "" << "Leise Geräusche helfen beim Ankommen."
                           << "Stell sie so ein, wie es dir guttut – laufende Videos und Musik halten so lange an. Mit "
                              "Strg+D kannst du auch diktieren: Erkennen und Glätten passieren auf deinem Computer.";
    QTest::newRow("done") << Step::Done << false << "" << "Das war's."
                          << "Wann immer du in Ruhe schreiben willst: Alt+M. Quillmere wartet oben in der Menüleiste.";
}

void TestTourFlow::copy()
{
    QFETCH(Step, step);
    QFETCH(bool, trusted);
    QFETCH(QString, practiceText);
    QFETCH(QString, headline);
    QFETCH(QString, text);
    Rig rig(*m_model);
    TourFlow &flow = rig.flow;
    flow.restart();
    goTo(flow, step);
    // Trust and practice text are set only after the step is reached, so copy() and the typewriter
    // must follow the model's current values.
    m_model->setTrusted(trusted);
    m_model->setPracticeText(practiceText);
    const TourFlow::Copy words = flow.copy(step);
    QCOMPARE(words.headline, headline);
    QCOMPARE(words.text, text);
    // What the typewriter types.
    rig.clock.advance(1min);
    // A minute on the manual clock lets the typewriter finish, so the shown words equal the copy.
    QCOMPARE(flow.typewriter().shownHeadline(), headline);
    QCOMPARE(flow.typewriter().shownText(), text);
}

// Each step starts typed() false and turns it true once its words are
// typed out; every visible character clicks.
void TestTourFlow::typingFollowsTheSteps()
{
    Rig rig(*m_model);
    TourFlow &flow = rig.flow;
    // Counts typedChanged emissions; the final check expects exactly four.
    QSignalSpy typed(&flow, &TourFlow::typedChanged);
    flow.restart();
    QVERIFY(!flow.typed());
    rig.clock.advance(10s);
    QVERIFY(flow.typed());
    QCOMPARE(rig.sound.clicks, 23 + 69); // "Willkommen bei Quillmere." and its sentence, without spaces

    flow.advance();
    // The identity starts with the step index, which is 1 for Mood.
    QCOMPARE(flow.identity(), QStringLiteral("1-false-false"));
    QVERIFY(!flow.typed());
    // A new step starts with nothing typed.
    QCOMPARE(flow.typewriter().count(), 0);
    QCOMPARE(flow.typewriter().headline(), QStringLiteral("Such dir eine Stimmung aus."));
    // skip() finishes the step at once and sets typed() without the clock.
    flow.typewriter().skip();
    QVERIFY(flow.typed());
    QCOMPARE(typed.count(), 1 + 1 + 1 + 1); // restart, typed, next step, typed
}

void TestTourFlow::practiceTextRetypes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("retypes");
    QTest::newRow("words") << "Ein paar Worte" << true;
    // Text surrounded by blanks still counts, while whitespace alone (next rows) does not.
    QTest::newRow("words among blanks") << "\n  Hallo\t\n" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("only blanks and line breaks") << " \n\t \n" << false;
}

// A text in the practice field re-types the step as "Genau so." once;
// a blank one changes nothing.
void TestTourFlow::practiceTextRetypes()
{
    QFETCH(QString, text);
    QFETCH(bool, retypes);
    Rig rig(*m_model);
    TourFlow &flow = rig.flow;
    flow.restart();
    goTo(flow, Step::Practice);
    rig.clock.advance(1min);
    QVERIFY(flow.typed());
    const QString before = flow.identity();
    // The identity before any practice text; a retype must change it.
    QCOMPARE(before, QStringLiteral("3-false-false"));

    m_model->setPracticeText(text);
    QCOMPARE(flow.practiceDone(), retypes);
    QCOMPARE(flow.identity() != before, retypes);
    QCOMPARE(flow.typed(), !retypes);
    // A retype starts typing again from zero.
    QCOMPARE(flow.typewriter().count() == 0, retypes);
    QCOMPARE(flow.typewriter().headline(), retypes ? QStringLiteral("Genau so.") : QStringLiteral("Probier es aus."));
    if (!retypes)
        return;

    // The retype happens once: more text later leaves the step fully typed.
    rig.clock.advance(1min);
    QVERIFY(flow.typed());
    m_model->setPracticeText(text + QStringLiteral(" und mehr"));
    QVERIFY(flow.typed());
    QCOMPARE(flow.typewriter().count(), flow.typewriter().length());
}

void TestTourFlow::grantingAccessRetypesOnlyOnItsStep()
{
    Rig rig(*m_model);
    TourFlow &flow = rig.flow;
    flow.restart();
    rig.clock.advance(1min);
    m_model->setTrusted(true);
    // Changing trust off the Access step does not reset the typing.
    QCOMPARE(flow.typewriter().count(), flow.typewriter().length()); // welcome stays typed

    m_model->setTrusted(false);
    goTo(flow, Step::Access);
    rig.clock.advance(1min);
    // The last part of the identity turns true when access is granted on this step, which starts
    // the "Danke." typing.
    QCOMPARE(flow.identity(), QStringLiteral("2-false-false"));
    m_model->setTrusted(true);
    QCOMPARE(flow.identity(), QStringLiteral("2-false-true"));
    QCOMPARE(flow.typewriter().count(), 0);
    QCOMPARE(flow.typewriter().headline(), QStringLiteral("Danke."));
    // Granting again with the same value must not restart the typing: one second later the count
    // is above zero.
    m_model->setTrusted(true); // the same answer again
    rig.clock.advance(1s);
    QVERIFY(flow.typewriter().count() > 0);
    rig.clock.advance(1min);
    QCOMPARE(flow.typewriter().shownHeadline(), QStringLiteral("Danke."));
}

// A shortcut recorded on the practice step appears in the sentence without
// typing it again.
void TestTourFlow::newShortcutKeepsTheTyping()
{
    Rig rig(*m_model);
    TourFlow &flow = rig.flow;
    flow.restart();
    goTo(flow, Step::Practice);
    rig.clock.advance(1min);
    Shortcut shortcut;
    shortcut.keyCode = 40;
    shortcut.key = QStringLiteral("K");
    shortcut.carbonModifiers = Shortcut::Command | Shortcut::Shift;
    // Storing a new shortcut is all that happens; the flow picks it up from the store itself.
    Shortcut::setSelected(m_scoped->store(), shortcut);
    // The identity is unchanged and the typewriter stays finished, yet the sentence now shows
    // Command | Shift + K as "Strg+⇧+K", in KeyDisplay's form.
    QCOMPARE(flow.identity(), QStringLiteral("3-false-false"));
    QVERIFY(flow.typewriter().isFinished());
    QVERIFY(flow.typewriter().shownText().contains(QStringLiteral("drück Strg+⇧+K.")));
}

void TestTourFlow::finish_data()
{
    QTest::addColumn<Step>("at");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<bool>("loginBefore");
    QTest::addColumn<bool>("loginAfter");
    QTest::newRow("Fertig, switch on") << Step::Done << true << false << true;
    QTest::newRow("Fertig, switch off") << Step::Done << false << true << false;
    QTest::newRow("Fertig, already so") << Step::Done << true << true << true;
    QTest::newRow("Überspringen at the start") << Step::Welcome << true << false << false;
    QTest::newRow("Überspringen keeps the login item") << Step::Sound << false << true << true;
}

// Only the last step's switch touches the login item; every end silences
// the tour's sound and says so once.
void TestTourFlow::finish()
{
    QFETCH(Step, at);
    QFETCH(bool, switchOn);
    QFETCH(bool, loginBefore);
    QFETCH(bool, loginAfter);
    QString error;
    // The login item is set and refresh() is called before the Rig exists, so the flow starts from
    // loginBefore.
    QVERIFY(m_scoped->loginItem().setEnabled(loginBefore, &error));
    m_model->refresh();
    Rig rig(*m_model);
    TourFlow &flow = rig.flow;
    QSignalSpy finished(&flow, &TourFlow::finished);
    flow.restart();
    goTo(flow, at);
    // The switch is set at every step but only applied when leaving from Done; "Überspringen keeps
    // the login item" ignores an off switch.
    flow.setStartAtLogin(switchOn);
    // On Done, the main button ends the tour; anywhere else, finish() is the skip.
    if (at == Step::Done)
        flow.advance();
    else
        flow.finish();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_scoped->loginItem().isEnabled(), loginAfter);
    QCOMPARE(m_model->launchAtLogin(), loginAfter);
    // Every end, skipped or not, closes the ambience.
    QCOMPARE(rig.sound.calls.last(), QStringLiteral("end"));

    // Nothing more after the end: no second finish, no typing.
    flow.finish();
    flow.advance();
    rig.clock.advance(1min);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(rig.sound.calls.count(QStringLiteral("end")), 1);
}

void TestTourFlow::ambienceFromTheMoodStepToTheEnd()
{
    Rig rig(*m_model);
    TourFlow &flow = rig.flow;
    flow.restart();
    QCOMPARE(rig.sound.calls, QStringList());
    flow.advance();
    QCOMPARE(flow.step(), Step::Mood);
    // Welcome is silent; entering Mood begins the ambience and later steps add nothing.
    QCOMPARE(rig.sound.calls, QStringList{QStringLiteral("begin")});
    goTo(flow, Step::Done);
    QCOMPARE(rig.sound.calls, QStringList{QStringLiteral("begin")});
    // Only the final advance from Done ends it.
    flow.advance();
    QCOMPARE(rig.sound.calls, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
}

// A new showing starts over: first step, practice not done, switch on,
// access asked again only while missing; a stopped tour ignores the model.
void TestTourFlow::restartIsFresh()
{
    Rig rig(*m_model);
    TourFlow &flow = rig.flow;
    flow.restart();
    goTo(flow, Step::Practice);
    m_model->setPracticeText(QStringLiteral("Hallo"));
    flow.setStartAtLogin(false);
    // After stop(), the clock moving a minute must type nothing, so the click count stays the
    // same.
    flow.stop();
    const int clicks = rig.sound.clicks;
    rig.clock.advance(1min);
    QCOMPARE(rig.sound.clicks, clicks);

    // The model changes before restart(): with empty practice text and access granted, the new
    // showing has five steps and no practice done.
    m_model->setPracticeText(QString());
    m_model->setTrusted(true);
    flow.restart();
    QCOMPARE(flow.index(), 0);
    QCOMPARE(flow.steps().size(), 5);
    QVERIFY(!flow.practiceDone());
    // startAtLogin is back on although it was switched off during the previous showing.
    QVERIFY(flow.startAtLogin());
    QVERIFY(!flow.typed());
    QCOMPARE(flow.identity(), QStringLiteral("0-false-false"));
    QCOMPARE(flow.typewriter().count(), 0);
    QCOMPARE(flow.typewriter().headline(), QStringLiteral("Willkommen bei Quillmere."));
}

QTEST_GUILESS_MAIN(TestTourFlow)
#include "tst_TourFlow.moc"
