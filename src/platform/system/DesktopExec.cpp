#include "DesktopExec.h"

#include <QRegularExpression>

QString DesktopExec::quoted(const QString &path)
{
    QString escaped = path;
    for (const char *c : {"\\", "\"", "`", "$"})
        escaped.replace(QLatin1String(c), QLatin1String("\\") + QLatin1String(c));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString DesktopExec::bareWherePossible(const QString &path)
{
    // Characters a desktop entry reserves in Exec, and what a shell splits words on, need quotes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+,:@=-]+$"));
    return plain.match(path).hasMatch() ? path : quoted(path);
}
