#include "platform/system/ReduceMotion.h"

#include <QDBusMessage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The desktop's "animations off" through the real gsettings tool with its
// keyfile backend, and through the real settings portal on a private
// session bus, which reads its own GSettings folder.
class TestReduceMotion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fromGSettings_data();
    void fromGSettings();
    void withoutTheSchemaAnimationsStayOn();
    void fromThePortal();
    void followsThePortal();

private:
    // Runs gsettings on the keyfile in `folder`.
    static void gsettings(const QString &folder, const QStringList &arguments);
    static QDBusConnection noBus()
    {
        return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    }

    QTemporaryDir m_own;
    QTemporaryDir m_portals;
    QProcess m_daemon;
    QString m_address;
};

void TestReduceMotion::gsettings(const QString &folder, const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QStringLiteral("gsettings"), arguments);
    QVERIFY(tool.waitForFinished(10000));
    QCOMPARE(tool.exitCode(), 0);
}

void TestReduceMotion::initTestCase()
{
    // A child run without schemas keeps the settings its parent left.
    if (qEnvironmentVariableIsEmpty("QM_WITHOUT_SCHEMA")) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_own.path()));
        qputenv("GSETTINGS_BACKEND", "keyfile");
    }
}

void TestReduceMotion::cleanupTestCase()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

void TestReduceMotion::fromGSettings_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<bool>("reduced");

    const QString group = QStringLiteral("org.gnome.desktop.interface");
    const QString key = QStringLiteral("enable-animations");
    QTest::newRow("animations off") << QStringList{"set", group, key, "false"} << true;
    QTest::newRow("animations on") << QStringList{"set", group, key, "true"} << false;
    QTest::newRow("off again") << QStringList{"set", group, key, "false"} << true;
    QTest::newRow("back to the default") << QStringList{"reset", group, key} << false;
}

void TestReduceMotion::fromGSettings()
{
    QFETCH(QStringList, change);
    QFETCH(bool, reduced);
    gsettings(m_own.path(), change);
    // Another program's change reaches this one through a file monitor.
    QTRY_COMPARE(ReduceMotion(noBus()).isOn(), reduced);
}

void TestReduceMotion::withoutTheSchemaAnimationsStayOn()
{
    if (!qEnvironmentVariableIsEmpty("QM_WITHOUT_SCHEMA")) {
        // The settings say "off", but without the schema nobody can read them.
        QVERIFY(!ReduceMotion(noBus()).isOn());
        return;
    }
    gsettings(m_own.path(), {"set", "org.gnome.desktop.interface", "enable-animations", "false"});
    QTRY_VERIFY(ReduceMotion(noBus()).isOn());

    // GSettings would abort a process asking for a schema it lacks: a child
    // without any schema must come through.
    QTemporaryDir empty;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QM_WITHOUT_SCHEMA"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), empty.path());
    environment.insert(QStringLiteral("GSETTINGS_SCHEMA_DIR"), empty.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("withoutTheSchemaAnimationsStayOn")});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    gsettings(m_own.path(), {"reset", "org.gnome.desktop.interface", "enable-animations"});
    QTRY_VERIFY(!ReduceMotion(noBus()).isOn());
}

void TestReduceMotion::fromThePortal()
{
    // The portal and its GTK backend, activated by the bus, read GSettings
    // in a folder of their own: animations are off there and on here.
    gsettings(m_portals.path(), {"set", "org.gnome.desktop.interface", "enable-animations", "false"});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_portals.path());
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("gnome"));
    m_daemon.setProcessEnvironment(environment);
    m_daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
    QVERIFY(m_daemon.waitForReadyRead(10000));
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("portal"));
    QVERIFY(bus.isConnected());

    // Starting the portal takes longer than a program waits for it.
    QDBusMessage ping = QDBusMessage::createMethodCall(
        "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.DBus.Peer", "Ping");
    const QDBusMessage pong = bus.call(ping, QDBus::Block, 20000);
    QCOMPARE(pong.type(), QDBusMessage::ReplyMessage);

    QVERIFY(ReduceMotion(bus).isOn());
    QVERIFY(!ReduceMotion(noBus()).isOn());
}

void TestReduceMotion::followsThePortal()
{
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("portal"));
    QVERIFY(bus.isConnected());
    ReduceMotion motion(bus);
    QVERIFY(motion.isOn());
    gsettings(m_portals.path(), {"set", "org.gnome.desktop.interface", "enable-animations", "true"});
    QTRY_VERIFY(!motion.isOn());
    gsettings(m_portals.path(), {"set", "org.gnome.desktop.interface", "enable-animations", "false"});
    QTRY_VERIFY(motion.isOn());
}

QTEST_GUILESS_MAIN(TestReduceMotion)
#include "tst_ReduceMotion.moc"
