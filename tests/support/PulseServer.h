#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <vector>

// A sound server of the test's own: PulseAudio with one null sink as the
// default output, on a private socket that this process and its children
// reach through PULSE_SERVER. What the sink plays is recorded from its
// monitor with parec, as mono 32-bit float at `recordRate`.
class PulseServer
{
public:
    static constexpr int recordRate = 48000;
    static inline const QString sinkName = QStringLiteral("quillmere_test");

    PulseServer()
    {
        QObject::connect(&m_recorder, &QProcess::readyReadStandardOutput, &m_recorder,
                         [this] {
                             m_recorded += m_recorder.readAllStandardOutput();
                             m_arrivals.push_back({recordedSamples(), std::chrono::steady_clock::now()});
                         });
    }

    ~PulseServer()
    {
        stopRecording();
        stop();
    }

    QString address() const { return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native")); }

    // The daemon's process, for tests that stop it in its tracks.
    qint64 processId() const { return m_daemon.processId(); }

    // Starts the daemon and waits until it answers; sets PULSE_SERVER.
    bool start()
    {
        const QString script = m_dir.filePath(QStringLiteral("default.pa"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("load-module module-null-sink sink_name=%1\n"
                                  "set-default-sink %1\n"
                                  "load-module module-native-protocol-unix auth-anonymous=1 socket=%2\n")
                       .arg(sinkName, m_dir.filePath(QStringLiteral("native")))
                       .toUtf8());
        file.close();
        QDir(m_dir.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                           | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
        env.remove(QStringLiteral("PULSE_SERVER"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_daemon.setProcessEnvironment(env);
        m_daemon.setStandardErrorFile(m_dir.filePath(QStringLiteral("daemon.log")));
        m_daemon.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("-F"), script});
        if (!m_daemon.waitForStarted(5000))
            return false;
        qputenv("PULSE_SERVER", address().toUtf8());
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (pactl({QStringLiteral("info")}).contains(sinkName.toUtf8()))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    void stop()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    // Runs pactl against this server; its standard output, empty on failure.
    QByteArray pactl(const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), address());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("pactl"), arguments);
        if (!process.waitForFinished(10000) || process.exitCode() != 0)
            return {};
        return process.readAllStandardOutput();
    }

    // The raw volume of each of the sink's channels, where 65536 is full
    // level; empty when pactl cannot tell.
    QList<uint> sinkVolume(const QString &sink = sinkName) const
    {
        // "Volume: front-left: 52429 /  80% / -5.81 dB,   front-right: …"
        static const QRegularExpression raw(QStringLiteral("(\\d+) /\\s*\\d+%"));
        QList<uint> values;
        const QString text = QString::fromUtf8(pactl({QStringLiteral("get-sink-volume"), sink}));
        for (const QRegularExpressionMatch &match : raw.globalMatch(text))
            values << match.captured(1).toUInt();
        return values;
    }

    // Sets each channel's raw volume, as another program would.
    void setSinkVolume(const QList<uint> &raw, const QString &sink = sinkName) const
    {
        QStringList arguments{QStringLiteral("set-sink-volume"), sink};
        for (const uint value : raw)
            arguments << QString::number(value);
        pactl(arguments);
    }

    // Records from now until stopRecording().
    bool startRecording()
    {
        // One left running by a test that gave up is ended first.
        stopRecording();
        m_arrivals.clear();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), address());
        m_recorder.setProcessEnvironment(env);
        m_recorder.start(QStringLiteral("parec"),
                         {QStringLiteral("--raw"), QStringLiteral("--format=float32le"), QStringLiteral("--channels=1"),
                          QStringLiteral("--rate=%1").arg(recordRate), QStringLiteral("--latency-msec=10"),
                          QStringLiteral("-d"), sinkName + QStringLiteral(".monitor")});
        if (!m_recorder.waitForStarted(5000))
            return false;
        // The monitor delivers only once the stream is set up.
        QDeadlineTimer deadline(5000);
        while (m_recorded.isEmpty() && !deadline.hasExpired())
            QTest::qWait(10);
        return !m_recorded.isEmpty();
    }

    // The samples recorded since startRecording().
    std::vector<float> stopRecording()
    {
        if (m_recorder.state() != QProcess::NotRunning) {
            m_recorded += m_recorder.readAllStandardOutput();
            m_recorder.terminate();
            m_recorder.waitForFinished(5000);
            m_recorded += m_recorder.readAllStandardOutput();
        }
        std::vector<float> samples(m_recorded.size() / sizeof(float));
        std::memcpy(samples.data(), m_recorded.constData(), samples.size() * sizeof(float));
        m_recorded.clear();
        return samples;
    }

    // Samples recorded so far, without stopping.
    qsizetype recordedSamples() const { return m_recorded.size() / qsizetype(sizeof(float)); }

    // When the pieces of the latest recording came in: the samples recorded
    // by then, and the time. A sample's own time is at most its arrival.
    struct Arrival
    {
        qsizetype samples;
        std::chrono::steady_clock::time_point at;
    };
    const std::vector<Arrival> &arrivals() const { return m_arrivals; }

    qint64 daemonPid() const { return m_daemon.processId(); }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_recorder;
    QByteArray m_recorded;
    std::vector<Arrival> m_arrivals;
};
