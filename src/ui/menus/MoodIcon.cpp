/*
 * Each of the three known names tries a symbolic theme icon first and falls back to the plain one;
 * an unknown name gives a null icon.
 */
#include "MoodIcon.h"

namespace MoodIcon {

QIcon forSymbol(const QString &symbol)
{
    if (symbol == QLatin1String("snowflake"))
        return QIcon::fromTheme(QStringLiteral("weather-snow-symbolic"), QIcon::fromTheme(QStringLiteral("weather-snow")));
    if (symbol == QLatin1String("cloud.rain"))
        return QIcon::fromTheme(QStringLiteral("weather-showers-symbolic"), QIcon::fromTheme(QStringLiteral("weather-showers")));
    if (symbol == QLatin1String("sun.max"))
        return QIcon::fromTheme(QStringLiteral("weather-clear-symbolic"), QIcon::fromTheme(QStringLiteral("weather-clear")));
    return {};
}

}
