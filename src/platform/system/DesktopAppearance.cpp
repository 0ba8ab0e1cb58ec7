/*
 * Reports light or dark for the desktop from the portal's color-scheme. The value is read once at
 * construction, waiting up to 500 ms, and then followed through SettingChanged, which emits
 * changed(). Without a session bus or a portal answer the scheme stays 0, and current() then
 * judges by the application palette.
 */
#include "DesktopAppearance.h"

#include "platform/system/PortalSettings.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace {

const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

}

DesktopAppearance &DesktopAppearance::instance()
{
    static DesktopAppearance appearance;
    return appearance;
}

DesktopAppearance::DesktopAppearance()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    m_scheme = PortalSettings::read(bus, kGroup, kKey, 500).value_or(0).toUInt();
    PortalSettings::connectChanges(bus, this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

void DesktopAppearance::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group != kGroup || key != kKey)
        return;
    m_scheme = PortalSettings::unwrapped(value.variant()).toUInt();
    Q_EMIT changed();
}

Appearance DesktopAppearance::current() const
{
    if (m_scheme == 1)
        return Appearance::DarkAqua;
    if (m_scheme == 2)
        return Appearance::Aqua;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // A window colour of lightness 0.3 gives DarkAqua; exactly 0.5 gives Aqua.
    return window.lightnessF() < 0.5 ? Appearance::DarkAqua : Appearance::Aqua;
}
