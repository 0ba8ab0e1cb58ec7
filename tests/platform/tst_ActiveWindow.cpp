/*
 * Tests the active-window queries against a real X server. Helper programs open windows, the
 * support code brings one of them to the front, and ActiveWindow must report that window and the
 * id of the process that owns it. What counts as the owning process depends on whether the server
 * offers the X resource extension, which is checked per data row. Each test function first waits
 * until the windows of the previous one are gone, and helpers end when their Peer goes out of
 * scope.
 */
#include "platform/system/ActiveWindow.h"
#include "platform/x11/X11Connection.h"
#include "support/Desktop.h"

#include <QGuiApplication>
#include <QSysInfo>
#include <QTest>
#include <QWindow>

#include <xcb/res.h>

// Lets QTest print a FrontmostApplication when a comparison fails; QTest frees the returned
// string, hence qstrdup. Example: window 4194305 without a pid prints "window 4194305, pid none".
char *toString(const std::optional<FrontmostApplication> &app)
{
    if (!app)
        return qstrdup("none");
    return qstrdup(QStringLiteral("window %1, pid %2")
                       .arg(app->window)
                       .arg(app->pid ? QString::number(*app->pid) : QStringLiteral("none"))
                       .toUtf8());
}

namespace {

// The suite also runs on a server without the X resource extension.
bool serverKnowsClientPids()
{
    // Null when the query fails, and present is zero when the server lacks the extension; either
    // way the test expects the pid the window claims.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(X11Connection::connection(), &xcb_res_id);
    return extension && extension->present;
}

}

class TestActiveWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void processOfTheActiveWindow_data();
    void processOfTheActiveWindow();
    void activatesAWindow();
    void frontmostIncludesOwnOrdinaryWindows();
};

void TestActiveWindow::init()
{
    // Before each test function, waits up to 5 s for noWindowsLeft, so windows from the previous
    // function cannot become the active window.
    QVERIFY(QTest::qWaitFor(noWindowsLeft, 5000));
}

void TestActiveWindow::initTestCase()
{
    // Without a display connection the whole suite stops here.
    QVERIFY2(X11Connection::connection(), "needs an X server");
}

void TestActiveWindow::processOfTheActiveWindow_data()
{
    // Arguments for the helper's window command; "PEER" in them stands for the helper's own pid.
    QTest::addColumn<QStringList>("properties");
    QTest::addColumn<QString>("withServerRecord");
    QTest::addColumn<QString>("withoutServerRecord");

    // "peer": the window's own process; "1": the pid the window claims.
    const QString here = QSysInfo::machineHostName();
    // With the server's record the real process always wins, so every row expects "peer"; without
    // it the claim is used only when its machine matches this host or is absent.
    QTest::newRow("no _NET_WM_PID") << QStringList{} << "peer" << "none";
    QTest::newRow("true _NET_WM_PID") << QStringList{"--pid", "PEER", "--machine", here} << "peer" << "peer";
    QTest::newRow("true _NET_WM_PID, no machine") << QStringList{"--pid", "PEER"} << "peer" << "peer";
    // A false claim of pid 1 is believed only when the server has no record to contradict it.
    QTest::newRow("false _NET_WM_PID") << QStringList{"--pid", "1", "--machine", here} << "peer" << "1";
    // A claim made for another host names no process here, so without the server record there is
    // no pid.
    QTest::newRow("_NET_WM_PID of another machine")
        << QStringList{"--pid", "PEER", "--machine", "elsewhere.example"} << "peer" << "none";
}

void TestActiveWindow::processOfTheActiveWindow()
{
    QFETCH(QStringList, properties);
    QFETCH(QString, withServerRecord);
    QFETCH(QString, withoutServerRecord);

    // The helper's pid is only known once it runs, so it learns it from a
    // shell that replaces itself with the helper.
    const QString command = QStringLiteral("exec \"%1\" window %2")
                                .arg(QStringLiteral(XPEER), properties.join(QLatin1Char(' ')).replace(
                                                                 QStringLiteral("PEER"), QStringLiteral("$$")));
    // Inside sh -c, "$$" expands to the shell's pid and exec keeps that pid for the helper, so
    // "--pid $$" equals peer.pid().
    Peer peer(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    const uint32_t window = windowOf(peer);
    QVERIFY(window);
    QVERIFY(bringToFront(window));

    const QString expected = serverKnowsClientPids() ? withServerRecord : withoutServerRecord;
    const std::optional<FrontmostApplication> current = ActiveWindow::current();
    QVERIFY(current);
    QCOMPARE(current->window, window);
    if (expected == QLatin1String("none"))
        QCOMPARE(current->pid, std::nullopt);
    else
        QCOMPARE(current->pid, std::optional<qint64>(expected == QLatin1String("peer") ? peer.pid() : expected.toLongLong()));
}

void TestActiveWindow::activatesAWindow()
{
    Peer first(QStringLiteral(PASTE_TARGET), {QStringLiteral("first")});
    Peer second(QStringLiteral(PASTE_TARGET), {QStringLiteral("second")});
    const uint32_t firstWindow = windowOf(first);
    const uint32_t secondWindow = windowOf(second);
    QVERIFY(bringToFront(firstWindow));
    // The second window ends in front, so activating the first must actually change the active
    // window.
    QVERIFY(bringToFront(secondWindow));

    ActiveWindow::activate(firstWindow);
    // QTRY_VERIFY retries, since the window manager applies the activation later.
    QTRY_VERIFY(ActiveWindow::isInFront(firstWindow));
    QCOMPARE(ActiveWindow::current(), (FrontmostApplication{firstWindow, first.pid()}));
}

void TestActiveWindow::frontmostIncludesOwnOrdinaryWindows()
{
    ActiveWindow tracker;
    Peer other(QStringLiteral(PASTE_TARGET), {QStringLiteral("other")});
    const uint32_t otherWindow = windowOf(other);
    const FrontmostApplication otherApp{otherWindow, other.pid()};
    QVERIFY(bringToFront(otherWindow));
    // The tracker follows the front window over time; QTRY_COMPARE gives it time to notice each
    // change.
    QTRY_COMPARE(tracker.frontmost(), otherApp);
    QVERIFY(!tracker.frontmost()->isThisProgram());

    // An ordinary window of the program (the tour's) is a target like any other.
    QWindow own;
    own.resize(200, 100);
    own.show();
    QVERIFY(bringToFront(uint32_t(own.winId())));
    // A window of this test process carries this process's pid.
    QTRY_COMPARE(tracker.frontmost(), (FrontmostApplication{uint32_t(own.winId()), QCoreApplication::applicationPid()}));
    QVERIFY(tracker.frontmost()->isThisProgram());

    Peer next(QStringLiteral(PASTE_TARGET), {QStringLiteral("next")});
    const uint32_t nextWindow = windowOf(next);
    QVERIFY(bringToFront(nextWindow));
    QTRY_COMPARE(tracker.frontmost(), (FrontmostApplication{nextWindow, next.pid()}));
    // Two helpers of the same program are still different applications, because their pids differ.
    QVERIFY(!tracker.frontmost()->isSameApplication(otherApp));
}

QTEST_MAIN(TestActiveWindow)
#include "tst_ActiveWindow.moc"
