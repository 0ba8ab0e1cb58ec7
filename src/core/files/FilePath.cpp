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

}
