#pragma once

#include <QList>
#include <QString>

class UserDefaults;

// The click played for each typed key.
struct KeySound
{
    QString id;
    QString title;

    static const QList<KeySound> &all();
    static QString off() { return QStringLiteral("off"); }
    // The stored id as it is (also "off" or an unknown id); "klick" when absent.
    static QString selected(const UserDefaults &defaults);
    static void setSelected(UserDefaults &defaults, const QString &id);
};
