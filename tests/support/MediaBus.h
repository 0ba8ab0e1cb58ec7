#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

#include "ScopedVariable.h"

#include <csignal>
#include <memory>
#include <optional>
#include <vector>

// A session bus of the test's own with real media players on it: mpv with
// its MPRIS plugin, looping a sine tone. start() sets
// DBUS_SESSION_BUS_ADDRESS for this process and its children (the old
// value comes back with the destructor). Players are ended with the bus;
// frozen ones are thawed first.
class MediaBus
{
public:
    // Where Debian's mpv-mpris puts the plugin.
    static inline const QString mprisPlugin = QStringLiteral("/usr/lib/mpv-mpris/mpris.so");
    static constexpr int waitMs = 20000;

    enum class Start { Playing, Paused };

    ~MediaBus()
    {
        for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it)
            end(**it);
        m_bus.reset();
        QDBusConnection::disconnectFromBus(m_connectionName);
        end(m_daemon);
    }

    bool start()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_daemon.waitForReadyRead(waitMs))
            return false;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (m_address.isEmpty())
            return false;
        m_addressVariable.emplace("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        static int connections = 0;
        m_connectionName = QStringLiteral("media-bus-%1").arg(++connections);
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, m_connectionName));
        return m_bus->isConnected();
    }

    QString address() const { return m_address; }

    // Starts mpv on the bus and waits until its MPRIS name is there and it
    // plays (or stands paused). Its pid; 0 when it did not get there.
    // `options` choose the audio output (default: none at all).
    qint64 startPlayer(Start state = Start::Playing, const QStringList &options = {QStringLiteral("--ao=null")})
    {
        QStringList arguments{QStringLiteral("--no-config"), QStringLiteral("--no-terminal"),
                              QStringLiteral("--script=") + mprisPlugin, QStringLiteral("--idle=no"),
                              QStringLiteral("--loop"), QStringLiteral("--no-video")};
        if (state == Start::Paused)
            arguments << QStringLiteral("--pause");
        arguments << options << QStringLiteral("av://lavfi:sine");
        const qint64 pid = startProcess(QStringLiteral("mpv"), arguments);
        const QString status = state == Start::Playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
        return pid != 0 && waitForStatus(pid, status) ? pid : 0;
    }

    // Starts another program on the bus and waits until it owns an MPRIS
    // name. Its pid; 0 when it did not get there.
    qint64 startProcess(const QString &program, const QStringList &arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, arguments);
        if (!process->waitForStarted(waitMs))
            return 0;
        const qint64 pid = process->processId();
        m_processes.push_back(std::move(process));
        const bool named = QTest::qWaitFor([&] { return !namesOf(pid).isEmpty(); }, waitMs);
        return named ? pid : 0;
    }

    // The MPRIS names that process `pid` owns, sorted.
    QStringList namesOf(qint64 pid)
    {
        QStringList names;
        const QDBusMessage list = call(busMessage(QStringLiteral("ListNames")));
        for (const QString &name : list.arguments().value(0).toStringList()) {
            if (!name.startsWith(QStringLiteral("org.mpris.MediaPlayer2.")))
                continue;
            QDBusMessage ask = busMessage(QStringLiteral("GetConnectionUnixProcessID"));
            ask << name;
            if (call(ask).arguments().value(0).toUInt() == pid)
                names << name;
        }
        names.sort();
        return names;
    }

    // The PlaybackStatus of the player `pid` ("Playing", "Paused",
    // "Stopped"); empty when it has no name or does not answer.
    QString status(qint64 pid)
    {
        const QStringList names = namesOf(pid);
        if (names.isEmpty())
            return {};
        QDBusMessage get = QDBusMessage::createMethodCall(names.first(), QStringLiteral("/org/mpris/MediaPlayer2"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
        return call(get).arguments().value(0).value<QDBusVariant>().variant().toString();
    }

    // Calls a method of the player's MPRIS Player interface ("Play",
    // "Pause"), as the user's own controls would; true when it answered.
    bool control(qint64 pid, const QString &method)
    {
        const QStringList names = namesOf(pid);
        if (names.isEmpty())
            return false;
        const QDBusMessage command = QDBusMessage::createMethodCall(
            names.first(), QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.mpris.MediaPlayer2.Player"),
            method);
        return call(command).type() == QDBusMessage::ReplyMessage;
    }

    bool waitForStatus(qint64 pid, const QString &wanted)
    {
        return QTest::qWaitFor([&] { return status(pid) == wanted; }, waitMs);
    }

    // SIGSTOP: the player keeps its names but answers nothing.
    void freeze(qint64 pid)
    {
        ::kill(pid_t(pid), SIGSTOP);
        m_frozen.push_back(pid);
    }

    // Ends one of the started programs; it leaves the bus.
    void stop(qint64 pid)
    {
        for (auto &process : m_processes) {
            if (process->processId() == pid)
                end(*process);
        }
    }

private:
    static QDBusMessage busMessage(const QString &method)
    {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                              QStringLiteral("/org/freedesktop/DBus"),
                                              QStringLiteral("org.freedesktop.DBus"), method);
    }

    QDBusMessage call(const QDBusMessage &message) { return m_bus->call(message, QDBus::Block, 2000); }

    void end(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        if (std::find(m_frozen.begin(), m_frozen.end(), process.processId()) != m_frozen.end())
            ::kill(pid_t(process.processId()), SIGCONT);
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    std::optional<ScopedVariable> m_addressVariable;
    QProcess m_daemon;
    QString m_address;
    QString m_connectionName;
    std::unique_ptr<QDBusConnection> m_bus;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    std::vector<qint64> m_frozen;
};
