#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

// Catches the lines of one logging category while it lives; every other
// line goes on to where it went before.
class LogLines
{
public:
    explicit LogLines(const QByteArray &category)
    {
        s_category = category;
        s_lines.clear();
        s_previous = qInstallMessageHandler(&LogLines::handle);
    }
    ~LogLines() { qInstallMessageHandler(s_previous); }
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    QStringList lines() const { return s_lines; }
    void clear() { s_lines.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && s_category == context.category)
            s_lines << message;
        else
            s_previous(type, context, message);
    }
    static inline QByteArray s_category;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};
