/*
 * Tests HotKey grabs on a real X server, pressing keys through FakeKeyboard. A hot key must fire
 * with every CapsLock and NumLock state, only for its exact modifiers, once while its key is held,
 * fail without keeping any grab when another client holds one lock variant, free its grabs when
 * destroyed, and follow its key when the keyboard mapping moves it. A second hot key serves as a
 * sentinel: once it fires, the events before it have been handled. cleanup turns both locks off
 * after each test.
 */
#include "platform/hotkey/HotKey.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"
#include "support/FakeKeyboard.h"
#include "support/Desktop.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace {

constexpr int kM = 46, kN = 45;
constexpr int kOption = 0x800, kCommand = 0x100;

// The server modifier bits for kOption, so the grab checks below use the same bits as the hot key.
uint16_t altMask() { return X11Keyboard::instance()->modifierMask(kOption); }
uint16_t numLockMask() { return X11Keyboard::instance()->numLockMask(); }

// X grabs match the exact modifier state, so a combination needs all four lock variants; the order
// plain, CapsLock, NumLock, both is what heldVariant indexes.
QList<uint16_t> allLockVariants(uint16_t modifiers)
{
    return {modifiers, uint16_t(modifiers | XCB_MOD_MASK_LOCK), uint16_t(modifiers | numLockMask()),
            uint16_t(modifiers | numLockMask() | XCB_MOD_MASK_LOCK)};
}

uint16_t lockState()
{
    xcb_connection_t *c = X11Connection::connection();
    // The pointer query reports the current modifier state; a failed reply counts as no locks.
    xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, X11Connection::rootWindow()), nullptr);
    const uint16_t state = reply ? reply->mask & (XCB_MOD_MASK_LOCK | numLockMask()) : 0;
    free(reply);
    return state;
}

void setLocks(uint16_t wanted)
{
    // A tap toggles a lock, so each key is tapped only when its bit differs from the wanted one.
    if ((lockState() & XCB_MOD_MASK_LOCK) != (wanted & XCB_MOD_MASK_LOCK))
        FakeKeyboard::tap(XK_Caps_Lock);
    if ((lockState() & numLockMask()) != (wanted & numLockMask()))
        FakeKeyboard::tap(XK_Num_Lock);
    // Waits until the server reports the wanted state.
    QTRY_COMPARE(lockState(), wanted);
}

// Counts the presses of one key the server delivers to this program,
// before any hot key takes them.
struct RawPresses : QAbstractNativeEventFilter
{
    explicit RawPresses(uint8_t keycode)
        : keycode(keycode)
    {
        qApp->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_key_press_event_t *>(message);
        // Every xcb event begins with response_type; the high bit marks events sent by a client,
        // so masking it counts those presses as well.
        if ((event->response_type & ~0x80) == XCB_KEY_PRESS && event->detail == keycode)
            ++count;
        // Returning false passes the event on, so the hot key still sees it.
        return false;
    }

    uint8_t keycode;
    int count = 0;
};

struct Counted
{
    int presses = 0;
    std::unique_ptr<HotKey> hotKey;
    // The callback counts into this object's presses; hotKey is null when creation fails.
    Counted(int keyCode, int modifiers)
        : hotKey(HotKey::create(keyCode, modifiers, [this] { ++presses; }))
    {
    }
};

}

class TestHotKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void firesInEveryLockState_data();
    void firesInEveryLockState();
    void onlyTheExactCombinationFires_data();
    void onlyTheExactCombinationFires();
    void aHeldKeyFiresOnce();
    void takenCombinationFailsAndKeepsNothing_data();
    void takenCombinationFailsAndKeepsNothing();
    void releaseUngrabs();
    void followsTheKeyWhenTheMappingChanges();
};

void TestHotKey::initTestCase()
{
    QVERIFY2(X11Connection::connection(), "needs an X server");
    // The NumLock bit comes from the server's modifier map; Xvfb's has one.
    QVERIFY(numLockMask() != 0);
}

void TestHotKey::cleanup()
{
    setLocks(0);
}

void TestHotKey::firesInEveryLockState_data()
{
    QTest::addColumn<uint16_t>("locks");
    QTest::newRow("no lock") << uint16_t(0);
    QTest::newRow("CapsLock on") << uint16_t(XCB_MOD_MASK_LOCK);
    QTest::newRow("NumLock on") << numLockMask();
    QTest::newRow("both on") << uint16_t(XCB_MOD_MASK_LOCK | numLockMask());
}

void TestHotKey::firesInEveryLockState()
{
    QFETCH(uint16_t, locks);
    setLocks(locks);
    Counted altM(kM, kOption);
    QVERIFY(altM.hotKey);

    FakeKeyboard::tap(XK_m, {XK_Alt_L});
    QTRY_COMPARE(altM.presses, 1);
}

void TestHotKey::onlyTheExactCombinationFires_data()
{
    QTest::addColumn<quint32>("keysym");
    QTest::addColumn<QList<quint32>>("modifiers");
    QTest::newRow("M alone") << quint32(XK_m) << QList<quint32>{};
    QTest::newRow("Ctrl+M") << quint32(XK_m) << QList<quint32>{XK_Control_L};
    QTest::newRow("Alt+Shift+M") << quint32(XK_m) << QList<quint32>{XK_Alt_L, XK_Shift_L};
    QTest::newRow("Alt+Super+M") << quint32(XK_m) << QList<quint32>{XK_Alt_L, XK_Super_L};
    QTest::newRow("Alt+N") << quint32(XK_n) << QList<quint32>{XK_Alt_L};
}

void TestHotKey::onlyTheExactCombinationFires()
{
    QFETCH(quint32, keysym);
    QFETCH(QList<quint32>, modifiers);
    Counted altM(kM, kOption);
    Counted sentinel(kN, kCommand);
    // The sentinel on the other key shows when the earlier taps have been handled.
    QVERIFY(altM.hotKey && sentinel.hotKey);

    FakeKeyboard::tap(keysym, modifiers);
    // The server delivers in order: once the later combination has arrived,
    // the earlier one has been seen.
    FakeKeyboard::tap(XK_n, {XK_Control_L});
    QTRY_COMPARE(sentinel.presses, 1);
    QCOMPARE(altM.presses, 0);
}

void TestHotKey::aHeldKeyFiresOnce()
{
    Counted altM(kM, kOption);
    Counted sentinel(kN, kCommand);
    QVERIFY(altM.hotKey && sentinel.hotKey);
    // Counts every press of M the server delivers, whether the hot key fires or not.
    RawPresses raw(FakeKeyboard::keycode(XK_m));

    // Held down, the key repeats: the server sends press after press.
    FakeKeyboard::press(XK_Alt_L);
    FakeKeyboard::press(XK_m);
    // Four or more raw presses mean the server is repeating the held key.
    QTRY_VERIFY_WITH_TIMEOUT(raw.count >= 4, 10000);
    FakeKeyboard::release(XK_m);
    FakeKeyboard::release(XK_Alt_L);
    FakeKeyboard::tap(XK_n, {XK_Control_L});
    QTRY_COMPARE(sentinel.presses, 1);
    // Despite the repeated presses, the hot key fired once.
    QCOMPARE(altM.presses, 1);
}

void TestHotKey::takenCombinationFailsAndKeepsNothing_data()
{
    QTest::addColumn<int>("heldVariant");
    QTest::newRow("plain held") << 0;
    QTest::newRow("CapsLock variant held") << 1;
    QTest::newRow("NumLock variant held") << 2;
    QTest::newRow("both-locks variant held") << 3;
}

void TestHotKey::takenCombinationFailsAndKeepsNothing()
{
    QFETCH(int, heldVariant);
    QList<uint16_t> variants = allLockVariants(altMask());
    // The variant the helper holds is taken out; the other three are checked after the failure.
    const uint16_t held = variants.takeAt(heldVariant);
    Peer holder(QStringLiteral(XPEER), {QStringLiteral("grab"), QStringLiteral("m"), QString::number(held)});
    // An empty prefix matches any line, so this returns the helper's first line whole.
    QCOMPARE(holder.next(QString()), QStringLiteral("held"));

    Counted altM(kM, kOption);
    // One held variant is enough for creation to fail.
    QVERIFY(!altM.hotKey);

    // Every variant the other client does not hold is free again.
    QCOMPARE(grabbedByAnotherClient('m', variants), QStringLiteral("held"));
}

void TestHotKey::releaseUngrabs()
{
    auto altM = std::make_unique<Counted>(kM, kOption);
    QVERIFY(altM->hotKey);
    // While the hot key lives, another client's grab of Alt+M is refused.
    QCOMPARE(grabbedByAnotherClient('m', {altMask()}), QStringLiteral("refused"));

    altM.reset();

    // After destruction, all four lock variants are free again.
    QCOMPARE(grabbedByAnotherClient('m', allLockVariants(altMask())), QStringLiteral("held"));
}

void TestHotKey::followsTheKeyWhenTheMappingChanges()
{
    xcb_connection_t *c = X11Connection::connection();
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // Copies the whole mapping, one row of keysyms_per_keycode entries per keycode, so it can be
    // restored later.
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
    QVERIFY(mapping);
    const int width = mapping->keysyms_per_keycode;
    const QList<xcb_keysym_t> original(xcb_get_keyboard_mapping_keysyms(mapping),
                                       xcb_get_keyboard_mapping_keysyms(mapping) + count * width);
    free(mapping);
    // The keysyms of one keycode; e.g. with min_keycode 8 and width 7, keycode 10 is entries 14 to
    // 20.
    const auto row = [&](int keycode) { return original.mid((keycode - setup->min_keycode) * width, width); };

    const uint8_t oldM = FakeKeyboard::keycode(XK_m);
    int spare = 0;
    // Searches downward for a keycode with no keysyms at all; spare stays 0 when there is none.
    for (int keycode = setup->max_keycode; keycode > setup->min_keycode && !spare; --keycode) {
        const QList<xcb_keysym_t> syms = row(keycode);
        if (std::all_of(syms.cbegin(), syms.cend(), [](xcb_keysym_t s) { return s == 0; }))
            spare = keycode;
    }
    QVERIFY(oldM && spare);

    Counted altM(kM, kOption);
    QVERIFY(altM.hotKey);
    // Waits for X11Keyboard::changed after each change, so later steps see the new mapping.
    const auto remap = [&](uint8_t keycode, const QList<xcb_keysym_t> &syms) {
        QSignalSpy changed(X11Keyboard::instance(), &X11Keyboard::changed);
        xcb_change_keyboard_mapping(c, 1, keycode, uint8_t(width), syms.constData());
        xcb_flush(c);
        return changed.wait();
    };
    // M moves to the spare key.
    const QList<xcb_keysym_t> mRow = row(oldM);
    // First the spare key gets M's keysyms, then the old key loses them, so only the spare key
    // produces M.
    QVERIFY(remap(uint8_t(spare), mRow));
    QVERIFY(remap(oldM, QList<xcb_keysym_t>(width, 0)));
    QCOMPARE(FakeKeyboard::keycode(XK_m), uint8_t(spare));

    // Events go by keycode, so exactly the spare key is pressed.
    FakeKeyboard::post(XCB_KEY_PRESS, FakeKeyboard::keycode(XK_Alt_L));
    FakeKeyboard::post(XCB_KEY_PRESS, uint8_t(spare));
    FakeKeyboard::post(XCB_KEY_RELEASE, uint8_t(spare));
    FakeKeyboard::post(XCB_KEY_RELEASE, FakeKeyboard::keycode(XK_Alt_L));
    QTRY_COMPARE(altM.presses, 1);
    // The grab now sits on the spare key, so another client is refused.
    QCOMPARE(grabbedByAnotherClient('m', {altMask()}), QStringLiteral("refused"));

    // Restores the original mapping; the hot key must follow M back to its old key.
    QVERIFY(remap(oldM, mRow));
    QVERIFY(remap(uint8_t(spare), QList<xcb_keysym_t>(width, 0)));
    FakeKeyboard::tap(XK_m, {XK_Alt_L});
    QTRY_COMPARE(altM.presses, 2);
}

QTEST_MAIN(TestHotKey)
#include "tst_HotKey.moc"
