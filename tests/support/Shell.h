#pragma once

#include <QProcess>
#include <QTest>

// Runs a shell command as another program would, and waits for it; "$1"
// in the command is `argument`.
inline void shell(const QString &command, const QString &argument)
{
    QProcess process;
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), command, QStringLiteral("sh"), argument});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
}
