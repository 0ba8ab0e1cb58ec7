/*
 * Reads and sets the X keyboard focus with round trips to the server, so an error comes back as a
 * reply instead of reaching Qt's event loop.
 */
#include "X11InputFocus.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/XcbReply.h"

namespace X11InputFocus {

unsigned long current()
{
    xcb_connection_t *connection = X11Connection::connection();
    if (!connection)
        return 0;
    const auto reply = xcbReply(xcb_get_input_focus_reply, connection, xcb_get_input_focus(connection));
    return reply ? reply->focus : 0;
}

void give(unsigned long window)
{
    xcb_connection_t *connection = X11Connection::connection();
    // Values 0 and 1 are None and PointerRoot, not windows.
    if (!connection || window <= XCB_INPUT_FOCUS_POINTER_ROOT)
        return;
    // Only to a window that is still there and shown; checked, so no error reaches the event loop.
    const auto attributes = xcbReply(xcb_get_window_attributes_reply, connection,
                                     xcb_get_window_attributes(connection, xcb_window_t(window)));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return;
    // Should the window become unviewable, the focus reverts to its parent; the error a checked
    // request returns is freed unread.
    std::free(xcb_request_check(connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT,
                                                                       xcb_window_t(window), XCB_CURRENT_TIME)));
}

}
