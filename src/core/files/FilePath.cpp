#include "FilePath.h"

#include <QDir>
#include <QFileInfo>

namespace FilePath {

QString resolved(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString existing = clean;
    for (;;) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty())
            return QDir::cleanPath(canonical + clean.mid(existing.size()));
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        // The root always exists; what is below it does not.
        if (slash <= 0)
            return clean;
        existing.truncate(slash);
    }
}

QString unique(const QString &base, const QString &extension, const QString &folder)
{
    const QDir dir(folder);
    const QString dotted = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    QString path = dir.filePath(base + dotted);
    // A dangling symbolic link is taken too: writing through it would land elsewhere.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir.filePath(base + QLatin1Char(' ') + QString::number(n) + dotted);
    return path;
}

}
