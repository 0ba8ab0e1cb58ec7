#pragma once

#include "core/moods/Palette.h"

#include <QDBusVariant>
#include <QObject>

// The desktop's light or dark preference: the settings portal's
// "color-scheme" where a portal answers, otherwise the lightness of the
// application palette.
class DesktopAppearance : public QObject
{
    Q_OBJECT
public:
    static DesktopAppearance &instance();

    Appearance current() const;

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    DesktopAppearance();

    // 0 no preference, 1 dark, 2 light.
    uint m_scheme = 0;
};
