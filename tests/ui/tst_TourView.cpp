/*
 * Drives the onboarding tour through TourView and checks headlines, button texts, step dots, the
 * fading of step controls, and what each way out leaves in the model and the login item. Each test
 * gets a fresh scoped model, shortcut recorder and sound built in init, and a view shown at a
 * fixed size; cleanup releases them in reverse order. Children are found by object name, so a
 * missing name aborts the run. The last test builds a Typewriter and TypewriterView on their own,
 * driven by a manual clock, to measure the caret.
 */
#include "core/hotkey/ShortcutRecorder.h"
#include "core/tour/TourSound.h"
#include "core/tour/Typewriter.h"
#include "platform/hotkey/X11HotKeyRegistry.h"
#include "support/ManualClock.h"
#include "support/ScopedModel.h"
#include "support/ScriptedRandom.h"
#include "ui/docs/QuietTextButton.h"
#include "ui/settings/ToggleSwitch.h"
#include "ui/tour/TourDots.h"
#include "ui/tour/TourView.h"
#include "ui/tour/TypewriterView.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Logs only the ambience calls, in order, so a test can check that begin and end each happen once;
// key clicks are ignored.
class RecordingSound : public TourSound
{
public:
    QStringList calls;
    void keyClick() override {}
    void beginTourAmbience() override { calls << QStringLiteral("begin"); }
    void endTourAmbience() override { calls << QStringLiteral("end"); }
};

}

class TestTourView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void welcomeLeadsToTheMoods();
    void stepsAndDotsByTrust_data();
    void stepsAndDotsByTrust();
    void controlsOnlyOnceTyped();
    void practiceTextRetypes();
    void grantingAccessOnItsStep();
    void endings_data();
    void endings();
    void caretFollowsTheTyping();

private:
    TourView &view() { return *m_view; }
    // Looks a child up by object name and aborts the run when none matches, so a wrong name fails
    // loudly rather than dereferencing null.
    template<typename T = QWidget>
    T *part(const char *name) const
    {
        T *found = m_view->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no %s in the tour", name);
        return found;
    }
    // The full headline of the current step, which changes as soon as the step does, before any
    // character is shown.
    QString headline() const { return m_view->flow().typewriter().headline(); }
    void clickMain() { QTest::mouseClick(part<QuietTextButton>("mainButton"), Qt::LeftButton); }
    // Taps the words so they show at once.
    void skipTyping() { QTest::mouseClick(part("typewriter"), Qt::LeftButton); }

    std::unique_ptr<ScopedModel> m_scoped;
    X11HotKeyRegistry m_hotKeys;
    AppModel *m_model = nullptr;
    std::unique_ptr<ShortcutRecorder> m_recorder;
    RecordingSound m_sound;
    std::unique_ptr<TourView> m_view;
};

void TestTourView::init()
{
    m_scoped = std::make_unique<ScopedModel>();
    m_model = &m_scoped->model();
    m_recorder = std::make_unique<ShortcutRecorder>(m_scoped->store(), m_hotKeys);
    // The test object outlives each test, so assigning a fresh sound clears the calls the previous
    // test left.
    m_sound = RecordingSound();
    m_view = std::make_unique<TourView>(*m_model, m_sound, *m_recorder);
    m_view->resize(760, 800);
    m_view->show();
    // The clicks and focus checks below need a window that is really mapped.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestTourView::cleanup()
{
    // Released in reverse order of init: the view, then the recorder built on the scoped model's
    // store, then the scoped model.
    m_view.reset();
    m_recorder.reset();
    m_model = nullptr;
    m_scoped.reset();
}

void TestTourView::welcomeLeadsToTheMoods()
{
    view().restart();
    QCOMPARE(headline(), QStringLiteral("Willkommen bei Quillmere."));
    QCOMPARE(part<QuietTextButton>("mainButton")->text(), QStringLiteral("Los geht's"));
    QVERIFY(part("skipButton")->isVisible());
    QVERIFY(!part("tourMoodPicker")->isVisible());

    clickMain();
    QCOMPARE(headline(), QStringLiteral("Such dir eine Stimmung aus."));
    QCOMPARE(part<QuietTextButton>("mainButton")->text(), QStringLiteral("Weiter"));
    QVERIFY(part("tourMoodPicker")->isVisible());
    // Dots count from zero, so the mood step, the second one, is index 1; ambience begins on
    // leaving the welcome step.
    QCOMPARE(part<TourDots>("tourDots")->current(), 1);
    QCOMPARE(m_sound.calls, QStringList{QStringLiteral("begin")});
}

void TestTourView::stepsAndDotsByTrust_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<int>("dots");
    // Without access the tour has one more step for granting it: six instead of five.
    QTest::newRow("access missing") << false << 6;
    QTest::newRow("access granted") << true << 5;
}

// One dot per step; the last step has "Fertig" and no "Überspringen".
void TestTourView::stepsAndDotsByTrust()
{
    QFETCH(bool, trusted);
    QFETCH(int, dots);
    m_model->setTrusted(trusted);
    view().restart();
    QCOMPARE(part<TourDots>("tourDots")->count(), dots);
    // Dots are 6 wide with 7 between them: 6 dots give 36 + 35 = 71 by 6, 5 dots give 30 + 28 =
    // 58.
    QCOMPARE(part<TourDots>("tourDots")->sizeHint(), QSize(dots * 6 + (dots - 1) * 7, 6));
    // Each click advances one step, so dots - 1 clicks reach the last step, index dots - 1.
    for (int i = 1; i < dots; ++i)
        clickMain();
    QCOMPARE(part<TourDots>("tourDots")->current(), dots - 1);
    QCOMPARE(headline(), QStringLiteral("Das war's."));
    QCOMPARE(part<QuietTextButton>("mainButton")->text(), QStringLiteral("Fertig"));
    QVERIFY(!part("skipButton")->isVisible());
    QVERIFY(part("startAtLoginSwitch")->isVisible());
}

// The controls keep their room while the words are typed, but cannot be
// seen or clicked; a tap shows the words, and the controls fade in.
void TestTourView::controlsOnlyOnceTyped()
{
    view().restart();
    clickMain();
    QWidget *controls = part("tourControls");
    // Right after a step change the controls are disabled and held at opacity 0 by an effect,
    // while still taking their room.
    QVERIFY(!controls->isEnabled());
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(controls->graphicsEffect());
    QVERIFY(fade);
    QCOMPARE(fade->opacity(), 0.0);
    const int top = controls->y();

    skipTyping();
    QVERIFY(view().flow().typed());
    QVERIFY(controls->isEnabled());
    QCOMPARE(controls->y(), top);
    // The effect goes away only once the fade has run, hence a retrying check.
    QTRY_VERIFY(!controls->graphicsEffect());

    // The next step types again, so the controls are disabled and faded once more.
    clickMain();
    QVERIFY(!controls->isEnabled());
    QVERIFY(controls->graphicsEffect());
}

void TestTourView::practiceTextRetypes()
{
    view().restart();
    // Advances to the practice step whatever its index, which depends on trust.
    while (headline() != QStringLiteral("Probier es aus."))
        clickMain();
    QVERIFY(part<QLabel>("practiceEscHint")->text().contains(QStringLiteral("beim nächsten Alt+M ist er wieder da.")));
    auto *field = part<QPlainTextEdit>("practiceField");
    QVERIFY(field->isVisible());
    QCOMPARE(field->placeholderText(), QStringLiteral("Hier landet dein Text."));
    QCOMPARE(field->toPlainText(), QString());
    // A field can only have focus in the active window.
    QApplication::setActiveWindow(m_view.get());
    skipTyping();
    QTRY_VERIFY(field->hasFocus());

    // Blanks are no text yet.
    QTest::keyClicks(field, QStringLiteral("  "));
    // The typed blanks reach the model as practice text, but the headline does not move on.
    QCOMPARE(m_model->practiceText(), QStringLiteral("  "));
    QCOMPARE(headline(), QStringLiteral("Probier es aus."));

    // A text committed in the overlay lands in the field through the model.
    m_model->setPracticeText(QStringLiteral("Erste Worte"));
    QCOMPARE(field->toPlainText(), QStringLiteral("Erste Worte"));
    // A real text switches to the follow-up headline, restarting the typewriter at zero characters
    // and disabling the controls again.
    QCOMPARE(headline(), QStringLiteral("Genau so."));
    QCOMPARE(view().flow().typewriter().count(), 0);
    QVERIFY(!part("tourControls")->isEnabled());
    skipTyping();
    // After the skip the shown headline is the full one, and focus returns to the field.
    QCOMPARE(view().flow().typewriter().shownHeadline(), QStringLiteral("Genau so."));
    QTRY_VERIFY(field->hasFocus());
}

void TestTourView::grantingAccessOnItsStep()
{
    view().restart();
    clickMain();
    clickMain();
    // Two clicks reach the access step, which follows the moods because this model starts without
    // trust.
    QCOMPARE(headline(), QStringLiteral("Eine Erlaubnis noch."));
    skipTyping();
    QVERIFY(part("accessButton")->isVisible());
    QVERIFY(part("accessHint")->isVisible());
    QVERIFY(!part("accessGranted")->isVisible());

    m_model->setTrusted(true); // the window's poll
    // Trust arriving while the step is open swaps the headline at once, restarts the typing and
    // replaces button and hint with the granted note.
    QCOMPARE(headline(), QStringLiteral("Danke."));
    QCOMPARE(view().flow().typewriter().count(), 0);
    QVERIFY(!part("accessButton")->isVisible());
    QVERIFY(part("accessGranted")->isVisible());
}

void TestTourView::endings_data()
{
    QTest::addColumn<bool>("viaSkip");
    QTest::addColumn<bool>("switchOff");
    QTest::addColumn<bool>("loginAfter");
    // Rows: reach the end and press Fertig with the login switch left on or turned off, or leave
    // through the skip button.
    QTest::newRow("Fertig with the switch on") << false << false << true;
    QTest::newRow("Fertig with the switch off") << false << true << false;
    QTest::newRow("Überspringen") << true << false << false;
}

// Only "Fertig" with the switch on registers the login item; every way out
// ends the tour's sound and tells the window once.
void TestTourView::endings()
{
    QFETCH(bool, viaSkip);
    QFETCH(bool, switchOff);
    QFETCH(bool, loginAfter);
    QSignalSpy finished(&view(), &TourView::finished);
    view().restart();
    if (viaSkip) {
        // One step in first, so the ambience has begun and skipping must end it.
        clickMain();
        QTest::mouseClick(part<QuietTextButton>("skipButton"), Qt::LeftButton);
    } else {
        while (part<QuietTextButton>("mainButton")->text() != QStringLiteral("Fertig"))
            clickMain();
        // Shows the step's words so its controls are enabled and the switch can be clicked.
        skipTyping();
        auto *atLogin = part<ToggleSwitch>("startAtLoginSwitch");
        // The switch starts checked, so a single click turns it off.
        QVERIFY(atLogin->isChecked());
        if (switchOff)
            QTest::mouseClick(atLogin, Qt::LeftButton);
        QCOMPARE(view().flow().startAtLogin(), !switchOff);
        clickMain();
    }
    QCOMPARE(finished.count(), 1);
    // The login item and the model's flag both follow only a Fertig with the switch on.
    QCOMPARE(m_scoped->loginItem().isEnabled(), loginAfter);
    QCOMPARE(m_model->launchAtLogin(), loginAfter);
    QCOMPARE(m_sound.calls, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));

    // Shown again, the tour starts over.
    view().restart();
    QCOMPARE(headline(), QStringLiteral("Willkommen bei Quillmere."));
    // restart turns the switch back on even after a run that turned it off.
    QVERIFY(view().flow().startAtLogin());
}

// The caret stands after the last character shown: on the headline line
// while it types, then on the sentence's, shorter there.
void TestTourView::caretFollowsTheTyping()
{
    ManualClock clock;
    // A scripted random of 0.0 and a manual clock make the timing repeatable; time passes only
    // through clock.advance.
    ScriptedRandom random({0.0});
    Typewriter typewriter(random, clock.sleeper());
    TypewriterView view(typewriter);
    typewriter.start(QStringLiteral("Das war's."), QStringLiteral("Wann immer du in Ruhe schreiben willst."));
    view.resize(500, view.heightForWidth(500));

    const QRectF start = view.caretRect();
    // Before any character shows, the caret is 3 wide and 35.7 high on the headline line, 2 units
    // from the left.
    QCOMPARE(start.size(), QSizeF(3, 35.7));
    QCOMPARE(start.left(), 2.0);
    // After this much clock time at least one headline character is shown, so the caret has moved
    // right on the same line.
    clock.advance(400ms + 3 * 30ms);
    const QRectF later = view.caretRect();
    QVERIFY(later.left() > start.left());
    QCOMPARE(later.bottom(), start.bottom());

    // skip shows everything; the caret then stands on the sentence line, 21 high and below the
    // headline line.
    typewriter.skip();
    const QRectF end = view.caretRect();
    QCOMPARE(end.size(), QSizeF(3, 21));
    QVERIFY(end.top() > start.bottom());
}

QTEST_MAIN(TestTourView)
#include "tst_TourView.moc"
