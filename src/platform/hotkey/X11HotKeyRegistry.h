#pragma once

#include "core/hotkey/HotKeyRegistry.h"

#include <QObject>
#include <memory>

class HotKey;

// The program's one global hot key on X11. The controller registers the
// stored shortcut at launch and connects `activated`; the shortcut recorder
// releases and registers through the same object.
class X11HotKeyRegistry : public QObject, public HotKeyRegistry
{
    Q_OBJECT
public:
    explicit X11HotKeyRegistry(QObject *parent = nullptr);
    ~X11HotKeyRegistry() override;

    bool registerHotKey(const Shortcut &shortcut) override;
    void releaseHotKey() override;
    std::optional<KeyStroke> keyStroke(const QKeyEvent &event) const override;

Q_SIGNALS:
    void activated();

private:
    std::unique_ptr<HotKey> m_hotKey;
};
