#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

// One global hot key: passive grabs of the combination on the root window,
// for every CapsLock/NumLock state, so the combination works whatever the
// locks are. Presses run the action on the main thread; destroying the hot
// key releases the grabs.
class HotKey : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Registers the stored key code and Carbon modifiers. None when the key
    // is not on the keyboard, when another client holds the combination in
    // any lock state (nothing stays grabbed then), or off X11.
    static std::unique_ptr<HotKey> create(int keyCode, int carbonModifiers, std::function<void()> action);
    // Whether this session can have global hot keys at all (X11 only).
    static bool isAvailable();
    ~HotKey() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Grab
    {
        uint8_t keycode;
        uint16_t modifiers;
    };

    HotKey(int keyCode, int carbonModifiers, std::function<void()> action);
    bool grab();
    void ungrab();
    void grabAgain();

    const int m_keyCode;
    const int m_carbonModifiers;
    const std::function<void()> m_action;
    QList<Grab> m_grabs;
    uint16_t m_modifiers = 0;
    uint16_t m_lockMask = 0;
    bool m_down = false;
    uint32_t m_releaseTime = 0;
};
