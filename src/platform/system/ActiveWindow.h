#pragma once

#include "core/system/FrontmostApplication.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <optional>

// The window in front as the window manager announces it in the root
// window's _NET_ACTIVE_WINDOW, with its process; and the request that
// brings a window to the front.
class ActiveWindow : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit ActiveWindow(QObject *parent = nullptr);

    // The application whose window is active now, this program's own
    // windows included; none when no window is active.
    static std::optional<FrontmostApplication> current();
    // The application last active, this program's ordinary windows
    // included but never the overlay's panels: what a focus session pastes
    // into, unchanged while the overlay has the focus.
    std::optional<FrontmostApplication> frontmost() const { return m_frontmost; }
    // What a focus session opened now pastes into: the application in front,
    // none on a bare desktop (no window active), where the last application
    // is one the user has left.
    std::optional<FrontmostApplication> sessionTarget() const;

    // _NET_ACTIVE_WINDOW now; 0 when no window is active.
    static uint32_t activeWindow();
    // Whether the window is active and the keyboard focus is in it. The
    // property alone can lag behind: it may still name a window that is
    // gone, whose id the server has since given to another one.
    static bool isInFront(uint32_t window);
    static FrontmostApplication application(uint32_t window);
    // Whether the window still exists (a closed one is gone at once).
    static bool exists(uint32_t window);
    // Asks the window manager to activate the window, as a pager does for a
    // click of the user's.
    static void activate(uint32_t window);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void follow();

    std::optional<FrontmostApplication> m_frontmost;
};
