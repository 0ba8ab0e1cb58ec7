#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Smoothing of dictated text by a local language model: its settings, and
// why it cannot run.
namespace DictationCleanup {

// "dictationCleanup"; absent or not a Boolean reads as true.
bool isEnabled();
void setEnabled(bool enabled);

// "dictationGlossary"; "Quillmere" when absent.
QString glossaryText();
void setGlossaryText(const QString &text);

// None when a local language model answers; otherwise the reason shown in
// the settings. No model server is configured yet, so there is always one.
std::optional<QString> unavailableReason();

}
