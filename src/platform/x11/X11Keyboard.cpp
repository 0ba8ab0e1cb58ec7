/*
 * Keeps a copy of the X keyboard and modifier mappings and translates between key codes, keysyms
 * and modifier masks for hotkeys and key strokes. The copy is loaded at construction and reloaded
 * after core or XKB mapping notifications seen by a native event filter. Reloads are coalesced
 * into one queued call and emit changed() only when something read differs. The single instance
 * belongs to the application object and exists only on X11.
 */
#include "X11Keyboard.h"

#include "core/hotkey/KeyCodes.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/XcbReply.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <X11/keysym.h>
#include <cstring>
#include <tuple>

namespace {

// XKB's own notifications, which an XKB-aware connection such as Qt's gets
// in place of the core MappingNotify.
constexpr uint8_t kXkbNewKeyboardNotify = 0;
constexpr uint8_t kXkbMapNotify = 1;

}

X11Keyboard *X11Keyboard::instance()
{
    // QPointer turns null when the application deletes the object, and a new one is made only
    // while an X connection exists.
    static QPointer<X11Keyboard> keyboard;
    if (!keyboard && X11Connection::connection())
        keyboard = new X11Keyboard;
    return keyboard;
}

X11Keyboard::X11Keyboard()
    : QObject(qGuiApp)
{
    xcb_connection_t *c = X11Connection::connection();
    static const char xkb[] = "XKEYBOARD";
    // Only the event base is kept; 0 means XKEYBOARD is absent and XKB events are not watched.
    if (auto ext = xcbReply(xcb_query_extension_reply, c, xcb_query_extension(c, strlen(xkb), xkb));
        ext && ext->present) {
        m_xkbEventBase = ext->first_event;
    }
    load();
    qGuiApp->installNativeEventFilter(this);
}

bool X11Keyboard::load()
{
    // A snapshot of the previous mapping, compared at the end to tell a real change from a repeat.
    const auto known = std::make_tuple(m_keysymsPerKeycode, m_keysyms, m_modifierKeycodes, m_altMask, m_superMask, m_numLockMask);

    xcb_connection_t *c = X11Connection::connection();
    const xcb_setup_t *setup = xcb_get_setup(c);
    m_minKeycode = setup->min_keycode;
    // A minimum of 8 and a maximum of 255 give 248 key codes.
    const uint8_t count = setup->max_keycode - setup->min_keycode + 1;

    auto mapping = xcbReply(xcb_get_keyboard_mapping_reply, c,
                            xcb_get_keyboard_mapping(c, setup->min_keycode, count));
    auto modifiers = xcbReply(xcb_get_modifier_mapping_reply, c, xcb_get_modifier_mapping(c));
    m_keysyms.clear();
    m_modifierKeycodes.clear();
    m_keysymsPerKeycode = 0;
    m_altMask = m_superMask = m_numLockMask = 0;
    if (mapping) {
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        m_keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
        m_keysymsPerKeycode = mapping->keysyms_per_keycode;
    }
    if (modifiers) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
        const int perModifier = modifiers->keycodes_per_modifier;
        // The modifier map has eight rows, Shift, Lock, Control and Mod1 to Mod5, and a row's
        // index is its mask bit.
        for (int row = 0; row < 8; ++row) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[row * perModifier + i];
                if (code == 0)
                    continue;
                m_modifierKeycodes.push_back(code);
                // All columns are searched, so a key that gives Alt only with Shift still counts.
                for (int column = 0; column < m_keysymsPerKeycode; ++column) {
                    const quint32 sym = keysym(code, column);
                    // The first row that holds the key wins; no bit is assumed.
                    if (sym == XK_Num_Lock && !m_numLockMask)
                        m_numLockMask = uint16_t(1 << row);
                    if ((sym == XK_Alt_L || sym == XK_Alt_R) && !m_altMask)
                        m_altMask = uint16_t(1 << row);
                    if ((sym == XK_Super_L || sym == XK_Super_R) && !m_superMask)
                        m_superMask = uint16_t(1 << row);
                }
            }
        }
    }
    // Maps without Alt or Super keys: the conventional bits, so a stored
    // combination still means something.
    if (!m_altMask)
        m_altMask = XCB_MOD_MASK_1;
    if (!m_superMask)
        m_superMask = XCB_MOD_MASK_4;
    return std::tie(m_keysymsPerKeycode, m_keysyms, m_modifierKeycodes, m_altMask, m_superMask, m_numLockMask) != known;
}

quint32 X11Keyboard::keysym(uint8_t keycode, int column) const
{
    if (keycode < m_minKeycode || column >= m_keysymsPerKeycode)
        return 0;
    // Key code 38 with minimum 8 and 7 keysyms per code, column 2, reads index 30 × 7 + 2 = 212.
    const size_t index = size_t(keycode - m_minKeycode) * m_keysymsPerKeycode + column;
    return index < m_keysyms.size() ? m_keysyms[index] : 0;
}

QList<uint8_t> X11Keyboard::keycodes(const QList<quint32> &keysyms) const
{
    if (m_keysymsPerKeycode == 0)
        return {};
    const size_t keycodeCount = m_keysyms.size() / m_keysymsPerKeycode;
    // Columns 0 and 2 are the first level of the first and second group.
    for (int column : {0, 2}) {
        for (quint32 wanted : keysyms) {
            QList<uint8_t> found;
            for (size_t i = 0; i < keycodeCount; ++i) {
                const uint8_t code = uint8_t(m_minKeycode + i);
                if (keysym(code, column) == wanted)
                    found.append(code);
            }
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

uint16_t X11Keyboard::modifierMask(int carbonModifiers) const
{
    uint16_t mask = 0;
    // Bits 0x100, 0x200, 0x800 and 0x1000 map to Control, Shift, the Alt row and the Super row
    // found by load().
    if (carbonModifiers & 0x100)
        mask |= XCB_MOD_MASK_CONTROL;
    if (carbonModifiers & 0x200)
        mask |= XCB_MOD_MASK_SHIFT;
    if (carbonModifiers & 0x800)
        mask |= m_altMask;
    if (carbonModifiers & 0x1000)
        mask |= m_superMask;
    return mask;
}

bool X11Keyboard::modifierKeyHeld() const
{
    xcb_connection_t *c = X11Connection::connection();
    auto keymap = xcbReply(xcb_query_keymap_reply, c, xcb_query_keymap(c));
    if (!keymap)
        return false;
    for (uint8_t code : m_modifierKeycodes) {
        // The keymap is 256 bits, one per key code: code 50 is bit 2 of byte 6.
        if (keymap->keys[code / 8] & (1 << (code % 8)))
            return true;
    }
    return false;
}

std::optional<KeyStroke> X11Keyboard::keyStroke(const QKeyEvent &event) const
{
    KeyStroke stroke;
    stroke.modifiers = event.modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const quint32 code = event.nativeScanCode();
    // Column 0 is the unshifted keysym. Column 1 is used for the characters only when Shift is
    // held and the key has a shifted keysym.
    if (code >= m_minKeycode && code <= 255 && keysym(uint8_t(code), 0)) {
        stroke.keysym = keysym(uint8_t(code), 0);
        const quint32 shifted = keysym(uint8_t(code), 1);
        stroke.characters = KeyCodes::characters(
            (stroke.modifiers & Qt::ShiftModifier) && shifted ? shifted : stroke.keysym);
        return stroke;
    }
    // An event the program made itself carries no X key code.
    const std::optional<quint32> sym = KeyCodes::keysymForQtKey(event.key());
    if (!sym)
        return std::nullopt;
    stroke.keysym = *sym;
    stroke.characters = KeyCodes::characters(*sym);
    return stroke;
}

bool X11Keyboard::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit only marks an event sent through SendEvent, so it is dropped before the type is
    // compared.
    const uint8_t type = event->response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY) {
        if (reinterpret_cast<const xcb_mapping_notify_event_t *>(event)->request != XCB_MAPPING_POINTER)
            scheduleReload();
    } else if (m_xkbEventBase && type == m_xkbEventBase) {
        // Every XKB event shares one event type; its kind is in the second byte.
        const uint8_t xkbType = reinterpret_cast<const uint8_t *>(event)[1];
        if (xkbType == kXkbNewKeyboardNotify || xkbType == kXkbMapNotify)
            scheduleReload();
    }
    // Never consumes the event, so Qt still handles its own keyboard updates.
    return false;
}

// A change arrives as a burst of notifications; it is read once after them.
// The server also announces a "new keyboard" whenever another device types
// (XTest, a second keyboard), mostly with the same mapping: only a real
// change counts.
void X11Keyboard::scheduleReload()
{
    // Set until the queued reload runs, so a burst of notifications costs one reload.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_reloadPending = false;
        if (load())
            Q_EMIT changed();
    }, Qt::QueuedConnection);
}
