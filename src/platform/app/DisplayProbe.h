#pragma once

#include <QString>
#include <optional>

// Qt aborts the whole process when it cannot reach the X display it is
// told to use. Asking first lets the program say so in one line instead.
namespace DisplayProbe {

// Why the X display cannot be reached; none when it can, or when Qt will
// not use X11 (another platform named in QT_QPA_PLATFORM, a Wayland session).
std::optional<QString> unreachable();

}
