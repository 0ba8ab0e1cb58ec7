/*
 * Grabs one key with given modifiers globally on the X11 root window and runs an action when it is
 * pressed. create() gives nothing when there is no X11 keyboard or when any grab fails. grab()
 * asks for every keycode the key maps to, with and without Caps Lock and Num Lock, so those locks
 * never hide the shortcut. A native event filter consumes the grabbed presses and releases, drops
 * auto-repeat and queues the action. A keyboard change undoes all grabs and makes them again.
 */
#include "HotKey.h"

#include "core/hotkey/KeyCodes.h"
#include "core/log/Log.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

bool HotKey::isAvailable()
{
    return X11Keyboard::instance() != nullptr;
}

std::unique_ptr<HotKey> HotKey::create(int keyCode, int carbonModifiers, std::function<void()> action)
{
    if (!isAvailable())
        return nullptr;
    std::unique_ptr<HotKey> hotKey(new HotKey(keyCode, carbonModifiers, std::move(action)));
    // If another client holds any of the grabs, create() gives nothing at all rather than a hot
    // key that works only in part.
    if (!hotKey->grab())
        return nullptr;
    return hotKey;
}

HotKey::HotKey(int keyCode, int carbonModifiers, std::function<void()> action)
    : m_keyCode(keyCode)
    , m_carbonModifiers(carbonModifiers)
    , m_action(std::move(action))
{
    qGuiApp->installNativeEventFilter(this);
    connect(X11Keyboard::instance(), &X11Keyboard::changed, this, &HotKey::grabAgain);
}

HotKey::~HotKey()
{
    ungrab();
}

bool HotKey::grab()
{
    const X11Keyboard *keyboard = X11Keyboard::instance();
    const QList<uint8_t> keycodes = keyboard->keycodes(KeyCodes::keysyms(m_keyCode));
    if (keycodes.isEmpty())
        return false;
    m_modifiers = keyboard->modifierMask(m_carbonModifiers);
    m_lockMask = XCB_MOD_MASK_LOCK | keyboard->numLockMask();
    // When Num Lock sits on a modifier, each keycode gets four grabs: plain, with Lock, with Num
    // Lock, and with both; otherwise it gets two. Two keycodes with Num Lock make eight requests.
    QList<uint16_t> variants{m_modifiers, uint16_t(m_modifiers | XCB_MOD_MASK_LOCK)};
    if (const uint16_t numLock = keyboard->numLockMask()) {
        variants << uint16_t(m_modifiers | numLock) << uint16_t(m_modifiers | numLock | XCB_MOD_MASK_LOCK);
    }

    // All requests go out at once; each is checked, so a BadAccess is an
    // answer here and never reaches an error handler.
    xcb_connection_t *c = X11Connection::connection();
    const xcb_window_t root = X11Connection::rootWindow();
    QList<std::pair<Grab, xcb_void_cookie_t>> requests;
    for (uint8_t keycode : keycodes) {
        for (uint16_t modifiers : variants) {
            requests.append({Grab{keycode, modifiers},
                             xcb_grab_key_checked(c, 0, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                                  XCB_GRAB_MODE_ASYNC)});
        }
    }
    bool taken = false;
    for (const auto &[wanted, cookie] : requests) {
        // Failed grabs are not recorded, so the ungrab() below undoes only those the server
        // granted.
        if (xcb_generic_error_t *error = xcb_request_check(c, cookie)) {
            taken = true;
            free(error);
        } else {
            m_grabs.append(wanted);
        }
    }
    if (taken) {
        ungrab();
        return false;
    }
    return true;
}

void HotKey::ungrab()
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return;
    const xcb_window_t root = X11Connection::rootWindow();
    for (const Grab &grab : std::as_const(m_grabs))
        xcb_ungrab_key(c, grab.keycode, root, grab.modifiers);
    m_grabs.clear();
    // Cleared so that a release arriving after the grabs are made again is not taken as the end of
    // a press.
    m_down = false;
    xcb_flush(c);
}

// The key or the modifier bits may have moved; the grabs follow them.
void HotKey::grabAgain()
{
    ungrab();
    if (!grab())
        Log::line(QStringLiteral("the global shortcut could not be grabbed again after a keyboard change"));
}

bool HotKey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit only marks events sent by another client; masking it off keeps those events in.
    const uint8_t type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    if (key->event != X11Connection::rootWindow())
        return false;
    const bool ours = std::any_of(m_grabs.cbegin(), m_grabs.cend(),
                                  [&](const Grab &grab) { return grab.keycode == key->detail; });
    if (!ours)
        return false;

    if (type == XCB_KEY_RELEASE) {
        // The grab lasts until the key goes up, whatever the modifiers do.
        if (!m_down)
            return false;
        m_down = false;
        m_releaseTime = key->time;
        return true;
    }
    // Only the low eight bits are modifiers. With Caps Lock and Num Lock masked out, a Ctrl
    // shortcut still matches while Caps Lock is on, but an extra Shift does not.
    if ((key->state & 0xff & ~m_lockMask) != m_modifiers)
        return false;
    // Auto-repeat comes as presses without a release in between, or as
    // release/press pairs that share one time stamp.
    const bool repeat = m_down || key->time == m_releaseTime;
    m_down = true;
    if (!repeat) {
        // Queued: the action may well release this hot key.
        QMetaObject::invokeMethod(this, [this] { m_action(); }, Qt::QueuedConnection);
    }
    return true;
}
