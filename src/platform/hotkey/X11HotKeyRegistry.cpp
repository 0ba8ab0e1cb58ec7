/*
 * Keeps at most one HotKey, owned by m_hotKey, and turns its presses into `activated`; registering
 * replaces the held one, and releasing drops it, which releases its grabs.
 */
#include "X11HotKeyRegistry.h"

#include "core/hotkey/Shortcut.h"
#include "platform/hotkey/HotKey.h"
#include "platform/x11/X11Keyboard.h"

X11HotKeyRegistry::X11HotKeyRegistry(QObject *parent)
    : QObject(parent)
{
}

X11HotKeyRegistry::~X11HotKeyRegistry() = default;

bool X11HotKeyRegistry::registerHotKey(const Shortcut &shortcut)
{
    // A failed registration leaves no hot key behind, not the old one.
    m_hotKey.reset();
    m_hotKey = HotKey::create(shortcut.keyCode, shortcut.carbonModifiers, [this] { Q_EMIT activated(); });
    return bool(m_hotKey);
}

void X11HotKeyRegistry::releaseHotKey()
{
    m_hotKey.reset();
}

std::optional<KeyStroke> X11HotKeyRegistry::keyStroke(const QKeyEvent &event) const
{
    const X11Keyboard *keyboard = X11Keyboard::instance();
    // Without an X11 keyboard instance no stroke can be read from the event.
    return keyboard ? keyboard->keyStroke(event) : std::nullopt;
}
