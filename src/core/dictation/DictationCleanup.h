#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class UserDefaults;

// Smoothing of dictated text by a local language model: its settings, and
// why it cannot run.
namespace DictationCleanup {

// "dictationCleanup"; absent or not a Boolean reads as true.
bool isEnabled(const UserDefaults &defaults);
void setEnabled(UserDefaults &defaults, bool enabled);

// "dictationGlossary"; "Quillmere" when absent.
QString glossaryText(const UserDefaults &defaults);
void setGlossaryText(UserDefaults &defaults, const QString &text);

// None when a local language model answers; otherwise the reason shown in
// the settings. No model server is configured yet, so there is always one.
std::optional<QString> unavailableReason();

}
