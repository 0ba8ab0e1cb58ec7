#pragma once

#include <QtGlobal>
#include <optional>

// The application in front: its window and, where it can be known, its
// process. A focus session remembers one as its paste target.
struct FrontmostApplication
{
    quint32 window = 0;
    std::optional<qint64> pid;

    // The same application: the same process when both are known, otherwise
    // the same window.
    bool isSameApplication(const FrontmostApplication &other) const;
    bool isThisProgram() const;

    // A window's process. The client's own _NET_WM_PID counts when it was
    // set on this machine and the X server's record of the connection (XRes)
    // does not contradict it; otherwise the server's record, which a client
    // cannot forge and which is right also for sandboxed clients.
    static std::optional<qint64> processId(std::optional<qint64> netWmPid, bool setOnThisMachine,
                                           std::optional<qint64> serverPid);

    friend bool operator==(const FrontmostApplication &, const FrontmostApplication &) = default;
};
