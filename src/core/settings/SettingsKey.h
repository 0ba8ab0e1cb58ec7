#pragma once

#include <QString>

// Every key of the settings store, in one place: the owners read and write
// them, the settings model follows them by name.
namespace SettingsKey {

inline const QString mood = QStringLiteral("mood");
inline const QString moodBeforeHidden = QStringLiteral("moodBeforeHidden");
inline const QString ambienceLevel = QStringLiteral("ambienceLevel");
inline const QString keySound = QStringLiteral("keySound");
inline const QString landscapes = QStringLiteral("landscapes");
inline const QString dictationEnabled = QStringLiteral("dictationEnabled");
inline const QString dictationCleanup = QStringLiteral("dictationCleanup");
inline const QString dictationGlossary = QStringLiteral("dictationGlossary");
inline const QString languageModelURL = QStringLiteral("languageModelURL");
inline const QString pauseMedia = QStringLiteral("pauseMedia");
inline const QString volumeToRestore = QStringLiteral("volumeToRestore");
inline const QString keepRecentTexts = QStringLiteral("keepRecentTexts");
inline const QString recentTexts = QStringLiteral("recentTexts");
inline const QString recentEmoji = QStringLiteral("recentEmoji");
inline const QString lastText = QStringLiteral("lastText");
inline const QString shortcut = QStringLiteral("shortcut");
inline const QString libraryPath = QStringLiteral("libraryPath");
inline const QString docsSort = QStringLiteral("docsSort");
inline const QString docsOpened = QStringLiteral("docsOpened");
inline const QString docsWelcomed = QStringLiteral("docsWelcomed");
inline const QString onboardingDone = QStringLiteral("onboardingDone");
inline const QString docsShowsLibrary = QStringLiteral("docsShowsLibrary");
inline const QString docsShowsOutline = QStringLiteral("docsShowsOutline");
inline const QString docsLastDocument = QStringLiteral("docsLastDocument");
inline const QString docsSidebarWidth = QStringLiteral("docsSidebarWidth");
inline const QString docsCollapsedFolders = QStringLiteral("docsCollapsedFolders");
inline const QString relaunchedAfterUpdate = QStringLiteral("RelaunchedAfterUpdate");
// The update controller's own flag, and its older form applied once.
inline const QString updateAutomaticChecks = QStringLiteral("UpdateAutomaticChecks");
inline const QString updateCheckEnabled = QStringLiteral("UpdateCheckEnabled");
// Overrides the build's update feed; the time of the last scheduled check.
inline const QString updateFeedURL = QStringLiteral("UpdateFeedURL");
inline const QString updateLastCheck = QStringLiteral("UpdateLastCheck");

}
