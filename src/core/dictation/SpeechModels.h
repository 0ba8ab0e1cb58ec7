#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The files of one recognition model.
struct SpeechModel
{
    QString locale;         // as named by its folder, e.g. "en-us"
    QString acousticModel;  // a folder
    QString languageModel;  // "*.lm.bin" or "*.lm"
    QString dictionary;     // "*.dict"

    bool operator==(const SpeechModel &) const = default;
};

// Finds the recognition model for a locale: one of the same language and
// region, else of the same language, else the German one. Each folder of
// `roots` holds one sub-folder per model, named like "en-us"; earlier
// roots win.
namespace SpeechModels {
// Folder names in order of preference, lower case: "en-us", then "en" for
// any folder of that language, then "de-de".
QStringList candidates(const QLocale &locale);
std::optional<SpeechModel> find(const QLocale &locale, const QStringList &roots);
// The user's folder, then the recogniser's own.
QStringList defaultRoots();
// What a missing model says.
QString missingMessage();
}
