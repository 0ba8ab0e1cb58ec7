#pragma once

#include <QDBusConnection>
#include <QVariant>
#include <optional>

// The desktop settings the XDG settings portal hands out
// (org.freedesktop.portal.Settings).
namespace PortalSettings {

// One value; none when no portal answers within `timeoutMs` or it does not
// know the key.
std::optional<QVariant> read(const QDBusConnection &bus, const QString &group, const QString &key, int timeoutMs);

// Connects the portal's SettingChanged(group, key, QDBusVariant value) to `slot`.
void connectChanges(QDBusConnection &bus, QObject *receiver, const char *slot);

// The value inside the variants a portal wraps it in.
QVariant unwrapped(const QVariant &value);

}
