#pragma once

#include <QString>
#include <QStringList>

class UserDefaults;

// The last delivered texts, newest first, at most five; lives entirely in
// the settings store.
namespace LastText {

// "keepRecentTexts"; absent or not a Boolean reads as true.
bool isEnabled(const UserDefaults &defaults);
// Switching off also deletes the stored texts.
void setEnabled(UserDefaults &defaults, bool enabled);

QStringList recent(const UserDefaults &defaults);
void add(UserDefaults &defaults, const QString &text);
// Removes the list and its older single-entry form.
void clear(UserDefaults &defaults);

// The first non-empty line, trimmed, cut to `length` user-perceived
// characters with " …" appended.
QString title(const QString &text, int length);

}
