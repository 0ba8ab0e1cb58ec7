#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

template<typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Waits for the reply to `cookie`. An error comes back as an empty reply
// and is dropped here: passed no error slot, xcb would hand it to the event
// loop instead, where it would surface as an unrelated warning.
template<typename T, typename Cookie>
XcbReply<T> xcbReply(T *(*replyFunction)(xcb_connection_t *, Cookie, xcb_generic_error_t **),
                     xcb_connection_t *connection, Cookie cookie)
{
    xcb_generic_error_t *error = nullptr;
    T *reply = replyFunction(connection, cookie, &error);
    std::free(error);
    return XcbReply<T>(reply, &std::free);
}
