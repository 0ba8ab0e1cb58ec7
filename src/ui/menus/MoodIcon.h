#pragma once

#include <QIcon>
#include <QString>

// The icon-theme picture for a mood's symbol name ("snowflake", "cloud.rain",
// "sun.max"); an empty icon where the theme has none.
namespace MoodIcon {
QIcon forSymbol(const QString &symbol);
}
