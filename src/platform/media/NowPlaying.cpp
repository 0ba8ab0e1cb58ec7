/*
 * Runs the now-playing query in a separate perl process. query checks that the bridge library
 * exists, starts perl with arguments() and a fresh environment(), and waits for it to start. It
 * then lets a watchdog end the child while waiting for it to finish. Whatever the child prints on
 * standard output is parsed into a NowPlayingState; a missing library, a failed start or
 * unparseable output gives none and is logged.
 */
#include "NowPlaying.h"

#include "core/log/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <qcoro/qcoroprocess.h>
#include <qcoro/qcorosignal.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kTimeLimit = 3s;
// After the terminate signal, before the kill.
constexpr auto kGrace = 1s;

// libdbus finds no bus without the address; the desktop's usual socket
// stands in when the program was started without one.
QString sessionBusAddress()
{
    // The program's own address wins. Otherwise $XDG_RUNTIME_DIR/bus is used only if it exists as
    // a socket, e.g. /run/user/1000/bus gives unix:path=/run/user/1000/bus. An empty result leaves
    // the child without the variable.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QString socket = runtime + QStringLiteral("/bus");
    struct stat info;
    if (::stat(QFile::encodeName(socket).constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return {};
    return QStringLiteral("unix:path=") + socket;
}

}

QString NowPlaying::installedLibrary()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/quillmere/mediabridge.so");
}

// Made absolute and cleaned, so the bin/../lib path from installedLibrary becomes a plain lib path
// before it is checked and passed on.
NowPlaying::NowPlaying(const QString &library)
    : m_library(QDir::cleanPath(QFileInfo(library).absoluteFilePath()))
{
}

QStringList NowPlaying::arguments()
{
    return {QStringLiteral("-e"),
            QStringLiteral("use DynaLoader; my $h = DynaLoader::dl_load_file($ENV{QM_LIB}, 0) or die "
                           "DynaLoader::dl_error();\nmy $s = DynaLoader::dl_find_symbol($h, \"qm_media_remote\") or "
                           "die \"symbol\"; &{DynaLoader::dl_install_xsub(\"main::qm\", $s)};")};
}

QProcessEnvironment NowPlaying::environment(const QString &library, NowPlayingMode mode, qint32 playerPid)
{
    // Starts empty rather than from the system environment, so only the variables inserted below
    // reach the child.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QM_LIB"), library);
    environment.insert(QStringLiteral("QM_MODE"), modeName(mode));
    const QString bus = sessionBusAddress();
    if (!bus.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    if (playerPid > 0)
        environment.insert(QStringLiteral("QM_PID"), QString::number(playerPid));
    return environment;
}

QCoro::Task<std::optional<NowPlayingState>> NowPlaying::query(NowPlayingMode mode, qint32 playerPid)
{
    if (!QFileInfo(m_library).isFile()) {
        Log::media(QStringLiteral("helper missing at %1").arg(QFileInfo(m_library).path()));
        co_return std::nullopt;
    }

    QProcess child;
    child.setProcessEnvironment(environment(m_library, mode, playerPid));
    child.setStandardInputFile(QProcess::nullDevice());
    // Started or failed to: a failed start never says "started".
    child.start(interpreter, arguments(), QIODevice::ReadOnly);
    if (child.state() == QProcess::Starting)
        co_await qCoro(&child, &QProcess::stateChanged, kTimeLimit);
    if (child.state() != QProcess::Running) {
        Log::media(QStringLiteral("perl failed to start: %1").arg(child.errorString()));
        co_return std::nullopt;
    }
    // A coarse timer may fire early; the child gets its full time.
    QTimer watchdog;
    watchdog.setTimerType(Qt::PreciseTimer);
    watchdog.setSingleShot(true);
    bool terminated = false;
    // The first timeout sends the terminate signal and rearms for kGrace; the second kills. The
    // connection's context is the child, so the connection goes away with it.
    QObject::connect(&watchdog, &QTimer::timeout, &child, [&] {
        if (terminated) {
            child.kill();
            return;
        }
        terminated = true;
        child.terminate();
        watchdog.start(kGrace);
    });
    watchdog.start(kTimeLimit);
    // 3 s + 2 × 1 s = 5 s. That is longer than the terminate at 3 s and the kill at 4 s, so the
    // wait normally ends when the child exits.
    co_await qCoro(child).waitForFinished(kTimeLimit + 2 * kGrace);

    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    std::optional<NowPlayingState> state = NowPlayingState::parse(output);
    if (!state) {
        // A child ended by a signal reports the signal's number.
        Log::media(QStringLiteral("helper gave no answer (%1): %2 %3")
                       .arg(child.exitCode())
                       .arg(output, QString::fromUtf8(child.readAllStandardError())));
    }
    co_return state;
}
