#pragma once

#include <cstdint>

typedef struct _XDisplay Display;
typedef struct xcb_connection_t xcb_connection_t;

// The X display the program's GUI runs on; null off X11.
namespace X11Connection {
Display *display();
// The same connection as xcb sees it, for checked requests.
xcb_connection_t *connection();
// The root window of the default screen; 0 off X11.
uint32_t rootWindow();
// The atom of `name`, interned once per run; 0 off X11.
uint32_t atom(const char *name);
}
