#include "platform/delivery/TextInserter.h"
#include "platform/system/ActiveWindow.h"
#include "platform/system/XTestTrust.h"
#include "platform/x11/X11Connection.h"
#include "support/FakeKeyboard.h"
#include "support/Desktop.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <X11/keysym.h>
#include <sys/resource.h>
#include <xcb/xcb.h>

namespace {

const QString kText = QStringLiteral("Gr\u00FC\u00DFe aus dem Fokus\nzweite Zeile");
const QString kTextAsPrinted = QStringLiteral("Gr\u00FC\u00DFe aus dem Fokus\\nzweite Zeile");


}

class TestTextInserter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void pastesIntoTheTargetAndPutsTheClipboardBack();
    void newerContentsWin();
    void emptyClipboardIsPutBackEmpty();
    void waitsUntilModifiersAreReleased();
    void targetThatNeverBecomesActiveGetsNothing();
    void muteClipboardOwnerHoldsNothingUp();
    void anEventNobodyAwaitsCostsNothing();

private:
    XTestTrust m_trust;
};

void TestTextInserter::init()
{
    QVERIFY(QTest::qWaitFor(noWindowsLeft, 5000));
}

void TestTextInserter::initTestCase()
{
    QVERIFY2(X11Connection::connection(), "needs an X server");
    QVERIFY2(m_trust.isTrusted(), "needs XTEST");
}

void TestTextInserter::pastesIntoTheTargetAndPutsTheClipboardBack()
{
    Peer owner(QStringLiteral(CLIPBOARD_PEER), {QStringLiteral("own")});
    QVERIFY(owner.next(QStringLiteral("owning")));
    QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));
    Peer target(QStringLiteral(PASTE_TARGET), {QStringLiteral("target")});
    Peer other(QStringLiteral(PASTE_TARGET), {QStringLiteral("other")});
    const uint32_t targetWindow = windowOf(target);
    const uint32_t otherWindow = windowOf(other);
    // The target is behind another window: the delivery brings it back.
    QVERIFY(bringToFront(targetWindow));
    QVERIFY(bringToFront(otherWindow));

    TextInserter inserter(m_trust);
    QSignalSpy restored(&inserter, &TextInserter::restoreFinished);
    QCOMPARE(QCoro::waitFor(inserter.insert(kText, targetWindow)), TextInserter::Outcome::Pasted);

    QCOMPARE(target.next(QStringLiteral("text ")), kTextAsPrinted);
    // While it was pasted, the text was marked for clipboard histories.
    QCOMPARE(target.next(QStringLiteral("hint ")), QStringLiteral("secret"));

    QVERIFY(restored.wait());
    QCOMPARE(restored.first().first().toBool(), true);
    const QStringList seen = clipboardAsSeenByAnotherClient();
    QVERIFY2(seen.contains(QStringLiteral("text kept string")), qPrintable(seen.join('|')));
    QVERIFY2(seen.contains(QStringLiteral("image 4x3 #ff0000")), qPrintable(seen.join('|')));
    QVERIFY2(!seen.contains(QStringLiteral("hint secret")), qPrintable(seen.join('|')));
}

void TestTextInserter::newerContentsWin()
{
    Peer owner(QStringLiteral(CLIPBOARD_PEER), {QStringLiteral("own")});
    QVERIFY(owner.next(QStringLiteral("owning")));
    QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));
    // The target copies something of its own right after the paste, well
    // within the 0.6 s.
    Peer target(QStringLiteral(PASTE_TARGET), {QStringLiteral("target"), QStringLiteral("--copy-on-paste"),
                                               QStringLiteral("newer")});
    const uint32_t targetWindow = windowOf(target);
    QVERIFY(bringToFront(targetWindow));

    TextInserter inserter(m_trust);
    QSignalSpy restored(&inserter, &TextInserter::restoreFinished);
    QCOMPARE(QCoro::waitFor(inserter.insert(kText, targetWindow)), TextInserter::Outcome::Pasted);
    QCOMPARE(target.next(QStringLiteral("text ")), kTextAsPrinted);
    QVERIFY(target.next(QStringLiteral("copied")));

    QVERIFY(restored.wait());
    QCOMPARE(restored.first().first().toBool(), false);
    const QStringList seen = clipboardAsSeenByAnotherClient();
    QVERIFY2(seen.contains(QStringLiteral("text newer")), qPrintable(seen.join('|')));
    QVERIFY2(!seen.contains(QStringLiteral("image 4x3 #ff0000")), qPrintable(seen.join('|')));
}

void TestTextInserter::emptyClipboardIsPutBackEmpty()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("gone"));
    clipboard->clear();
    QCOMPARE(clipboardAsSeenByAnotherClient(), QStringList{QStringLiteral("done")});
    Peer target(QStringLiteral(PASTE_TARGET), {QStringLiteral("target")});
    const uint32_t targetWindow = windowOf(target);
    QVERIFY(bringToFront(targetWindow));

    TextInserter inserter(m_trust);
    QSignalSpy restored(&inserter, &TextInserter::restoreFinished);
    QCOMPARE(QCoro::waitFor(inserter.insert(kText, targetWindow)), TextInserter::Outcome::Pasted);
    QCOMPARE(target.next(QStringLiteral("text ")), kTextAsPrinted);

    QVERIFY(restored.wait());
    QCOMPARE(restored.first().first().toBool(), true);
    QCOMPARE(clipboardAsSeenByAnotherClient(), QStringList{QStringLiteral("done")});
}

void TestTextInserter::waitsUntilModifiersAreReleased()
{
    Peer target(QStringLiteral(PASTE_TARGET), {QStringLiteral("target")});
    const uint32_t targetWindow = windowOf(target);
    QVERIFY(bringToFront(targetWindow));

    TextInserter inserter(m_trust);
    // Alt still down from the hot key: Ctrl+V now would arrive as Ctrl+Alt+V,
    // which pastes nothing.
    FakeKeyboard::press(XK_Alt_L);
    QCoro::Task<TextInserter::Outcome> delivery = inserter.insert(kText, targetWindow);
    QTest::qWait(300);
    QVERIFY(!delivery.isReady());
    FakeKeyboard::release(XK_Alt_L);

    QCOMPARE(QCoro::waitFor(delivery), TextInserter::Outcome::Pasted);
    QCOMPARE(target.next(QStringLiteral("text ")), kTextAsPrinted);
}

void TestTextInserter::targetThatNeverBecomesActiveGetsNothing()
{
    Peer hidden(QStringLiteral(PASTE_TARGET), {QStringLiteral("hidden"), QStringLiteral("--hidden")});
    Peer front(QStringLiteral(PASTE_TARGET), {QStringLiteral("front")});
    const uint32_t hiddenWindow = windowOf(hidden);
    const uint32_t frontWindow = windowOf(front);
    QVERIFY(bringToFront(frontWindow));

    TextInserter inserter(m_trust);
    QCOMPARE(QCoro::waitFor(inserter.insert(kText, hiddenWindow)), TextInserter::Outcome::TargetNotActive);

    // Keys arrive in order: had anything been pasted into the window in
    // front, it would show before this key.
    FakeKeyboard::tap(XK_x);
    QCOMPARE(front.next(QStringLiteral("text ")), QStringLiteral("x"));
    const QStringList seen = clipboardAsSeenByAnotherClient();
    QVERIFY2(seen.contains(QStringLiteral("text ") + kText.section(QLatin1Char('\n'), 0, 0)), qPrintable(seen.join('|')));
}

// An owner that takes the clipboard and never answers: the paste goes ahead
// once the budget is spent, the program answers all the while, and our
// text stays on the clipboard since there is nothing to put back.
void TestTextInserter::muteClipboardOwnerHoldsNothingUp()
{
    Peer owner(QStringLiteral(XPEER), {QStringLiteral("mute-clipboard")});
    QVERIFY(owner.next(QStringLiteral("owning")));
    Peer target(QStringLiteral(PASTE_TARGET), {QStringLiteral("target")});
    const uint32_t targetWindow = windowOf(target);
    QVERIFY(bringToFront(targetWindow));

    TextInserter inserter(m_trust);
    QSignalSpy restored(&inserter, &TextInserter::restoreFinished);
    int ticks = 0;
    QTimer heartbeat;
    connect(&heartbeat, &QTimer::timeout, this, [&] { ++ticks; });
    heartbeat.start(20);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(QCoro::waitFor(inserter.insert(kText, targetWindow)), TextInserter::Outcome::Pasted);
    const qint64 took = clock.elapsed();
    qInfo("pasted %lld ms after the request, with a mute clipboard owner", took);
    // The event loop ran through the whole wait for the owner.
    QVERIFY2(ticks >= int(took / 20 / 3), qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(took)));
    QCOMPARE(target.next(QStringLiteral("text ")), kTextAsPrinted);

    QVERIFY(restored.wait());
    QCOMPARE(restored.first().first().toBool(), false);
    const QStringList seen = clipboardAsSeenByAnotherClient();
    QVERIFY2(seen.contains(QStringLiteral("text ") + kText.section(QLatin1Char('\n'), 0, 0)), qPrintable(seen.join('|')));
}

namespace {

// CPU time of this process so far, in milliseconds.
qint64 cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

}

// The clipboard is read over a connection of the inserter's own; what the
// server sends there between reads (here: every client hears of a keyboard
// mapping change) must not keep the program busy.
void TestTextInserter::anEventNobodyAwaitsCostsNothing()
{
    TextInserter inserter(m_trust);
    xcb_connection_t *c = X11Connection::connection();
    const xcb_keycode_t first = xcb_get_setup(c)->min_keycode;
    auto *mapping = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, 1), nullptr);
    QVERIFY(mapping);
    // The same symbols again: nothing changes, but every client is told.
    xcb_change_keyboard_mapping(c, 1, first, mapping->keysyms_per_keycode,
                                xcb_get_keyboard_mapping_keysyms(mapping));
    std::free(mapping);
    xcb_flush(c);

    const qint64 before = cpuMs();
    QTest::qWait(500);
    const qint64 spent = cpuMs() - before;
    QVERIFY2(spent < 200, qPrintable(QStringLiteral("%1 ms of CPU in 500 ms of rest").arg(spent)));
}

QTEST_MAIN(TestTextInserter)
#include "tst_TextInserter.moc"
