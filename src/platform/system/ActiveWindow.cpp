/*
 * Follows which top-level window the window manager marks active through the _NET_ACTIVE_WINDOW
 * root property. The constructor adds property-change events to this connection's root event mask
 * and installs a native event filter. Each change of that property calls follow(), which stores
 * the new window's application in m_frontmost unless the window is one of the program's own panels
 * or popups. sessionTarget() returns the stored value, while current() looks the active window up
 * afresh. An application is built from the window's pid property, its host name and the pid the
 * server reports for its connection.
 */
#include "ActiveWindow.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11InputFocus.h"
#include "platform/x11/XcbReply.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QSysInfo>
#include <QWindow>

#include <xcb/res.h>

namespace {

// The window manager takes a request from a pager as the user's own click.
constexpr uint32_t kSourcePager = 2;

// longLength counts 32-bit units. A missing property gives nullopt, while an existing empty one
// gives an empty array.
std::optional<QByteArray> windowProperty(xcb_window_t window, const char *name, uint32_t longLength)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return std::nullopt;
    const auto reply = xcbReply(xcb_get_property_reply, c,
                                xcb_get_property(c, false, window, X11Connection::atom(name),
                                                 XCB_GET_PROPERTY_TYPE_ANY, 0, longLength));
    if (!reply || reply->type == XCB_NONE)
        return std::nullopt;
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::optional<uint32_t> cardinal(xcb_window_t window, const char *name)
{
    // Only a value of exactly four bytes is accepted, so an empty or differently sized property
    // gives nullopt.
    const std::optional<QByteArray> value = windowProperty(window, name, 1);
    if (!value || value->size() != sizeof(uint32_t))
        return std::nullopt;
    return *reinterpret_cast<const uint32_t *>(value->constData());
}

// Host names compare without their domain: clients differ in which they set.
bool isThisMachine(const QByteArray &machine)
{
    // "Box.local" and "box" both become "box".
    const auto shortName = [](const QString &name) { return name.section(QLatin1Char('.'), 0, 0).toLower(); };
    return shortName(QString::fromLocal8Bit(machine)) == shortName(QSysInfo::machineHostName());
}

// The process behind the window's connection, as the server knows it from
// the socket (X resource extension); none for clients on other machines.
std::optional<qint64> serverPid(xcb_window_t window)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return std::nullopt;
    // Without the X resource extension on the server, no pid is known.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_res_id);
    if (!extension || !extension->present)
        return std::nullopt;
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const auto reply = xcbReply(xcb_res_query_client_ids_reply, c, xcb_res_query_client_ids(c, 1, &spec));
    if (!reply)
        return std::nullopt;
    // The reply may carry several ids. The first that is a local client pid with exactly one value
    // is taken.
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
            && xcb_res_client_id_value_value_length(it.data) == 1) {
            return qint64(*xcb_res_client_id_value_value(it.data));
        }
    }
    return std::nullopt;
}

// The focus may sit on a child of the window (clients that take the focus
// themselves put it there).
bool focusWithin(xcb_connection_t *c, xcb_window_t window)
{
    // Walks up through parents until the window is met or the walk reaches none, pointer-root or
    // the root. A failed tree query ends the walk with false.
    xcb_window_t current = xcb_window_t(X11InputFocus::current());
    const xcb_window_t root = X11Connection::rootWindow();
    while (current != XCB_NONE && current != XCB_INPUT_FOCUS_POINTER_ROOT && current != root) {
        if (current == window)
            return true;
        const auto tree = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, current));
        current = tree ? tree->parent : XCB_NONE;
    }
    return false;
}

// The overlay's panels and popups: never what a session writes into. The
// program's ordinary windows are (the tour's practice field takes a text).
bool isOwnPanel(uint32_t window)
{
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [window](const QWindow *w) {
        // handle() is checked first because winId() would otherwise create a native window for a
        // window that has none.
        return w->handle() && w->winId() == window
            && (w->flags().testFlag(Qt::X11BypassWindowManagerHint) || w->type() == Qt::Popup
                || w->type() == Qt::ToolTip);
    });
}

}

ActiveWindow::ActiveWindow(QObject *parent)
    : QObject(parent)
{
    xcb_connection_t *c = X11Connection::connection();
    // Without a connection nothing is followed, and m_frontmost stays empty.
    if (!c)
        return;
    // Root property changes tell when the active window moves; the mask is
    // this connection's own, so Qt's selection is kept and extended.
    const xcb_window_t root = X11Connection::rootWindow();
    const auto attributes = xcbReply(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, root));
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    // follow() runs once here so that a window already active before any change is known.
    qGuiApp->installNativeEventFilter(this);
    follow();
}

std::optional<FrontmostApplication> ActiveWindow::current()
{
    const uint32_t window = activeWindow();
    if (!window)
        return std::nullopt;
    return application(window);
}

std::optional<FrontmostApplication> ActiveWindow::sessionTarget() const
{
    // While one of the program's own panels is active, this still returns the window active before
    // it.
    if (!activeWindow())
        return std::nullopt;
    return m_frontmost;
}

bool ActiveWindow::exists(uint32_t window)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !window)
        return false;
    // A window that is gone answers with an error, so no reply comes back and this returns false.
    return bool(xcbReply(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, window)));
}

uint32_t ActiveWindow::activeWindow()
{
    const uint32_t root = X11Connection::rootWindow();
    if (!root)
        return 0;
    // 0 when there is no root, no property, or a property of the wrong size.
    return cardinal(root, "_NET_ACTIVE_WINDOW").value_or(0);
}

bool ActiveWindow::isInFront(uint32_t window)
{
    xcb_connection_t *c = X11Connection::connection();
    // The window must be both the one marked active and the one holding the focus, directly or
    // through a child.
    return c && window && activeWindow() == window && focusWithin(c, window);
}

FrontmostApplication ActiveWindow::application(uint32_t window)
{
    // 64 units take up to 256 bytes of host name.
    const std::optional<QByteArray> machine = windowProperty(window, "WM_CLIENT_MACHINE", 64);
    // Without WM_CLIENT_MACHINE the client is sloppy, not remote.
    const bool thisMachine = !machine || isThisMachine(*machine);
    const std::optional<uint32_t> netWmPid = cardinal(window, "_NET_WM_PID");
    return FrontmostApplication{
        window,
        FrontmostApplication::processId(netWmPid ? std::optional<qint64>(*netWmPid) : std::nullopt, thisMachine,
                                        serverPid(window)),
    };
}

void ActiveWindow::activate(uint32_t window)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // The data follow the EWMH _NET_ACTIVE_WINDOW message: source indication, timestamp, then the
    // requester's currently active window.
    event.format = 32;
    event.window = window;
    event.type = X11Connection::atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = kSourcePager;
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = activeWindow();
    // It is sent to the root with the substructure masks, so the window manager receives it and
    // acts on it.
    xcb_send_event(c, false, X11Connection::rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

bool ActiveWindow::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit marks events sent by another client and is masked off, so those count too.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (notify->window == X11Connection::rootWindow() && notify->atom == X11Connection::atom("_NET_ACTIVE_WINDOW"))
        follow();
    // Always false, so Qt still handles every event.
    return false;
}

void ActiveWindow::follow()
{
    const uint32_t window = activeWindow();
    // With no active window, or with one of the program's own panels active, the previous target
    // is kept.
    if (!window || isOwnPanel(window))
        return;
    m_frontmost = application(window);
}
