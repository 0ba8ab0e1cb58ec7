/*
 * Hands out the GUI's own X connection through Qt's native interface, both as Xlib and as xcb, and
 * caches interned atoms for the rest of the run.
 */
#include "X11Connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QtGui/qguiapplication_platform.h>

#include "platform/x11/XcbReply.h"

#include <X11/Xlib.h>

namespace {

QNativeInterface::QX11Application *x11()
{
    // Null before the application object exists or on a platform other than X11.
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

}

namespace X11Connection {

Display *display()
{
    auto *app = x11();
    return app ? app->display() : nullptr;
}

xcb_connection_t *connection()
{
    auto *app = x11();
    return app ? app->connection() : nullptr;
}

uint32_t rootWindow()
{
    Display *dpy = display();
    return dpy ? uint32_t(DefaultRootWindow(dpy)) : 0;
}

uint32_t atom(const char *name)
{
    static QHash<QByteArray, uint32_t> atoms;
    const QByteArray key(name);
    if (const auto found = atoms.constFind(key); found != atoms.cend())
        return *found;
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    const auto reply = xcbReply(xcb_intern_atom_reply, c, xcb_intern_atom(c, false, uint16_t(key.size()), key.constData()));
    // A failed request is not cached, so the next call asks again.
    if (!reply)
        return 0;
    atoms.insert(key, reply->atom);
    return reply->atom;
}

}
