#pragma once

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"

#include <QList>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

// Keys pressed through XTest: the server treats them as a person's.
namespace FakeKeyboard {

inline uint8_t keycode(quint32 keysym)
{
    const QList<uint8_t> codes = X11Keyboard::instance()->keycodes({keysym});
    return codes.isEmpty() ? 0 : codes.first();
}

// Returns once the server has taken the events.
inline void post(uint8_t type, uint8_t keycode)
{
    xcb_connection_t *c = X11Connection::connection();
    xcb_test_fake_input(c, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

inline void press(quint32 keysym) { post(XCB_KEY_PRESS, keycode(keysym)); }
inline void release(quint32 keysym) { post(XCB_KEY_RELEASE, keycode(keysym)); }

// The modifiers go down in order, then the key goes down and up, then the
// modifiers come up.
inline void tap(quint32 keysym, const QList<quint32> &modifiers = {})
{
    for (quint32 modifier : modifiers)
        press(modifier);
    press(keysym);
    release(keysym);
    for (quint32 modifier : modifiers)
        release(modifier);
}

}
