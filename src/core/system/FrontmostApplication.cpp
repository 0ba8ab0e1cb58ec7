/*
 * Compares remembered front applications, and picks a window's process id from the value the
 * client set and the value the X server reports.
 */
#include "FrontmostApplication.h"

#include <QCoreApplication>

bool FrontmostApplication::isSameApplication(const FrontmostApplication &other) const
{
    if (pid && other.pid)
        return *pid == *other.pid;
    return window == other.window;
}

bool FrontmostApplication::isThisProgram() const
{
    // A missing pid never equals the running program's pid, so an application whose process is
    // unknown never counts as this program.
    return pid == QCoreApplication::applicationPid();
}

std::optional<qint64> FrontmostApplication::processId(std::optional<qint64> netWmPid, bool setOnThisMachine,
                                                      std::optional<qint64> serverPid)
{
    if (netWmPid && setOnThisMachine && (!serverPid || *serverPid == *netWmPid))
        return netWmPid;
    return serverPid;
}
