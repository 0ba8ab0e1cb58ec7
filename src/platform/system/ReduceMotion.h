#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <optional>

// The desktop's "animations off": GNOME's enable-animations as the settings
// portal reports it, or where no portal knows it, as GSettings holds it.
// Scenes ask once, when they are built.
class ReduceMotion : public QObject
{
    Q_OBJECT
public:
    // On the session bus.
    static ReduceMotion &instance();
    // The portal on `bus` is asked now and followed from then on.
    explicit ReduceMotion(QDBusConnection bus, QObject *parent = nullptr);

    bool isOn() const;

private Q_SLOTS:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    // As the portal reported it; none when it did not.
    std::optional<bool> m_animations;
};
