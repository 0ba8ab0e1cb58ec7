/*
 * Trusted exactly when an X display is open and its server answers the XTEST query; off X11 never.
 */
#include "XTestTrust.h"

#include "platform/x11/X11Connection.h"

#include <X11/extensions/XTest.h>

bool XTestTrust::isTrusted() const
{
    Display *display = X11Connection::display();
    if (!display)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}
