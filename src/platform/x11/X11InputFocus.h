#pragma once

// The X keyboard focus. The overlay's panels are not managed by the window
// manager, so the overlay takes the focus itself and gives it back.
namespace X11InputFocus {
// The window with the focus; 0 off X11.
unsigned long current();
void give(unsigned long window);
}
