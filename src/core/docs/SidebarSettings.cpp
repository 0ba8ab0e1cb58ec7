/*
 * Reads and writes the sidebar's stored width and collapsed-folder set through UserDefaults.
 * Widths are clamped to the 190–380 range when read and while dragged, but storeWidth writes its
 * value as given.
 */
#include "SidebarSettings.h"

#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"

#include <QJsonArray>
#include <algorithm>

namespace SidebarSettings {

double width(const UserDefaults &defaults)
{
    const std::optional<double> stored = defaults.number(SettingsKey::docsSidebarWidth);
    // For example, a stored 500 is read as 380 and a stored 100 as 190.
    return stored ? std::clamp(*stored, kMinimumWidth, kMaximumWidth) : kDefaultWidth;
}

void storeWidth(UserDefaults &defaults, double width)
{
    defaults.setValue(SettingsKey::docsSidebarWidth, width);
}

double dragged(double start, double translation)
{
    return std::clamp(start + translation, kMinimumWidth, kMaximumWidth);
}

QSet<QString> collapsed(const UserDefaults &defaults)
{
    const QStringList stored = defaults.stringList(SettingsKey::docsCollapsedFolders).value_or(QStringList());
    // Duplicates in the stored list collapse into one entry in the set.
    return {stored.begin(), stored.end()};
}

void setExpanded(UserDefaults &defaults, QSet<QString> &collapsed, const QString &path, bool expanded)
{
    if (expanded)
        collapsed.remove(path);
    else
        collapsed.insert(path);
    // The whole set is rewritten each time, in the set's own iteration order.
    defaults.setValue(SettingsKey::docsCollapsedFolders, QJsonArray::fromStringList(collapsed.values()));
}

}
