/*
 * Decides from the environment whether Qt would use X11, and if so opens and closes a test
 * connection to DISPLAY, returning a reason when it is unset or the connection fails.
 */
#include "DisplayProbe.h"

#include <xcb/xcb.h>

namespace DisplayProbe {

std::optional<QString> unreachable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return std::nullopt;
    // No platform named and a Wayland display set counts as a Wayland session.
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return std::nullopt;
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("DISPLAY ist nicht gesetzt");
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    // xcb_connect returns a connection object even on error, so it is disconnected either way.
    xcb_disconnect(connection);
    if (!failed)
        return std::nullopt;
    return QStringLiteral("DISPLAY=%1 antwortet nicht").arg(QString::fromLocal8Bit(display));
}

}
