/*
 * Tells whether the desktop has animations switched off. The portal's enable-animations is read
 * once at construction and updated on SettingChanged. Where the portal gave no value, GSettings is
 * read on each isOn() call.
 */
#include "ReduceMotion.h"

#include "platform/system/PortalSettings.h"

#include <gio/gio.h>

namespace {

const QString kGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("enable-animations");

// Any missing piece (schema source, schema or key) counts as animations on.
bool animationsInGSettings()
{
    // GSettings aborts the process for a schema it does not have, so the
    // schema is looked up first.
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return true;
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, kGroup.toUtf8().constData(), TRUE);
    if (!schema)
        return true;
    bool animations = true;
    const QByteArray key = kKey.toUtf8();
    if (g_settings_schema_has_key(schema, key.constData())) {
        GSettings *settings = g_settings_new_full(schema, nullptr, nullptr);
        animations = g_settings_get_boolean(settings, key.constData());
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return animations;
}

}

ReduceMotion &ReduceMotion::instance()
{
    static ReduceMotion motion(QDBusConnection::sessionBus());
    return motion;
}

ReduceMotion::ReduceMotion(QDBusConnection bus, QObject *parent)
    : QObject(parent)
{
    if (!bus.isConnected())
        return;
    // A portal that does not answer within 300 ms leaves m_animations empty.
    if (const std::optional<QVariant> value = PortalSettings::read(bus, kGroup, kKey, 300))
        m_animations = value->toBool();
    PortalSettings::connectChanges(bus, this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

void ReduceMotion::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    // Updates silently: no signal is emitted.
    if (group == kGroup && key == kKey)
        m_animations = PortalSettings::unwrapped(value.variant()).toBool();
}

bool ReduceMotion::isOn() const
{
    // Animations false from the portal means reduce motion is on.
    return m_animations ? !*m_animations : !animationsInGSettings();
}
