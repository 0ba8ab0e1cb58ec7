#pragma once

#include <QSet>
#include <QString>

class UserDefaults;

// What the library sidebar keeps across runs: its width and the folders
// whose documents are hidden.
namespace SidebarSettings {

inline constexpr double kDefaultWidth = 250;
inline constexpr double kMinimumWidth = 190;
inline constexpr double kMaximumWidth = 380;

// The stored width; 250 when absent or not a number. A stored width out
// of the drag's range is brought into it, so an edited file cannot hide
// the sidebar or the document.
double width(const UserDefaults &defaults);
void storeWidth(UserDefaults &defaults, double width);
// The width while a drag that started at `start` has moved by `translation`.
double dragged(double start, double translation);

QSet<QString> collapsed(const UserDefaults &defaults);
// Opens or closes a folder in `collapsed` and stores the whole set.
void setExpanded(UserDefaults &defaults, QSet<QString> &collapsed, const QString &path, bool expanded);

}
