/*
 * Drives ShortcutRecorder on a real X server: recording starts with click() or start(), and each
 * key stroke is either refused with a message while recording goes on, or ends it, storing the
 * shortcut and making it the global hot key of X11HotKeyRegistry. init builds fresh settings,
 * model, registry and recorder for each test and registers the stored shortcut as at launch.
 * grabbedByAnotherClient tells whether a second client can grab a combination: "held" means it got
 * it, so this program holds none, and "refused" means this program holds it.
 */
#include "core/app/AppActions.h"
#include "core/app/AppModel.h"
#include "core/hotkey/KeyStroke.h"
#include "core/hotkey/Shortcut.h"
#include "core/hotkey/ShortcutRecorder.h"
#include "platform/hotkey/X11HotKeyRegistry.h"
#include "platform/system/ActiveWindow.h"
#include "platform/system/XTestTrust.h"
#include "platform/system/XdgAutostart.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"
#include "support/FakeKeyboard.h"
#include "support/Desktop.h"
#include "support/ScopedDefaults.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <X11/keysym.h>

// Lets Qt::KeyboardModifiers be a column of test data and be read with QFETCH.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Compares equal to what a fresh store selects, so tests use it to show the stored shortcut did
// not change.
const Shortcut kDefault;
const QString kNeedsModifier = QStringLiteral("Kombinier die Taste mit Strg, Alt oder Super.");
const QString kReserved = QStringLiteral("Dieses K\u00FCrzel brauchen andere Apps. Nimm lieber ein anderes.");

// Turns the modifier flags of Shortcut into the X modifier mask of the current keyboard, the form
// the grab checks take.
uint16_t mask(int carbonModifiers)
{
    return X11Keyboard::instance()->modifierMask(carbonModifiers);
}

// A window of the program that counts the key presses it gets.
class CountingWindow : public QWindow
{
public:
    // Must stay 0 where the recorder has to take every key before the window sees it.
    int keyPresses = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keyPresses; }
};

}

class TestShortcutRecorder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void acceptedCombinationIsStoredAndGrabbed();
    void combinationHeldElsewhereKeepsTheOldOne();
    void refusedCombinationsKeepRecording_data();
    void refusedCombinationsKeepRecording();
    void escapeEndsWithoutChange();
    void keysOfOwnWindowsGoToTheRecorder_data();
    void keysOfOwnWindowsGoToTheRecorder();
    void menuShortcutsStayQuietWhileRecording();

private:
    std::unique_ptr<ScopedDefaults> m_defaults;
    // AppModel needs a login item and a trust object; these two live for the whole test case,
    // while the members below are rebuilt for each test.
    XdgAutostart m_loginItem{QCoreApplication::applicationFilePath()};
    XTestTrust m_trust;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<X11HotKeyRegistry> m_hotKeys;
    std::unique_ptr<ShortcutRecorder> m_recorder;
};

void TestShortcutRecorder::initTestCase()
{
    QVERIFY2(X11Connection::connection(), "needs an X server");
}

void TestShortcutRecorder::init()
{
    // Waits until windows of the previous test are gone, so focus and key delivery start clean.
    QVERIFY(QTest::qWaitFor(noWindowsLeft, 5000));
    m_defaults = std::make_unique<ScopedDefaults>();
    m_model = std::make_unique<AppModel>(m_defaults->store(), m_loginItem, m_trust);
    m_hotKeys = std::make_unique<X11HotKeyRegistry>();
    // As at launch: the stored shortcut is the global hot key.
    QVERIFY(m_hotKeys->registerHotKey(Shortcut::selected(m_defaults->store())));
    m_recorder = std::make_unique<ShortcutRecorder>(m_defaults->store(), *m_hotKeys);
}

void TestShortcutRecorder::cleanup()
{
    // Reset in reverse order of creation, since the recorder works on the registry and the store,
    // and the model on the store.
    m_recorder.reset();
    m_hotKeys.reset();
    m_model.reset();
    m_defaults.reset();
}

void TestShortcutRecorder::acceptedCombinationIsStoredAndGrabbed()
{
    QSignalSpy activated(m_hotKeys.get(), &X11HotKeyRegistry::activated);
    QCOMPARE(m_recorder->buttonTitle(), QStringLiteral("Alt+M"));

    m_recorder->click();
    QVERIFY(m_recorder->isRecording());
    QCOMPARE(m_recorder->buttonTitle(), QStringLiteral("K\u00FCrzel dr\u00FCcken \u2026"));
    // While recording there is no global hot key.
    QCOMPARE(grabbedByAnotherClient('m', {mask(Shortcut::Option)}), QStringLiteral("held"));

    // A KeyStroke handed straight to the recorder, without going through the X server.
    m_recorder->keyPressed(KeyStroke{XK_k, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("K")});

    const Shortcut recorded{40, Shortcut::Command | Shortcut::Shift, QStringLiteral("K")};
    QVERIFY(!m_recorder->isRecording());
    QCOMPARE(m_recorder->message(), std::nullopt);
    QCOMPARE(Shortcut::selected(m_defaults->store()), recorded);
    QCOMPARE(m_model->shortcut(), recorded);
    QCOMPARE(m_recorder->buttonTitle(), QStringLiteral("Strg+\u21E7+K"));

    // A real Ctrl+Shift+K from the server now fires the new hot key once.
    FakeKeyboard::tap(XK_k, {XK_Control_L, XK_Shift_L});
    QTRY_COMPARE(activated.count(), 1);
    // Alt+M stays free after a successful recording: the old grab is given up for good.
    QCOMPARE(grabbedByAnotherClient('m', {mask(Shortcut::Option)}), QStringLiteral("held"));
}

void TestShortcutRecorder::combinationHeldElsewhereKeepsTheOldOne()
{
    // Another client grabs Ctrl+Shift+K first and prints "held" once it has it.
    Peer holder(QStringLiteral(XPEER), {QStringLiteral("grab"), QStringLiteral("k"),
                                        QString::number(mask(Shortcut::Command | Shortcut::Shift))});
    QCOMPARE(holder.next(QString()), QStringLiteral("held"));
    QSignalSpy activated(m_hotKeys.get(), &X11HotKeyRegistry::activated);

    m_recorder->start();
    m_recorder->keyPressed(KeyStroke{XK_k, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("K")});

    QVERIFY(!m_recorder->isRecording());
    // Recording ends anyway, with a message naming the taken combination, and the store keeps the
    // old one.
    QCOMPARE(m_recorder->message(), QStringLiteral("Strg+\u21E7+K ist schon belegt."));
    QCOMPARE(Shortcut::selected(m_defaults->store()), kDefault);
    // The old Alt+M, grabbed again, still fires.
    FakeKeyboard::tap(XK_m, {XK_Alt_L});
    QTRY_COMPARE(activated.count(), 1);
}

void TestShortcutRecorder::refusedCombinationsKeepRecording_data()
{
    QTest::addColumn<uint>("keysym");
    QTest::addColumn<Qt::KeyboardModifiers>("held");
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QString>("message");

    QTest::newRow("plain letter") << uint(XK_m) << Qt::KeyboardModifiers() << "m" << kNeedsModifier;
    QTest::newRow("Shift+letter") << uint(XK_m) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "M"
                                  << kNeedsModifier;
    QTest::newRow("Ctrl+Q") << uint(XK_q) << Qt::KeyboardModifiers(Qt::ControlModifier) << "q" << kReserved;
    QTest::newRow("Ctrl+Tab") << uint(XK_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier) << "\t"
                              << kReserved;
    // A lone modifier is no combination yet: no message, and recording goes on.
    QTest::newRow("Ctrl key alone") << uint(XK_Control_L) << Qt::KeyboardModifiers(Qt::ControlModifier) << ""
                                    << QString();
}

void TestShortcutRecorder::refusedCombinationsKeepRecording()
{
    QFETCH(uint, keysym);
    QFETCH(Qt::KeyboardModifiers, held);
    QFETCH(QString, characters);
    QFETCH(QString, message);

    m_recorder->start();
    m_recorder->keyPressed(KeyStroke{keysym, held, characters});

    QVERIFY(m_recorder->isRecording());
    // An empty message in the data stands for no message at all.
    QCOMPARE(m_recorder->message(), message.isEmpty() ? std::nullopt : std::optional<QString>(message));
    QCOMPARE(Shortcut::selected(m_defaults->store()), kDefault);
    QCOMPARE(grabbedByAnotherClient('m', {mask(Shortcut::Option)}), QStringLiteral("held"));

    // The message stays after recording ends, until the next start.
    m_recorder->stop();
    QCOMPARE(m_recorder->message(), message.isEmpty() ? std::nullopt : std::optional<QString>(message));
    // Once recording stops, the old hot key is grabbed again.
    QCOMPARE(grabbedByAnotherClient('m', {mask(Shortcut::Option)}), QStringLiteral("refused"));
    m_recorder->start();
    // start() clears the message of the previous round.
    QCOMPARE(m_recorder->message(), std::nullopt);
}

void TestShortcutRecorder::escapeEndsWithoutChange()
{
    QSignalSpy activated(m_hotKeys.get(), &X11HotKeyRegistry::activated);
    m_recorder->start();
    m_recorder->keyPressed(KeyStroke{XK_Escape, Qt::KeyboardModifiers(), QString()});

    QVERIFY(!m_recorder->isRecording());
    QCOMPARE(Shortcut::selected(m_defaults->store()), kDefault);
    FakeKeyboard::tap(XK_m, {XK_Alt_L});
    QTRY_COMPARE(activated.count(), 1);
}

void TestShortcutRecorder::keysOfOwnWindowsGoToTheRecorder_data()
{
    QTest::addColumn<quint32>("keysym");
    QTest::addColumn<QList<quint32>>("modifiers");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("carbonModifiers");
    QTest::addColumn<QString>("key");

    // Each row gives the keys pressed and the key code, modifier flags and label the store must
    // then hold; the label is what the keys type, as the Shift+1 row shows.
    QTest::newRow("Alt+J") << quint32(XK_j) << QList<quint32>{XK_Alt_L} << 38 << 0x800 << "J";
    QTest::newRow("Super+Alt+F5") << quint32(XK_F5) << QList<quint32>{XK_Super_L, XK_Alt_L} << 96 << 0x1800
                                  << "F5";
    QTest::newRow("Alt+Shift+1 keeps the key, shows what it types")
        << quint32(XK_1) << QList<quint32>{XK_Alt_L, XK_Shift_L} << 18 << 0xA00 << "!";
    QTest::newRow("Ctrl+Space is taken, Ctrl+Alt+Space is not")
        << quint32(XK_space) << QList<quint32>{XK_Control_L, XK_Alt_L} << 49 << 0x900 << "Leertaste";
}

// Real key presses from the server, into a focused window of the program.
void TestShortcutRecorder::keysOfOwnWindowsGoToTheRecorder()
{
    QFETCH(quint32, keysym);
    QFETCH(QList<quint32>, modifiers);
    QFETCH(int, keyCode);
    QFETCH(int, carbonModifiers);
    QFETCH(QString, key);

    CountingWindow window;
    window.resize(300, 200);
    window.show();
    // The window must be in front and focused for the server to send it the keys.
    QVERIFY(bringToFront(uint32_t(window.winId())));
    QTRY_COMPARE(QGuiApplication::focusWindow(), &window);

    m_recorder->start();
    FakeKeyboard::tap(keysym, modifiers);

    QTRY_VERIFY(!m_recorder->isRecording());
    QCOMPARE(Shortcut::selected(m_defaults->store()), (Shortcut{keyCode, carbonModifiers, key}));
    // The window got none of the presses: the recorder took them first.
    QCOMPARE(window.keyPresses, 0);
}

void TestShortcutRecorder::menuShortcutsStayQuietWhileRecording()
{
    CountingWindow window;
    // A shortcut of the program's own window, which must not fire while recording.
    QShortcut quit(QKeySequence(Qt::CTRL | Qt::Key_Q), &window);
    QSignalSpy quitChosen(&quit, &QShortcut::activated);
    window.resize(300, 200);
    window.show();
    QVERIFY(bringToFront(uint32_t(window.winId())));
    QTRY_COMPARE(QGuiApplication::focusWindow(), &window);

    m_recorder->start();
    FakeKeyboard::tap(XK_q, {XK_Control_L});
    // Ctrl+Q reaches the recorder and is refused as reserved, while recording goes on.
    QTRY_COMPARE(m_recorder->message(), std::optional<QString>(kReserved));
    QCOMPARE(quitChosen.count(), 0);
    QCOMPARE(window.keyPresses, 0);

    // Once recording has ended, the shortcut works again.
    m_recorder->stop();
    FakeKeyboard::tap(XK_q, {XK_Control_L});
    // After stop the same keys reach the window's shortcut again.
    QTRY_COMPARE(quitChosen.count(), 1);
}

// QTEST_MAIN creates a GUI application, which windows, focus and QShortcut need here.
QTEST_MAIN(TestShortcutRecorder)
#include "tst_ShortcutRecorder.moc"
