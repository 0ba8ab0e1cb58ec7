#pragma once

#include <QString>
#include <QStringList>

// The last delivered texts, newest first, at most five; lives entirely in
// the settings store.
namespace LastText {

// "keepRecentTexts"; absent or not a Boolean reads as true.
bool isEnabled();
// Switching off also deletes the stored texts.
void setEnabled(bool enabled);

QStringList recent();
void add(const QString &text);
// Removes the list and its older single-entry form.
void clear();

// The first non-empty line, trimmed, cut to `length` user-perceived
// characters with " …" appended.
QString title(const QString &text, int length);

}
