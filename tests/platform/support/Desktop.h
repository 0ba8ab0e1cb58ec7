#pragma once

#include "platform/system/ActiveWindow.h"
#include "platform/x11/X11Connection.h"
#include "support/Peer.h"

#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

// What the tests ask of the desktop and of the other clients on it.

// The window a helper program announces with "window ID".
inline uint32_t windowOf(Peer &peer)
{
    return peer.next(QStringLiteral("window ")).value_or(QString()).toUInt();
}

// Asks until the window manager has made the window active: a window that
// is still being mapped lets the first request go by.
inline bool bringToFront(uint32_t window)
{
    return QTest::qWaitFor([window] {
        if (ActiveWindow::isInFront(window))
            return true;
        ActiveWindow::activate(window);
        return false;
    }, 5000);
}

// Whether the window manager manages no window any more: the windows of
// helpers that have ended are gone, and none of them can take the focus
// from a later test.
inline bool noWindowsLeft()
{
    xcb_connection_t *c = X11Connection::connection();
    const xcb_atom_t clientList = X11Connection::atom("_NET_CLIENT_LIST");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, false, X11Connection::rootWindow(), clientList, XCB_ATOM_WINDOW, 0, 1024), nullptr);
    const bool empty = !reply || xcb_get_property_value_length(reply) == 0;
    std::free(reply);
    return empty;
}

// What another client sees on the clipboard now.
inline QStringList clipboardAsSeenByAnotherClient()
{
    Peer reader(QStringLiteral(CLIPBOARD_PEER), {QStringLiteral("read")});
    return reader.finish();
}

// Another client tries to grab the key that types `key` with each mask:
// "held" when it got every one, "refused" otherwise.
inline QString grabbedByAnotherClient(char key, const QList<uint16_t> &masks)
{
    QStringList arguments{QStringLiteral("grab"), QString(QLatin1Char(key))};
    for (uint16_t mask : masks)
        arguments << QString::number(mask);
    Peer peer(QStringLiteral(XPEER), arguments);
    return peer.next(QString()).value_or(QStringLiteral("no answer"));
}
