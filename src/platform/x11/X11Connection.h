#pragma once

typedef struct _XDisplay Display;

// The X display the program's GUI runs on; null off X11.
namespace X11Connection {
Display *display();
}
