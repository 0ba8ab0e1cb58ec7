#pragma once

#include <QProcess>
#include <QStringList>
#include <QTest>
#include <optional>

// A helper program the test talks to line by line. Waiting always runs the
// event loop: the helper may need this process to answer a clipboard
// request before it can go on.
class Peer
{
public:
    Peer(const QString &program, const QStringList &arguments)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { readLines(); });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
    }

    ~Peer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(2000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }

    qint64 pid() const { return m_process.processId(); }

    // The rest of the next line that starts with `prefix`; empty when none
    // comes within `timeout` ms.
    std::optional<QString> next(const QString &prefix, int timeout = 10000)
    {
        std::optional<QString> found;
        (void)QTest::qWaitFor([&] {
            for (; m_read < m_lines.size(); ++m_read) {
                if (m_lines.at(m_read).startsWith(prefix)) {
                    found = m_lines.at(m_read++).mid(prefix.size());
                    return true;
                }
            }
            return false;
        }, timeout);
        return found;
    }

    // Waits for the program to exit and returns all it printed.
    QStringList finish(int timeout = 10000)
    {
        (void)QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, timeout);
        readLines();
        return m_lines;
    }

private:
    void readLines()
    {
        while (m_process.canReadLine())
            m_lines.append(QString::fromUtf8(m_process.readLine()).chopped(1));
    }

    QProcess m_process;
    QStringList m_lines;
    qsizetype m_read = 0;
};
