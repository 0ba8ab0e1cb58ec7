#pragma once

#include <QStringList>
#include <QtGlobal>

// Catches the media log's lines (category "app.quillmere.Quillmere.focus.media")
// while it lives; every other line goes on to where it went before.
class MediaLog
{
public:
    MediaLog() { s_lines.clear(), s_previous = qInstallMessageHandler(&MediaLog::handle); }
    ~MediaLog() { qInstallMessageHandler(s_previous); }
    MediaLog(const MediaLog &) = delete;
    MediaLog &operator=(const MediaLog &) = delete;

    QStringList lines() const { return s_lines; }
    void clear() { s_lines.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (qstrcmp(context.category, "app.quillmere.Quillmere.focus.media") == 0)
            s_lines << message;
        else
            s_previous(type, context, message);
    }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};
