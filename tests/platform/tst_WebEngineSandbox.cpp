/*
 * Tests WebEngineSandbox: the rule mustSwitchOff uses to decide from a uid and an environment, and
 * what prepare does in this process. By the cases, only uid 0 calls for switching off, and not
 * when QTWEBENGINE_DISABLE_SANDBOX is present or QTWEBENGINE_CHROMIUM_FLAGS already holds
 * --no-sandbox as a whole flag. prepare is called twice to show it sets the variable and logs just
 * once.
 */
#include "platform/app/WebEngineSandbox.h"
#include "support/LogLines.h"

#include <QTest>

#include <unistd.h>

class tst_WebEngineSandbox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mustSwitchOff_data()
    {
        QTest::addColumn<uint>("uid");
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<bool>("switchOff");
        QTest::newRow("root") << 0u << QStringList{QStringLiteral("HOME=/root")} << true;
        QTest::newRow("user") << 1000u << QStringList{} << false;
        QTest::newRow("user asking for it") << 1000u << QStringList{QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--x")} << false;
        QTest::newRow("root, already off") << 0u << QStringList{QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")} << false;
        // Only the presence of the variable counts; an empty value still means it is already off.
        QTest::newRow("root, off with any value") << 0u << QStringList{QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=")} << false;
        QTest::newRow("root, off by flag") << 0u
                                           << QStringList{QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox")}
                                           << false;
        // --no-sandboxing must not pass for --no-sandbox; flags match whole, not by prefix.
        QTest::newRow("root, other flags") << 0u
                                           << QStringList{QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--no-sandboxing --disable-gpu")}
                                           << true;
    }
    void mustSwitchOff()
    {
        QFETCH(uint, uid);
        QFETCH(QStringList, environment);
        QFETCH(bool, switchOff);
        QProcessEnvironment env;
        // The entry is split at the first '=', and everything after it stays the value, so a value
        // holding '=' survives intact.
        for (const QString &entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        QCOMPARE(WebEngineSandbox::mustSwitchOff(uid, env), switchOff);
    }

    // For this process: switched off once, with one line, only when due.
    void prepare()
    {
        // Both are cleared so that whether a switch-off is due depends on the effective uid alone.
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        const bool due = WebEngineSandbox::mustSwitchOff(geteuid(), QProcessEnvironment::systemEnvironment());
        LogLines log("app.quillmere.Quillmere");
        WebEngineSandbox::prepare();
        WebEngineSandbox::prepare();
        QCOMPARE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), due);
        QCOMPARE(log.lines().size(), due ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(tst_WebEngineSandbox)
#include "tst_WebEngineSandbox.moc"
