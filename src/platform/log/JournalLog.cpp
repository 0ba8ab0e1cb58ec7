/*
 * Installs a Qt message handler that writes the program's own categories to the journal with
 * priority, identifier, subsystem and category fields, and hands every other line to the handler
 * that was installed before it.
 */
#include "JournalLog.h"

#include <QFileInfo>
#include <QtGlobal>
#include <cstring>
#include <syslog.h>
#include <systemd/sd-journal.h>

namespace {

QtMessageHandler previous = nullptr;

int priorityOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return LOG_DEBUG;
    case QtInfoMsg: return LOG_INFO;
    case QtWarningMsg: return LOG_WARNING;
    case QtCriticalMsg: return LOG_ERR;
    case QtFatalMsg: return LOG_CRIT;
    }
    // Reached only for a message type outside the five listed.
    return LOG_INFO;
}

void toJournal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const char *category = context.category ? context.category : "default";
    // 14 is the length of the prefix, so only categories that start with it go to the journal.
    if (std::strncmp(category, "app.quillmere.", 14) != 0) {
        previous(type, context, message);
        return;
    }
    // "app.quillmere.Quillmere.focus.media" → subsystem "….focus", category "media".
    const bool media = std::strcmp(category, "app.quillmere.Quillmere.focus.media") == 0;
    sd_journal_send("MESSAGE=%s", message.toUtf8().constData(), "PRIORITY=%i", priorityOf(type),
                    "SYSLOG_IDENTIFIER=quillmere", "SUBSYSTEM=%s",
                    media ? "app.quillmere.Quillmere.focus" : "app.quillmere.Quillmere", "CATEGORY=%s",
                    media ? "media" : "default", nullptr);
}

}

namespace JournalLog {

void install()
{
    // Without the journal's socket the handler is left as it was.
    if (!QFileInfo::exists(QStringLiteral("/run/systemd/journal/socket")))
        return;
    previous = qInstallMessageHandler(toJournal);
}

}
