#include "PortalSettings.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

QDBusMessage call(const QDBusConnection &bus, const QString &method, const QString &group, const QString &key,
                  int timeoutMs)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message << group << key;
    return bus.call(message, QDBus::Block, timeoutMs);
}

}

namespace PortalSettings {

std::optional<QVariant> read(const QDBusConnection &bus, const QString &group, const QString &key, int timeoutMs)
{
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage reply = call(bus, QStringLiteral("ReadOne"), group, key, timeoutMs);
    // Portals before version 2 of the interface only have the older Read;
    // a portal that did not answer in time is not asked twice.
    if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        reply = call(bus, QStringLiteral("Read"), group, key, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return unwrapped(reply.arguments().first());
}

void connectChanges(QDBusConnection &bus, QObject *receiver, const char *slot)
{
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), receiver, slot);
}

QVariant unwrapped(const QVariant &value)
{
    // Read wraps the value in one more variant than ReadOne and SettingChanged do.
    QVariant v = value;
    while (v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

}
