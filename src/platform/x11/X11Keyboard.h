#pragma once

#include "core/hotkey/KeyStroke.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <optional>
#include <vector>

class QKeyEvent;

// The X keyboard mapping as the program needs it: which keys type a
// keysym, which modifier bits Alt, Super and NumLock sit on, and which
// modifier keys are down. Re-read whenever the server's mapping changes.
class X11Keyboard : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // The keyboard of the program's X display; null off X11.
    static X11Keyboard *instance();

    // The keys whose first level types the first of `keysyms` found,
    // searching the first layout group before the second.
    QList<uint8_t> keycodes(const QList<quint32> &keysyms) const;

    // Carbon modifiers as X modifier bits: Command is Control, Option the
    // Alt modifier, Control the Super modifier, Shift Shift.
    uint16_t modifierMask(int carbonModifiers) const;
    // The bit NumLock is on in the modifier map; 0 when no key has it.
    uint16_t numLockMask() const { return m_numLockMask; }

    // Whether any key of the modifier map is held down now.
    bool modifierKeyHeld() const;

    std::optional<KeyStroke> keyStroke(const QKeyEvent &event) const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    // The mapping was read again after the server announced a change.
    void changed();

private:
    X11Keyboard();
    // Reads the mapping; whether it differs from what was known.
    bool load();
    void scheduleReload();
    quint32 keysym(uint8_t keycode, int column) const;

    uint8_t m_minKeycode = 8;
    int m_keysymsPerKeycode = 0;
    std::vector<quint32> m_keysyms;
    std::vector<uint8_t> m_modifierKeycodes;
    uint16_t m_altMask = 0;
    uint16_t m_superMask = 0;
    uint16_t m_numLockMask = 0;
    uint8_t m_xkbEventBase = 0;
    bool m_reloadPending = false;
};
