#pragma once

#include <QLoggingCategory>
#include <QString>

// Diagnostic lines the user need not see. They go to the journal when the
// platform installs its sink, otherwise to standard error.
Q_DECLARE_LOGGING_CATEGORY(lcQuillmere)
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
// Every notice shown to the user, wherever it shows (QT_LOGGING_RULES
// "quillmere.notice.debug=true" lists them; the end-to-end tests read them).
Q_DECLARE_LOGGING_CATEGORY(lcNotice)

namespace Log {
// Writes "Quillmere: " + text.
void line(const QString &text);
// The media-pause messages, under the ".focus" subsystem, category "media".
void media(const QString &text);
}
