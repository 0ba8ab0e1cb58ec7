/*
 * Defines the three logging categories and two helpers that write info lines without quotes.
 * Notices are shown from warning level only, unless logging rules enable lower levels.
 */
#include "Log.h"

Q_LOGGING_CATEGORY(lcQuillmere, "app.quillmere.Quillmere")
Q_LOGGING_CATEGORY(lcMedia, "app.quillmere.Quillmere.focus.media")
Q_LOGGING_CATEGORY(lcNotice, "quillmere.notice", QtWarningMsg)

namespace Log {

void line(const QString &text)
{
    qCInfo(lcQuillmere).noquote() << QStringLiteral("Quillmere: ") + text;
}

void media(const QString &text)
{
    qCInfo(lcMedia).noquote() << text;
}

}
